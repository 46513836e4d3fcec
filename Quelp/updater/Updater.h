#pragma once

#include "Quelp/platform/updates/UpdateController.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Between the app and the updater: creates the update controller when the build configuration
// names a feed and a signing key, and keeps one line about the last check for the status report.
// Main thread only.
class Updater : public QObject, public UpdateDelegate {
    Q_OBJECT
public:
    using Config = std::function<std::optional<QString>(const QString &key)>;
    using ControllerFactory = std::function<std::unique_ptr<UpdateController>(
        const QUrl &feed, const QString &publicKey, UpdateDelegate *delegate)>;

    static Updater &shared();
    // The build configuration's values, and the platform's update controllers.
    Updater(Config config, ControllerFactory factory, QObject *parent = nullptr);
    ~Updater() override;

    // Once at start-up: with a feed and a key, creates the controller and starts it (its first
    // check runs at once); otherwise says "updates not set up".
    void start();

    // Present only when updates are set up: "Check for updates…" calls its checkForUpdates.
    UpdateController *controller() const { return m_controller.get(); }
    QString lastCheck() const { return m_lastCheck; }

    void validUpdateFound(const UpdateItem &item) override;
    void noUpdateFound() override;
    void updateCycleAborted(const QString &error) override;

signals:
    void lastCheckChanged(const QString &text);

private:
    void setLastCheck(const QString &text);

    Config m_config;
    ControllerFactory m_factory;
    std::unique_ptr<UpdateController> m_controller;
    QString m_lastCheck = QStringLiteral("not checked yet");
};
