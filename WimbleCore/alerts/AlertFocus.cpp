/*
 * Writes and reads the flat map behind a notification's click target. The four factories each set
 * "type" first and then the keys of that form. The readers check the stored type before
 * converting, so a wrong type gives nothing instead of a converted value.
 */
#include "WimbleCore/alerts/AlertFocus.h"

#include <QMetaType>

AlertFocus AlertFocus::browser(BrowserKind browser, qint64 tabId, qint64 windowId) {
    AlertFocus focus;
    // A plain literal picks the const char * overload of set(), which stores a QString. Without
    // that overload it would turn into a bool, and type() would find nothing.
    focus.set(QStringLiteral("type"), "browser");
    focus.set(QStringLiteral("browser"), rawValue(browser));
    focus.set(QStringLiteral("tabId"), tabId);
    focus.set(QStringLiteral("windowId"), windowId);
    return focus;
}

AlertFocus AlertFocus::claudeCode(const QString &cwd, const QString &termProgram,
                                  const std::optional<TerminalHost> &host) {
    AlertFocus focus;
    focus.set(QStringLiteral("type"), "claudeCode");
    focus.set(QStringLiteral("cwd"), cwd);
    focus.set(QStringLiteral("termProgram"), termProgram);
    // Without a host the three keys are left out, so integer("appPid") gives nothing, not 0.
    if (host) {
        focus.set(QStringLiteral("bundleID"), host->bundleID);
        focus.set(QStringLiteral("appPid"), host->appPid);
        focus.set(QStringLiteral("tty"), host->tty);
    }
    return focus;
}

AlertFocus AlertFocus::app(const QString &bundleID, const QString &windowTitle) {
    AlertFocus focus;
    focus.set(QStringLiteral("type"), "app");
    focus.set(QStringLiteral("bundleID"), bundleID);
    focus.set(QStringLiteral("windowTitle"), windowTitle);
    return focus;
}

AlertFocus AlertFocus::quelp(SettingsTab tab) {
    AlertFocus focus;
    focus.set(QStringLiteral("type"), "quelp");
    focus.set(QStringLiteral("tab"), rawValue(tab));
    return focus;
}

std::optional<QString> AlertFocus::string(const QString &key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return it->toString();
}

std::optional<qint64> AlertFocus::integer(const QString &key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        return std::nullopt;
    }
    // set() stores whole numbers as LongLong, but a map handed in may hold Int. An Int 7 reads as
    // 7; a double 7.0 or a Boolean gives nothing.
    switch (it->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return it->toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<bool> AlertFocus::boolean(const QString &key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return it->toBool();
}
