#include "Quelp/desktop/DesktopScan.h"

#include "WimbleCore/usage/LimitMessages.h"

#include <QQueue>

namespace DesktopScan {

namespace {

constexpr int longestLimitText = 299;
constexpr int longestLabel = 30;

QRegularExpression compiled(const QString &pattern, QRegularExpression::PatternOptions options) {
    QRegularExpression expression(pattern, options);
    Q_ASSERT_X(expression.isValid(), "DesktopScan", "a label expression does not compile");
    if (!expression.isValid())
        qFatal("DesktopScan: invalid expression %s", qPrintable(pattern));
    return expression;
}

const QRegularExpression &titleSuffix() {
    static const QRegularExpression expression =
        compiled(QStringLiteral("\\s*[-\u2013\u2014|]\\s*(Claude|ChatGPT)\\s*$"),
                 QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

bool matchesFully(const QRegularExpression &expression, const QString &text) {
    return expression.match(text).hasMatch();
}

// Spaces, tabs and line breaks off both ends.
QString trimmed(const QString &text) {
    return text.trimmed();
}

struct Walk {
    AccessibilityTree &tree;
    DesktopScanResult result;
    std::optional<QString> webTitle;
    bool limitFound = false;
    bool approvalFound = false;

    void webArea(const AxElement &element) {
        if (webTitle)
            return;
        const auto title = tree.text(element, AxText::title);
        if (title && !title->isEmpty())
            webTitle = title;
    }

    void staticText(const AxElement &element) {
        if (limitFound)
            return;
        const auto value = tree.text(element, AxText::value);
        if (!value || value->size() > longestLimitText || !LimitMessages::matches(*value))
            return;
        limitFound = true;
        result.limitShown = true;
        result.limitScope = LimitMessages::scope(*value);
    }

    void button(const AxElement &element) {
        QStringList labels;
        for (const AxText attribute : {AxText::title, AxText::description, AxText::help}) {
            if (const auto label = tree.text(element, attribute))
                labels.append(*label);
        }
        for (const QString &label : labels) {
            const QString tested = trimmed(label);
            if (tested.isEmpty() || tested.size() > longestLabel)
                continue;
            if (matchesFully(stopLabels(), tested))
                result.writing = true;
        }
        if (approvalFound)
            return;
        for (const QString &label : labels) {
            const QString tested = trimmed(label);
            if (tested.isEmpty() || tested.size() > longestLabel ||
                !matchesFully(approvalLabels(), tested))
                continue;
            const auto enabled = tree.enabled(element);
            if (enabled && !*enabled)
                return; // a disabled approval button asks nothing yet
            approvalFound = true;
            result.approval = label;
            return;
        }
    }
};

} // namespace

const QRegularExpression &stopLabels() {
    static const QRegularExpression expression = compiled(
        QStringLiteral("^stop( generating| streaming| response| answering)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

const QRegularExpression &approvalLabels() {
    static const QRegularExpression expression = compiled(
        QStringLiteral("^(allow( once| always| for this chat)?|always allow|approve|confirm|"
                       "allow and continue|yes,? (continue|allow)|proceed)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

std::optional<QString> cleanTitle(const QString &title) {
    QString cleaned = title;
    cleaned.replace(titleSuffix(), QString());
    if (cleaned.isEmpty() || cleaned == QLatin1String("Claude") ||
        cleaned == QLatin1String("ChatGPT"))
        return std::nullopt;
    return cleaned;
}

namespace {

// Where the time goes: `spent` says when the walk's time is up.
struct Budget {
    const Limits &limits;
    const std::function<qint64()> &elapsedMs;
    bool spent() const { return elapsedMs() > limits.budgetMs; }
};

// The buttons, and the texts and web areas on screen, asked of the application in two
// questions, so only they are read; false when the application does not answer such questions.
// Each question makes the application go over its whole tree, so there are as few as can be.
bool readMatches(Walk &walk, const AxElement &application, const Limits &limits,
                 const Budget &budget) {
    AccessibilityTree &tree = walk.tree;
    const auto buttons = tree.matches(application, {AxRole::button}, false, limits.maxElements);
    if (!buttons)
        return false;
    // A usage-limit message counts when it is on screen: the texts of a long chat that are
    // scrolled out of view are not read. Without a web area on screen the window's title names
    // the chat.
    const auto shown =
        tree.matches(application, {AxRole::staticText, AxRole::webArea}, true, limits.maxElements);
    for (const AxElement &button : *buttons) {
        if (budget.spent())
            return true;
        walk.button(button);
    }
    for (const AxElement &element : shown.value_or(QList<AxElement>())) {
        if ((walk.limitFound && walk.webTitle) || budget.spent())
            break;
        const auto role = tree.role(element);
        if (role == AxRole::webArea)
            walk.webArea(element);
        else if (role == AxRole::staticText)
            walk.staticText(element);
    }
    return true;
}

// The breadth-first walk over the windows, for applications that can only be walked.
void walkWindows(Walk &walk, const QList<AxElement> &windows, const Limits &limits,
                 const Budget &budget) {
    AccessibilityTree &tree = walk.tree;
    QQueue<std::pair<AxElement, int>> queue;
    for (const AxElement &window : windows)
        queue.enqueue({window, 0});
    int examined = 0;
    while (!queue.isEmpty() && examined < limits.maxElements && !budget.spent()) {
        const auto [element, depth] = queue.dequeue();
        ++examined;
        const auto role = tree.role(element);
        if (role == AxRole::button) {
            walk.button(element);
            continue; // a button's insides are its own label
        }
        if (role == AxRole::webArea)
            walk.webArea(element);
        else if (role == AxRole::staticText)
            walk.staticText(element);
        if (depth >= limits.maxDepth)
            continue;
        if (const auto children = tree.children(element)) {
            for (const AxElement &child : *children)
                queue.enqueue({child, depth + 1});
        }
    }
}

} // namespace

DesktopScanResult scan(AccessibilityTree &tree, qint64 pid, bool requestTree, const Limits &limits,
                       const std::function<qint64()> &elapsedMs) {
    DesktopScanResult failed;
    failed.failed = true;
    const auto application = tree.application(pid);
    if (!application) {
        failed.failure = QStringLiteral("the app is not on the accessibility bus");
        return failed;
    }
    if (requestTree)
        (void)tree.requestTree(*application);
    const auto windows = tree.windows(*application);
    if (!windows) {
        failed.failure = QStringLiteral("its windows could not be read");
        return failed;
    }

    // A look stopped by its bounds (elements or time) is a sample of what it saw, like any
    // other.
    Walk walk{tree, {}, {}, false, false};
    const Budget budget{limits, elapsedMs};
    if (!readMatches(walk, *application, limits, budget))
        walkWindows(walk, *windows, limits, budget);

    DesktopScanResult result = walk.result;
    std::optional<QString> title = walk.webTitle;
    if (!title && !windows->isEmpty())
        title = tree.text(windows->first(), AxText::title);
    if (title)
        result.title = cleanTitle(*title);
    return result;
}

} // namespace DesktopScan
