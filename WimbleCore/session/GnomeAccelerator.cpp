/*
 * Writes a stored shortcut as a GNOME accelerator, rewrites that as a portal trigger, and compares
 * it with a shortcut description that comes back as text. The comparison brings both sides to one
 * list of parts, so spelling, letter case and modifier order do not count. Keys or modifiers that
 * cannot be expressed give nothing instead of a guess.
 */
#include "WimbleCore/session/GnomeAccelerator.h"

#include <QHash>
#include <QRegularExpression>

namespace GnomeAccelerator {

namespace {

// Our key names that differ from the X key symbol's name.
const QHash<QString, QString> &symbolNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("Space"), QStringLiteral("space")},
        {QStringLiteral("Esc"), QStringLiteral("Escape")},
        {QStringLiteral("Backspace"), QStringLiteral("BackSpace")},
    };
    return names;
}

std::optional<QString> symbol(const QString &keyName) {
    const auto named = symbolNames().find(keyName);
    if (named != symbolNames().end())
        return *named;
    // Anchored at both ends, so F1 to F12 pass while F0, F13 and "F1x" do not.
    static const QRegularExpression function(QStringLiteral("^F([1-9]|1[0-2])$"));
    static const QStringList same{QStringLiteral("Return"), QStringLiteral("Tab"),
                                  QStringLiteral("Left"),   QStringLiteral("Right"),
                                  QStringLiteral("Up"),     QStringLiteral("Down")};
    if (function.match(keyName).hasMatch() || same.contains(keyName))
        return keyName;
    // A letter or a digit is its own symbol, in lower case.
    if (keyName.size() == 1 && keyName.at(0).isLetterOrNumber() && keyName.at(0).unicode() < 128)
        return keyName.toLower();
    return std::nullopt;
}

} // namespace

// The masks are the stored ones, and other bits are ignored. Modifiers 2560 (2048 + 512) with
// "Space" give "<Shift><Alt>space"; the order of the tests fixes the order in the text.
std::optional<QString> from(qint64 modifiers, const QString &keyName) {
    const std::optional<QString> key = symbol(keyName);
    if (!key)
        return std::nullopt;
    QString accelerator;
    if (modifiers & 4096)
        accelerator += QStringLiteral("<Control>");
    if (modifiers & 512)
        accelerator += QStringLiteral("<Shift>");
    if (modifiers & 2048)
        accelerator += QStringLiteral("<Alt>");
    if (modifiers & 256)
        accelerator += QStringLiteral("<Super>");
    return accelerator + *key;
}

} // namespace GnomeAccelerator

namespace GnomeAccelerator {

QString portalTrigger(const QString &accelerator) {
    // Each modifier brings its own "+", so the key needs no separator: "<Shift><Alt>space" becomes
    // "SHIFT+ALT+space".
    QString trigger = accelerator;
    trigger.replace(QStringLiteral("<Control>"), QStringLiteral("CTRL+"));
    trigger.replace(QStringLiteral("<Shift>"), QStringLiteral("SHIFT+"));
    trigger.replace(QStringLiteral("<Alt>"), QStringLiteral("ALT+"));
    trigger.replace(QStringLiteral("<Super>"), QStringLiteral("LOGO+"));
    return trigger;
}

namespace {

// A shortcut's parts in one spelling: the modifier names upper-case in a fixed order, the key
// name lower-case last; nothing for a modifier name not known here.
std::optional<QStringList> parts(const QString &text) {
    static const QHash<QString, QString> modifiers{
        {QStringLiteral("CTRL"), QStringLiteral("CTRL")},
        {QStringLiteral("CONTROL"), QStringLiteral("CTRL")},
        {QStringLiteral("SHIFT"), QStringLiteral("SHIFT")},
        {QStringLiteral("ALT"), QStringLiteral("ALT")},
        {QStringLiteral("LOGO"), QStringLiteral("LOGO")},
        {QStringLiteral("META"), QStringLiteral("LOGO")},
        {QStringLiteral("SUPER"), QStringLiteral("LOGO")},
    };
    // Empty parts are kept on purpose: "CTRL++" ends in an empty word and is refused. So are a key
    // without modifiers and text with a comma, which may list more than one shortcut.
    QStringList words = text.split(u'+');
    if (words.size() < 2 || words.last().isEmpty() || text.contains(u','))
        return std::nullopt;
    const QString key = words.takeLast().toLower();
    QStringList named;
    for (const QString &word : words) {
        const auto modifier = modifiers.constFind(word.trimmed().toUpper());
        if (modifier == modifiers.constEnd())
            return std::nullopt;
        named << *modifier;
    }
    // Sorting removes the order in which modifiers were written, and "Ctrl+Control+V" shrinks to
    // CTRL and v. The key is added only afterwards, so it stays last and is never sorted among the
    // modifiers.
    named.sort();
    named.removeDuplicates();
    named << key;
    return named;
}

} // namespace

std::optional<bool> describesSame(const QString &accelerator, const QString &description) {
    const auto asked = parts(portalTrigger(accelerator));
    const auto held = parts(description);
    // Nothing means that one side could not be read, which a caller must keep apart from false, a
    // real difference. "<Shift><Alt>space" against "Alt+Shift+Space" gives ALT, SHIFT, space on
    // both sides, so true.
    if (!asked || !held)
        return std::nullopt;
    return *asked == *held;
}

} // namespace GnomeAccelerator
