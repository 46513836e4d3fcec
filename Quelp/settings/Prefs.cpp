/*
 * Keeps the user settings in a map in memory, filled once by the constructor, and turns each later
 * change into signals. `loadKey` reads, checks and if need be fills in one key; from then on the
 * getters of these keys answer from the map and not from the store. `set` in the header calls
 * `notifyProperty` before the write and `runEffect` after it, so a slot on a property's own signal
 * runs before the store has the value.
 */
#include "Quelp/settings/Prefs.h"

#include "Quelp/settings/PairedPhones.h"
#include "Quelp/settings/SettingsFile.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QStandardPaths>

Prefs &Prefs::shared() {
    return SharedInstance<Prefs>::get();
}

std::unique_ptr<QSettings> Prefs::openProgramStore() {
    // The generic location adds no organization or application name, so the path does not depend
    // on what QCoreApplication is told.
    return SettingsFile::open(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/Quelp/Quelp.ini"));
}

const QVariantMap &Prefs::registeredDefaults() {
    static const QVariantMap defaults = [] {
        QVariantMap map;
        Settings::forEachKey([&map](const auto &key) {
            if (key.kept == Settings::Kept::loadedAtStart)
                map.insert(QString(key.name), QVariant::fromValue(key.fallback));
        });
        return map;
    }();
    return defaults;
}

Prefs::Prefs(QSettings &settings, QObject *parent) : QObject(parent), m_d(settings) {
    if (SettingsFile *file = SettingsFile::of(m_d))
        connect(file, &SettingsFile::problemChanged, this, &Prefs::fileProblemChanged);
    load();
}

QString Prefs::fileProblem() const {
    const SettingsFile *file = SettingsFile::of(m_d);
    return file ? file->problem() : QString();
}

void Prefs::load() {
    Settings::forEachKey([this](const auto &key) {
        if (key.kept == Settings::Kept::loadedAtStart)
            loadKey(key);
    });
}

template <typename T> void Prefs::loadKey(const Settings::Key<T> &key) {
    bool notValid = false;
    T value = Settings::read(m_d, key, &notValid);
    if (notValid)
        reportNotValid(key.name);
    if (key.fill) {
        // `fill` sees the value after the fallback was applied and returns one only when it must
        // be replaced. The new value is stored with Settings::write, not `set`, so no signal goes
        // out while loading.
        if (std::optional<T> fresh = key.fill(value)) {
            value = *fresh;
            Settings::write(m_d, key, value);
        }
    }
    m_loaded.insert(QString(key.name), QVariant::fromValue(value));
}

// The property's own change signal, for the user settings (the other keys have none).
void Prefs::notifyProperty(QLatin1String name) {
    // The lookup needs the key's name to equal the property's name and to end in a null byte; a
    // name without a property is passed over silently.
    const int index = metaObject()->indexOfProperty(name.data());
    if (index < 0)
        return;
    const QMetaProperty property = metaObject()->property(index);
    if (property.hasNotifySignal())
        property.notifySignal().invoke(this);
}

void Prefs::runEffect(Settings::Effect effect) {
    switch (effect) {
    case Settings::Effect::none:
        return;
    case Settings::Effect::hotKey:
        emit hotKeyChanged();
        return;
    case Settings::Effect::pasteGuardConfig:
        emit pasteGuardConfigChanged();
        return;
    case Settings::Effect::usageDisplay:
        emit usageDisplayChanged();
        return;
    }
}

void Prefs::reportNotValid(QLatin1String name) const {
    const QString key(name);
    // Keys outside the map are read again at every `get`, so without this set each read would add
    // a log line.
    if (m_reportedNotValid.contains(key))
        return;
    m_reportedNotValid.insert(key);
    Log::line(
        QStringLiteral("Quelp: setting %1 is not valid in the settings file; using its default")
            .arg(key));
}

void Prefs::setPairedPhones(const PairedPhones *phones) {
    // Only the pointer is kept: the object must outlive its use here or be replaced by null.
    m_pairedPhones = phones;
}

AlertRules Prefs::alertRules() const {
    AlertRules rules;
    rules.doneEnabled = doneAlerts();
    rules.needsYouEnabled = needsYouAlerts();
    rules.phoneEnabled = phoneAlerts();
    const bool phonePaired = m_pairedPhones && m_pairedPhones->hasPairedPhone();
    const bool legacyReady = legacyNtfyPhoneAlerts() && !ntfyTopic().trimmed().isEmpty();
    // The rules get a marker, not the real topic. With no phone paired, the legacy switch on and a
    // topic of blanks, the result is empty; one paired phone makes it "ready" whatever the topic.
    rules.phoneTopic = phonePaired || legacyReady ? QStringLiteral("ready") : QString();
    rules.quietHoursEnabled = quietHoursEnabled();
    rules.quietStart = quietStart();
    rules.quietEnd = quietEnd();
    rules.awayOnly = awayOnly();
    rules.awayMinutes = awayMinutes();
    rules.skipWhenLooking = skipWhenLooking();
    return rules;
}
