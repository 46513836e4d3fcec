/*
 * Turns the outcome of update checks into one line of text. start() hands this object to the
 * controller as its delegate, and the controller's callbacks then report through setLastCheck,
 * which stores, logs and announces the line.
 */
#include "Quelp/updater/Updater.h"

#include "Quelp/settings/AppConfig.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"

Updater &Updater::shared() {
    return SharedInstance<Updater>::get();
}

Updater::Updater(Config config, ControllerFactory factory, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_factory(std::move(factory)) {
    Q_ASSERT(m_config && m_factory);
}

Updater::~Updater() = default;

void Updater::start() {
    if (m_controller)
        return;
    const std::optional<QString> feed = m_config(QString::fromLatin1(AppConfig::updateFeedURL));
    const std::optional<QString> key = m_config(QString::fromLatin1(AppConfig::updatePublicKey));
    if (!feed || !key) {
        setLastCheck(QStringLiteral("updates not set up"));
        return;
    }
    // If the factory returns null, the text stays as it was and a later start() tries again.
    m_controller = m_factory(QUrl(*feed), *key, this);
    if (m_controller)
        m_controller->startUpdater();
}

void Updater::validUpdateFound(const UpdateItem &item) {
    setLastCheck(QStringLiteral("update available: ") + item.displayVersion);
}

void Updater::noUpdateFound() {
    setLastCheck(QStringLiteral("up to date"));
}

// A failure never hides an outcome that was reached before in this process.
void Updater::updateCycleAborted(const QString &error) {
    // Matched by prefix because a version follows, as in "update available: 2.1"; an earlier
    // "check failed" is replaced by the newer error.
    if (m_lastCheck.startsWith(QLatin1String("update available")) ||
        m_lastCheck == QLatin1String("up to date"))
        return;
    setLastCheck(QStringLiteral("check failed: ") + error);
}

void Updater::setLastCheck(const QString &text) {
    if (text == m_lastCheck)
        return;
    // Stored before the signal, so a directly connected slot that calls lastCheck() reads the new
    // text.
    m_lastCheck = text;
    Log::line(QStringLiteral("Quelp: updates: ") + text);
    emit lastCheckChanged(m_lastCheck);
}
