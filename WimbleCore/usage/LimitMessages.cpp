#include "WimbleCore/usage/LimitMessages.h"

#include <cstdlib>

namespace LimitMessages {

namespace {

// Constant patterns are compiled once; one that does not compile is a programming error.
QRegularExpression compileOrDie(const QString &text) {
    QRegularExpression expression(text, QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid())
        std::abort();
    return expression;
}

} // namespace

const QString &pattern() {
    // Both apostrophe classes hold an ASCII apostrophe and a right single quotation mark.
    static const QString text =
        QString::fromUtf8("(you('|\u2019)ve|you have) (reached|hit) (your|the|our) ([a-z.]+ "
                          "){0,3}(usage |message |rate )?"
                          "(limit|cap)|usage limit reached|out of free messages|you('|\u2019)re "
                          "out of (messages|free)|"
                          "message limit reached|limit resets at|reached the (\\w+ )?limit for");
    return text;
}

const QRegularExpression &expression() {
    static const QRegularExpression compiled = compileOrDie(pattern());
    return compiled;
}

bool matches(const QString &text) {
    return expression().match(text).hasMatch();
}

LimitScope scope(const QString &text) {
    static const QRegularExpression week = compileOrDie(QStringLiteral("\\bweek(ly)?\\b"));
    return week.match(text).hasMatch() ? LimitScope::weekly : LimitScope::window;
}

} // namespace LimitMessages
