#pragma once

#include "Quelp/settings/Settings.h"
#include "WimbleCore/alerts/AlertRules.h"

#include <QObject>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>
#include <memory>

class PairedPhones;

// The program's settings over one settings file (QSettings, an INI file under
// $XDG_CONFIG_HOME/Quelp), every key as defined in Settings.h: one typed getter and setter,
// `get(Settings::quietStart)` / `set(Settings::quietStart, 60)`, and one change signal, `changed`,
// carrying the key's name. The 24 user settings are loaded once, when Prefs is built, and are
// also properties with a getter, a setter and a change signal of their own; the other keys are
// read from the file at every read. Every assignment (also of the value already set) writes the
// value back at once and then runs its effect, published as a signal that the owning service
// connects to in the composition root: hotKeyChanged (register the hot key again),
// pasteGuardConfigChanged (broadcast the add-on configuration), usageDisplayChanged (redraw the
// tray's usage count). Defaults answer reads of absent keys without being written; loading runs
// no effect. A stored value that is not valid for its key reads as the default and is named in
// the log once; the file keeps it as it is.
class Prefs : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool doneAlerts READ doneAlerts WRITE setDoneAlerts NOTIFY doneAlertsChanged)
    Q_PROPERTY(bool needsYouAlerts READ needsYouAlerts WRITE setNeedsYouAlerts NOTIFY
                   needsYouAlertsChanged)
    Q_PROPERTY(bool phoneAlerts READ phoneAlerts WRITE setPhoneAlerts NOTIFY phoneAlertsChanged)
    Q_PROPERTY(QString ntfyTopic READ ntfyTopic WRITE setNtfyTopic NOTIFY ntfyTopicChanged)
    Q_PROPERTY(bool quietHoursEnabled READ quietHoursEnabled WRITE setQuietHoursEnabled NOTIFY
                   quietHoursEnabledChanged)
    Q_PROPERTY(qint64 quietStart READ quietStart WRITE setQuietStart NOTIFY quietStartChanged)
    Q_PROPERTY(qint64 quietEnd READ quietEnd WRITE setQuietEnd NOTIFY quietEndChanged)
    Q_PROPERTY(bool awayOnly READ awayOnly WRITE setAwayOnly NOTIFY awayOnlyChanged)
    Q_PROPERTY(qint64 awayMinutes READ awayMinutes WRITE setAwayMinutes NOTIFY awayMinutesChanged)
    Q_PROPERTY(bool skipWhenLooking READ skipWhenLooking WRITE setSkipWhenLooking NOTIFY
                   skipWhenLookingChanged)
    Q_PROPERTY(bool startAtLoginChoice READ startAtLoginChoice WRITE setStartAtLoginChoice NOTIFY
                   startAtLoginChoiceChanged)
    Q_PROPERTY(qint64 hotKeyCode READ hotKeyCode WRITE setHotKeyCode NOTIFY hotKeyCodeChanged)
    Q_PROPERTY(qint64 hotKeyModifiers READ hotKeyModifiers WRITE setHotKeyModifiers NOTIFY
                   hotKeyModifiersChanged)
    Q_PROPERTY(bool pasteGuardEnabled READ pasteGuardEnabled WRITE setPasteGuardEnabled NOTIFY
                   pasteGuardEnabledChanged)
    Q_PROPERTY(
        QStringList customWords READ customWords WRITE setCustomWords NOTIFY customWordsChanged)
    Q_PROPERTY(bool onboardingDone READ onboardingDone WRITE setOnboardingDone NOTIFY
                   onboardingDoneChanged)
    Q_PROPERTY(
        bool desktopAlerts READ desktopAlerts WRITE setDesktopAlerts NOTIFY desktopAlertsChanged)
    Q_PROPERTY(qint64 textSize READ textSize WRITE setTextSize NOTIFY textSizeChanged)
    Q_PROPERTY(bool highContrast READ highContrast WRITE setHighContrast NOTIFY highContrastChanged)
    Q_PROPERTY(QString phoneType READ phoneType WRITE setPhoneType NOTIFY phoneTypeChanged)
    Q_PROPERTY(
        QString browserChoice READ browserChoice WRITE setBrowserChoice NOTIFY browserChoiceChanged)
    Q_PROPERTY(bool playful READ playful WRITE setPlayful NOTIFY playfulChanged)
    Q_PROPERTY(QString alertSound READ alertSound WRITE setAlertSound NOTIFY alertSoundChanged)
    Q_PROPERTY(bool showUsageInMenuBar READ showUsageInMenuBar WRITE setShowUsageInMenuBar NOTIFY
                   showUsageInMenuBarChanged)

public:
    // The one instance over the program's settings file, as the composition root registered it.
    static Prefs &shared();
    // A new handle on the program's own settings file; the composition root keeps one for
    // `shared`, and the legacy migration, which runs before anything loads the settings, opens
    // its own.
    static std::unique_ptr<QSettings> openProgramStore();
    // The defaults of the 24 user settings.
    static const QVariantMap &registeredDefaults();

    // Loads every user setting from `store`, which must outlive Prefs (tests build their own
    // over a settings file).
    explicit Prefs(QSettings &store, QObject *parent = nullptr);

    // A key's value: as loaded (and since set) for the user settings, else read from the file.
    template <typename T> T get(const Settings::Key<T> &key) const {
        if (key.kept == Settings::Kept::loadedAtStart)
            return m_loaded.value(QString(key.name)).template value<T>();
        bool notValid = false;
        T value = Settings::read(m_d, key, &notValid);
        if (notValid)
            reportNotValid(key.name);
        return value;
    }
    // Stores the value, publishes its property's change, writes it at once, then emits
    // `changed` with the key's name and runs the key's effect. Setting the value a key holds
    // already is a change like any other, but the file, which holds it, is not written again,
    // unless the last save failed: then the file may not hold it, and this is the retry.
    template <typename T> void set(const Settings::Key<T> &key, const T &value) {
        const bool onDisk = holds(key, value) && fileProblem().isEmpty();
        if (key.kept == Settings::Kept::loadedAtStart)
            m_loaded.insert(QString(key.name), QVariant::fromValue(value));
        notifyProperty(key.name);
        Settings::write(m_d, key, value, m_batches == 0 && !onDisk);
        m_unsynced = m_unsynced || (m_batches > 0 && !onDisk);
        emit changed(QString(key.name));
        runEffect(key.effect);
    }
    // While a batch is open, the writes of `set` stay in memory (reads see them); the file is
    // written once, when the outermost batch closes. For a run of work that sets several keys
    // and must not wait for the disk in between.
    class Batch {
    public:
        explicit Batch(Prefs *prefs) : m_prefs(prefs) {
            if (m_prefs)
                ++m_prefs->m_batches;
        }
        ~Batch() {
            if (m_prefs && --m_prefs->m_batches == 0 && m_prefs->m_unsynced) {
                m_prefs->m_unsynced = false;
                SettingsFile::sync(m_prefs->m_d);
            }
        }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Prefs *m_prefs;
    };

    // Whether the file stores `value` for the key, as a value it can have.
    template <typename T> bool holds(const Settings::Key<T> &key, const T &value) const {
        if (!Settings::contains(m_d, key))
            return false;
        bool notValid = false;
        return Settings::read(m_d, key, &notValid) == value && !notValid;
    }

    // Removes a key from the file (keys of earlier versions); nothing happens when it is absent.
    template <typename T> void remove(const Settings::Key<T> &key) {
        if (Settings::remove(m_d, key))
            emit changed(QString(key.name));
    }

    // The alert settings as one value, built afresh on every read.
    AlertRules alertRules() const;

    // What is wrong with the settings file, for the settings window: empty while all is well,
    // else the sentence to show ("Quelp couldn't save your settings: the disk is full.").
    QString fileProblem() const;
    // The legacy push topic is switched on (set from outside the program; absent is off).
    bool legacyNtfyPhoneAlerts() const { return get(Settings::legacyNtfyPhoneAlerts); }
    // Who knows whether a phone is paired (the phone connections); unset counts as none. A
    // setter, as the phone connections are built over these settings.
    void setPairedPhones(const PairedPhones *phones);

    // alert when an answer is finished
    bool doneAlerts() const { return get(Settings::doneAlerts); }
    void setDoneAlerts(bool value) { set(Settings::doneAlerts, value); }
    // alert when the AI waits for the user
    bool needsYouAlerts() const { return get(Settings::needsYouAlerts); }
    void setNeedsYouAlerts(bool value) { set(Settings::needsYouAlerts, value); }
    // also send alerts to the phone
    bool phoneAlerts() const { return get(Settings::phoneAlerts); }
    void setPhoneAlerts(bool value) { set(Settings::phoneAlerts, value); }
    // topic of the legacy public push channel; a blank one is replaced by a new one at start
    QString ntfyTopic() const { return get(Settings::ntfyTopic); }
    void setNtfyTopic(const QString &value) { set(Settings::ntfyTopic, value); }
    // quiet time on
    bool quietHoursEnabled() const { return get(Settings::quietHoursEnabled); }
    void setQuietHoursEnabled(bool value) { set(Settings::quietHoursEnabled, value); }
    // start of quiet time, minutes after midnight (22:00), 0..1439
    qint64 quietStart() const { return get(Settings::quietStart); }
    void setQuietStart(qint64 value) { set(Settings::quietStart, value); }
    // end of quiet time, minutes after midnight (07:00), 0..1439
    qint64 quietEnd() const { return get(Settings::quietEnd); }
    void setQuietEnd(qint64 value) { set(Settings::quietEnd, value); }
    // send to the phone only while the user is away
    bool awayOnly() const { return get(Settings::awayOnly); }
    void setAwayOnly(bool value) { set(Settings::awayOnly, value); }
    // minutes without input after which the user counts as away; below 2 loads as 1
    qint64 awayMinutes() const { return get(Settings::awayMinutes); }
    void setAwayMinutes(qint64 value) { set(Settings::awayMinutes, value); }
    // no alert for the chat the user is looking at
    bool skipWhenLooking() const { return get(Settings::skipWhenLooking); }
    void setSkipWhenLooking(bool value) { set(Settings::skipWhenLooking, value); }
    // the user's choice to start Quelp at login
    bool startAtLoginChoice() const { return get(Settings::startAtLoginChoice); }
    void setStartAtLoginChoice(bool value) { set(Settings::startAtLoginChoice, value); }
    // virtual key code of the quick-paste hot key (49: Space)
    qint64 hotKeyCode() const { return get(Settings::hotKeyCode); }
    void setHotKeyCode(qint64 value) { set(Settings::hotKeyCode, value); }
    // modifier mask of the hot key (2048: Option, so Option-Space)
    qint64 hotKeyModifiers() const { return get(Settings::hotKeyModifiers); }
    void setHotKeyModifiers(qint64 value) { set(Settings::hotKeyModifiers, value); }
    // Paste Guard on
    bool pasteGuardEnabled() const { return get(Settings::pasteGuardEnabled); }
    void setPasteGuardEnabled(bool value) { set(Settings::pasteGuardEnabled, value); }
    // extra words that Paste Guard watches for
    QStringList customWords() const { return get(Settings::customWords); }
    void setCustomWords(const QStringList &value) { set(Settings::customWords, value); }
    // the welcome tour was finished
    bool onboardingDone() const { return get(Settings::onboardingDone); }
    void setOnboardingDone(bool value) { set(Settings::onboardingDone, value); }
    // watch the Claude and ChatGPT desktop apps
    bool desktopAlerts() const { return get(Settings::desktopAlerts); }
    void setDesktopAlerts(bool value) { set(Settings::desktopAlerts, value); }
    // 0 standard, 1 large, 2 extra large
    qint64 textSize() const { return get(Settings::textSize); }
    void setTextSize(qint64 value) { set(Settings::textSize, value); }
    // high-contrast look
    bool highContrast() const { return get(Settings::highContrast); }
    void setHighContrast(bool value) { set(Settings::highContrast, value); }
    // "iphone" or "android" (legacy push set-up)
    QString phoneType() const { return get(Settings::phoneType); }
    void setPhoneType(const QString &value) { set(Settings::phoneType, value); }
    // "safari", "chrome", "both" or "none" (welcome tour)
    QString browserChoice() const { return get(Settings::browserChoice); }
    void setBrowserChoice(const QString &value) { set(Settings::browserChoice, value); }
    // the frog look, frog sounds and the frog's first-person wording
    bool playful() const { return get(Settings::playful); }
    void setPlayful(bool value) { set(Settings::playful, value); }
    // "frog", "standard" or "none"
    QString alertSound() const { return get(Settings::alertSound); }
    void setAlertSound(const QString &value) { set(Settings::alertSound, value); }
    // show the usage count beside the frog in the tray
    bool showUsageInMenuBar() const { return get(Settings::showUsageInMenuBar); }
    void setShowUsageInMenuBar(bool value) { set(Settings::showUsageInMenuBar, value); }

signals:
    void doneAlertsChanged();
    void needsYouAlertsChanged();
    void phoneAlertsChanged();
    void ntfyTopicChanged();
    void quietHoursEnabledChanged();
    void quietStartChanged();
    void quietEndChanged();
    void awayOnlyChanged();
    void awayMinutesChanged();
    void skipWhenLookingChanged();
    void startAtLoginChoiceChanged();
    void hotKeyCodeChanged();
    void hotKeyModifiersChanged();
    void pasteGuardEnabledChanged();
    void customWordsChanged();
    void onboardingDoneChanged();
    void desktopAlertsChanged();
    void textSizeChanged();
    void highContrastChanged();
    void phoneTypeChanged();
    void browserChoiceChanged();
    void playfulChanged();
    void alertSoundChanged();
    void showUsageInMenuBarChanged();
    // Any key, after its new value is written (also for the keys that are not properties).
    void changed(const QString &key);
    // Effects of a change, emitted after the value is written.
    void hotKeyChanged();
    void pasteGuardConfigChanged();
    void usageDisplayChanged();
    // The settings file could not be read or saved, or can again (fileProblem).
    void fileProblemChanged();

private:
    void load();
    template <typename T> void loadKey(const Settings::Key<T> &key);
    void notifyProperty(QLatin1String name);
    void runEffect(Settings::Effect effect);
    // One log line per key whose stored value is not valid for it.
    void reportNotValid(QLatin1String name) const;

    QSettings &m_d;
    const PairedPhones *m_pairedPhones = nullptr;
    QVariantHash m_loaded; // the user settings as loaded and since set, by name
    mutable QSet<QString> m_reportedNotValid;
    int m_batches = 0;       // open batches
    bool m_unsynced = false; // a write of an open batch is not in the file yet
};
