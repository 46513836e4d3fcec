#include "Quelp/updater/Updater.h"

#include "Quelp/settings/AppConfig.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"

Updater &Updater::shared() {
    return SharedInstance<Updater>::get();
}

Updater::Updater(Config config, ControllerFactory factory, QObject *parent)
    : QObject(parent), config_(std::move(config)), factory_(std::move(factory)) {
    Q_ASSERT(config_ && factory_);
}

Updater::~Updater() = default;

void Updater::start() {
    if (controller_)
        return;
    const std::optional<QString> feed = config_(QString::fromLatin1(AppConfig::updateFeedURL));
    const std::optional<QString> key = config_(QString::fromLatin1(AppConfig::updatePublicKey));
    if (!feed || !key) {
        setLastCheck(QStringLiteral("updates not set up"));
        return;
    }
    controller_ = factory_(QUrl(*feed), *key, this);
    if (controller_)
        controller_->startUpdater();
}

void Updater::validUpdateFound(const UpdateItem &item) {
    setLastCheck(QStringLiteral("update available: ") + item.displayVersion);
}

void Updater::noUpdateFound() {
    setLastCheck(QStringLiteral("up to date"));
}

// A failure never hides an outcome that was reached before in this process.
void Updater::updateCycleAborted(const QString &error) {
    if (lastCheck_.startsWith(QLatin1String("update available")) ||
        lastCheck_ == QLatin1String("up to date"))
        return;
    setLastCheck(QStringLiteral("check failed: ") + error);
}

void Updater::setLastCheck(const QString &text) {
    if (text == lastCheck_)
        return;
    lastCheck_ = text;
    Log::line(QStringLiteral("Quelp: updates: ") + text);
    emit lastCheckChanged(lastCheck_);
}
