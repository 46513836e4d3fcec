#pragma once

#include "Quelp/platform/shortcuts/DesktopShortcut.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>

// The desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts, offered by KDE
// Plasma 5.27): a session of ours in which one shortcut, "quick-paste", is bound with our stored
// shortcut as the preferred trigger. A desktop that does not take it with the session asks the
// user to confirm it (its own dialog); each press comes as Activated, whichever window is in
// front.
class PortalGlobalShortcuts : public QObject, public DesktopShortcut {
    Q_OBJECT
public:
    explicit PortalGlobalShortcuts(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject *parent = nullptr);
    ~PortalGlobalShortcuts() override;

    static inline const QString interface =
        QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    static inline const QString shortcutId = QStringLiteral("quick-paste");
    static inline const QString description = QStringLiteral("Open Quelp's search and paste");
    static inline const QString sessionToken = QStringLiteral("quelp");

    bool offered() const override;
    std::optional<QString> bound() const override { return m_bound; }
    // Asks for the binding; the answer comes later (bound() then says what holds).
    bool bind(const QString &accelerator) override;
    bool desktopAsks() const override { return true; }
    void setCallbacks(std::function<void()> activated, std::function<void()> changed) override;

private slots:
    void activated(const QDBusMessage &message);

private:
    void closeSession();
    void createSession(const QString &accelerator);
    void listShortcuts(const QString &accelerator);
    void settleListed(const QString &accelerator, const QString &trigger);
    void bindShortcut(const QString &accelerator);
    void settle(std::optional<QString> bound);

    QDBusConnection m_bus;
    mutable std::optional<bool> m_offered;
    QString m_session; // our session's object path, once created
    std::optional<QString> m_bound;
    std::function<void()> m_activated;
    std::function<void()> m_changed;
};
