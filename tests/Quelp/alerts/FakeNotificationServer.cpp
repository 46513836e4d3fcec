// A notification server for the banner-check test that, unlike dunst, shows its banners as
// Qt windows and so exposes them on the accessibility bus: each Notify opens a small window
// holding the summary and the body, announced as an alert, for the notification's time-out.
// It prints "ready" once it owns org.freedesktop.Notifications.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>
#include <cstdio>

namespace {

// Qt asks this factory when it needs an accessible interface for an object. A null result leaves
// the object to Qt's other factories, so only the widget named "banner" is announced as an alert.
QAccessibleInterface *bannerRole(const QString &, QObject *object) {
    if (object && object->isWidgetType() && object->objectName() == QLatin1String("banner"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

class Server : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    using QObject::QObject;

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
    // Qt D-Bus sends the return value first and then each non-const reference, so the caller
    // receives four strings: name, vendor, version, protocol version.
    QString GetServerInformation(QString &vendor, QString &version, QString &protocolVersion) {
        vendor = QStringLiteral("quelp-test");
        version = QStringLiteral("1");
        protocolVersion = QStringLiteral("1.2");
        return QStringLiteral("quelp-fake-notifyd");
    }
    // The id to replace is ignored: each call opens a new window and returns a new id.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int timeout) {
        auto *window = new QWidget();
        window->setWindowTitle(QStringLiteral("Notification"));
        auto *layout = new QVBoxLayout(window);
        auto *banner = new QFrame(window);
        // bannerRole finds the frame by this name, so both places must agree.
        banner->setObjectName(QStringLiteral("banner"));
        auto *inner = new QVBoxLayout(banner);
        inner->addWidget(new QLabel(summary, banner));
        inner->addWidget(new QLabel(body, banner));
        layout->addWidget(banner);
        window->resize(300, 80);
        window->show();
        // The time is in milliseconds. Zero and the negative "server decides" value both become 5
        // s, so no window stays for good; deleting it frees its child widgets too.
        QTimer::singleShot(timeout > 0 ? timeout : 5000, window, &QWidget::deleteLater);
        // Counting up first makes the first id 1, as 0 is not a valid notification id.
        return ++m_next;
    }
    // Does nothing, so a banner stays until its time runs out.
    void CloseNotification(uint) {}

private:
    uint m_next = 0;
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QAccessible::installFactory(bannerRole);
    Server server;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so a client that sees the name can call at once.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fputs("cannot own org.freedesktop.Notifications\n", stderr);
        return 1;
    }
    std::fputs("ready\n", stdout);
    // Output to a pipe is buffered in blocks, so without the flush a waiting parent would not see
    // the word.
    std::fflush(stdout);
    return app.exec();
}

#include "FakeNotificationServer.moc"
