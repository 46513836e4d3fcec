/*
 * Reads notification banners out of the accessibility tree. `look` finds the server and its
 * windows, then walks each window with one `Reader`, which picks out banners and gathers their
 * texts. The windows of a look share that reader's element budget, so banners late in tree order
 * are missed once it is spent. `texts` runs the text walk alone, with a fresh budget.
 */
#include "Quelp/alerts/NotificationScreen.h"

namespace NotificationScreen {

namespace {

// Only spaces and tabs count as blank, so a text holding just a newline is kept. On an all-blank
// text the first loop runs to the end and the two positions meet.
bool blank(const QString &text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return start == end;
}

void appendNew(QStringList &list, const QString &text) {
    if (!list.contains(text))
        list.append(text);
}

struct Reader {
    AccessibilityTree &tree;
    int budget = maxElements;

    // Tests first and lowers after: a budget of 1 still grants this element and refuses the next.
    bool spend() { return budget-- > 0; }

    void texts(const AxElement &element, int depth, QStringList &into) {
        // The depth test comes first, so an element that is too deep costs nothing. A start at
        // depth 7 reads three levels: 7, 8 and 9.
        if (depth > textDepth || !spend())
            return;
        for (const AxText attribute : {AxText::value, AxText::title, AxText::description}) {
            const auto value = tree.text(element, attribute);
            if (value && !blank(*value))
                appendNew(into, *value);
        }
        for (const AxElement &child : tree.children(element).value_or(QList<AxElement>()))
            texts(child, depth + 1, into);
    }

    void collect(const AxElement &element, QList<Banner> &banners, int depth) {
        if (depth > bannerDepth || !spend())
            return;
        // A server may keep its whole interface in one tree (GNOME Shell's menus, calendar and
        // list of past notifications hang beside its banners, about ten elements for each one
        // on screen): what is off screen holds no banner on screen and is not read.
        if (tree.showing(element) == false)
            return;
        const QStringList actions = tree.actions(element).value_or(QStringList());
        const QList<AxElement> children = tree.children(element).value_or(QList<AxElement>());
        const AxRole role = tree.role(element).value_or(AxRole::other);
        // A button that can be pressed is taken for a control, not a banner. The notification role
        // is enough without a press action.
        const bool candidate =
            (actions.contains(QStringLiteral("press")) && role != AxRole::button) ||
            role == AxRole::notification;
        if (candidate) {
            QStringList found;
            texts(element, 0, found);
            // Returning here keeps pressable parts inside a banner from being listed as banners of
            // their own. A candidate without texts is not a banner, and its children are searched
            // instead.
            if (!found.isEmpty()) {
                banners.append(Banner{element, found});
                return;
            }
        }
        for (const AxElement &child : children)
            collect(child, banners, depth + 1);
    }
};

} // namespace

Look look(AccessibilityTree &tree) {
    Look result;
    const auto server = tree.notificationServer();
    if (!server)
        return result;
    const auto windows = tree.windows(*server);
    if (!windows)
        return result;
    // Set as soon as the windows were answered, even if the list is empty: "no banners" must stay
    // distinct from "cannot tell".
    result.readable = true;
    Reader reader{tree};
    for (const AxElement &window : *windows)
        reader.collect(window, result.banners, 0);
    return result;
}

QList<Banner> visibleBanners(AccessibilityTree &tree) {
    return look(tree).banners;
}

QStringList texts(AccessibilityTree &tree, const AxElement &element, int depth) {
    QStringList list;
    Reader reader{tree};
    reader.texts(element, depth, list);
    return list;
}

bool contains(const QString &text, const QString &part) {
    // Composed and decomposed forms of a letter are the same text here.
    return !part.isEmpty() &&
           text.normalized(QString::NormalizationForm_C)
               .contains(part.normalized(QString::NormalizationForm_C), Qt::CaseSensitive);
}

} // namespace NotificationScreen
