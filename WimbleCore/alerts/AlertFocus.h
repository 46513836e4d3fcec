#pragma once

#include "WimbleCore/alerts/SettingsTab.h"
#include "WimbleCore/browser/BrowserKind.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The focus dictionary: the click target that every Quelp notification carries as its user
// info, from the signal that made the alert to the click that brings its source to the front.
// Values are texts, signed integers or Booleans only. Its "type" selects one of four forms:
//   "browser"    browser ("safari"/"chrome"), tabId, windowId (-1 when the add-on gave none)
//   "claudeCode" cwd, termProgram, and when the terminal's app was found: bundleID, appPid, tty
//   "app"        bundleID, windowTitle
//   "quelp"      tab (a settings page's raw value)
// A reader gets nothing for a key that is missing or that holds a value of another type.
class AlertFocus {
public:
    // The app that hosts Claude Code's terminal, when it was found.
    struct TerminalHost {
        QString bundleID;
        qint64 appPid = 0;
        QString tty; // "/dev/" + device name, empty when no terminal device was found
    };

    AlertFocus() = default;
    // A dictionary handed back by the notification centre.
    explicit AlertFocus(QVariantMap values) : m_values(std::move(values)) {}

    static AlertFocus browser(BrowserKind browser, qint64 tabId = -1, qint64 windowId = -1);
    static AlertFocus claudeCode(const QString &cwd, const QString &termProgram,
                                 const std::optional<TerminalHost> &host = std::nullopt);
    static AlertFocus app(const QString &bundleID, const QString &windowTitle);
    static AlertFocus quelp(SettingsTab tab);

    std::optional<QString> type() const { return string(QStringLiteral("type")); }
    std::optional<QString> string(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;

    void set(const QString &key, const QString &value) { m_values.insert(key, value); }
    void set(const QString &key, const char *value) { set(key, QString::fromUtf8(value)); }
    void set(const QString &key, qint64 value) { m_values.insert(key, value); }
    void set(const QString &key, int value) { set(key, qint64{value}); }
    void set(const QString &key, bool value) { m_values.insert(key, value); }

    // Marks a quiet note, which is shown in the notification list only.
    void markQuiet() { set(QStringLiteral("quelpQuiet"), true); }
    bool isQuiet() const { return boolean(QStringLiteral("quelpQuiet")).value_or(false); }

    // The dictionary itself, as the notification's user info.
    const QVariantMap &values() const { return m_values; }

    bool operator==(const AlertFocus &other) const { return m_values == other.m_values; }

private:
    QVariantMap m_values;
};
