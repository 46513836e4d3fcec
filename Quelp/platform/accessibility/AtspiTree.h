#pragma once

#include "Quelp/platform/accessibility/AccessibilityTree.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QVariantList>
#include <atomic>

// The accessibility tree of the Linux desktop: AT-SPI2 spoken directly over D-Bus. The session
// bus names the accessibility bus (org.a11y.Bus) and says whether accessibility is on
// (org.a11y.Status IsEnabled); the registry on that bus lists the applications, each an
// org.a11y.atspi.Accessible tree. Every request waits at most the request timeout, so a hung
// application cannot hold a reader longer than that. Reads may come from any thread. The trust
// answer is asked once and then followed, on the thread that made the object: the owner of
// org.a11y.Bus through the session bus's NameOwnerChanged, and IsEnabled through the bus's own
// PropertiesChanged, so nothing is asked again while nothing changes.
class QDBusServiceWatcher;

class AtspiTree : public QObject, public AccessibilityTree {
    Q_OBJECT
public:
    explicit AtspiTree(int requestTimeoutMs = 500, QObject *parent = nullptr);

    // Last known answer; the first call starts following it (without waiting).
    bool trusted() const override;
    // Asks the session bus now and waits for the answer (start-up and tests).
    bool refreshTrustNow();

    std::optional<AxElement> application(qint64 pid) override;
    bool requestTree(const AxElement &application) override;
    std::optional<AxElement> notificationServer() override;
    std::optional<QList<AxElement>> windows(const AxElement &application) override;
    std::optional<QList<AxElement>> children(const AxElement &element) override;
    std::optional<AxRole> role(const AxElement &element) override;
    std::optional<QString> text(const AxElement &element, AxText attribute) override;
    std::optional<bool> enabled(const AxElement &element) override;
    std::optional<bool> showing(const AxElement &element) override;
    std::optional<QStringList> actions(const AxElement &element) override;
    // Collection.GetMatches; applications without the collection interface (Qt's own bridge,
    // for one) answer with an error, which reads as none.
    std::optional<QList<AxElement>> matches(const AxElement &root, const QList<AxRole> &roles,
                                            bool showingOnly, int limit) override;

    // The program's role for an AT-SPI role number, and the AT-SPI roles that read as a role.
    static AxRole roleFor(uint atspiRole);
    static QList<uint> atspiRoles(AxRole role);

private slots:
    void statusChanged(const QString &interface, const QVariantMap &changed,
                       const QStringList &invalidated);

private:
    void startFollowing();
    void askAddress(const QDBusConnection &session);
    void askEnabled(const QDBusConnection &session);
    void watchBus(const QDBusConnection &session);
    void applyTrust(const QString &address, bool enabled) const;
    std::optional<QDBusConnection> bus();
    std::optional<QDBusMessage> call(const AxElement &element, const QString &interface,
                                     const QString &method, const QVariantList &args = {},
                                     int timeoutMs = 0); // 0: the request timeout
    std::optional<QVariant> property(const AxElement &element, const QString &interface,
                                     const QString &name);
    std::optional<qint64> busPid(const QString &busName);
    std::optional<bool> stateBit(const AxElement &element, uint bit);

    const int m_timeoutMs;
    mutable std::atomic<bool> m_trusted{false};
    mutable std::atomic<bool> m_following{false}; // the first look started following
    std::atomic<bool> m_enabled{false};           // IsEnabled, as last told
    QDBusServiceWatcher *m_ownerWatch = nullptr;  // made with the first look
    mutable QMutex m_mutex;                       // guards the fields below
    mutable QString m_address;
    QString m_connectedAddress;
    QString m_connectionName;
    QHash<qint64, AxElement> m_appsByPid; // found applications; checked again before use
};
