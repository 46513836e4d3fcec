#pragma once

#include "WimbleCore/alerts/AlertRules.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class PairedPhones;

// The user's settings: 24 published values over the program's settings domain (QSettings, an INI
// file under $XDG_CONFIG_HOME/Quelp). Each is a getter, a setter and a change signal; every
// assignment (also of the value already set) writes the value back at once and then runs its
// effect, published as a signal that the owning service connects to in the composition root:
// hotKeyChanged (register the hot key again), pasteGuardConfigChanged (broadcast the add-on
// configuration), usageDisplayChanged (redraw the tray's usage count).
// Defaults answer reads of absent keys without being written; loading runs no effect.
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
    // The one instance over the program's settings domain, loaded on first use (main thread).
    static Prefs &shared();
    // The program's settings domain, also for the keys Prefs does not own (lastRunningAt,
    // legacyNtfyPhoneAlerts, the migration markers, ...). Usable before `shared` exists.
    static QSettings &store();
    // A list of texts as the settings file keeps it: a list of one word reads back as a single
    // text, so a text reads as a one-word list; an empty text or any other type as the empty list.
    static QStringList textList(const QVariant &value);
    // The file behind `store`.
    static QString settingsPath();
    // The defaults registered for the 24 settings.
    static const QVariantMap &registeredDefaults();

    // Loads every setting from `store` (tests build their own over a settings file).
    explicit Prefs(QSettings &store, QObject *parent = nullptr);

    // The alert settings as one value, built afresh on every read.
    AlertRules alertRules() const;
    // Who knows whether a phone is paired (the phone connections); unset counts as none.
    void setPairedPhones(const PairedPhones *phones);

    // alert when an answer is finished
    bool doneAlerts() const { return doneAlerts_; }
    void setDoneAlerts(bool value);
    // alert when the AI waits for the user
    bool needsYouAlerts() const { return needsYouAlerts_; }
    void setNeedsYouAlerts(bool value);
    // also send alerts to the phone
    bool phoneAlerts() const { return phoneAlerts_; }
    void setPhoneAlerts(bool value);
    // topic of the legacy public push channel; a blank one is replaced by a new one at start
    QString ntfyTopic() const { return ntfyTopic_; }
    void setNtfyTopic(const QString &value);
    // quiet time on
    bool quietHoursEnabled() const { return quietHoursEnabled_; }
    void setQuietHoursEnabled(bool value);
    // start of quiet time, minutes after midnight (22:00); not range-checked
    qint64 quietStart() const { return quietStart_; }
    void setQuietStart(qint64 value);
    // end of quiet time, minutes after midnight (07:00); not range-checked
    qint64 quietEnd() const { return quietEnd_; }
    void setQuietEnd(qint64 value);
    // send to the phone only while the user is away
    bool awayOnly() const { return awayOnly_; }
    void setAwayOnly(bool value);
    // minutes without input after which the user counts as away; below 2 loads as 1
    qint64 awayMinutes() const { return awayMinutes_; }
    void setAwayMinutes(qint64 value);
    // no alert for the chat the user is looking at
    bool skipWhenLooking() const { return skipWhenLooking_; }
    void setSkipWhenLooking(bool value);
    // the user's choice to start Quelp at login
    bool startAtLoginChoice() const { return startAtLoginChoice_; }
    void setStartAtLoginChoice(bool value);
    // virtual key code of the quick-paste hot key (49: Space)
    qint64 hotKeyCode() const { return hotKeyCode_; }
    void setHotKeyCode(qint64 value);
    // modifier mask of the hot key (2048: Option, so Option-Space)
    qint64 hotKeyModifiers() const { return hotKeyModifiers_; }
    void setHotKeyModifiers(qint64 value);
    // Paste Guard on
    bool pasteGuardEnabled() const { return pasteGuardEnabled_; }
    void setPasteGuardEnabled(bool value);
    // extra words that Paste Guard watches for
    QStringList customWords() const { return customWords_; }
    void setCustomWords(const QStringList &value);
    // the welcome tour was finished
    bool onboardingDone() const { return onboardingDone_; }
    void setOnboardingDone(bool value);
    // watch the Claude and ChatGPT desktop apps
    bool desktopAlerts() const { return desktopAlerts_; }
    void setDesktopAlerts(bool value);
    // 0 standard, 1 large, 2 extra large; not range-checked
    qint64 textSize() const { return textSize_; }
    void setTextSize(qint64 value);
    // high-contrast look
    bool highContrast() const { return highContrast_; }
    void setHighContrast(bool value);
    // "iphone" or "android" (legacy push set-up)
    QString phoneType() const { return phoneType_; }
    void setPhoneType(const QString &value);
    // "safari", "chrome", "both" or "none" (welcome tour)
    QString browserChoice() const { return browserChoice_; }
    void setBrowserChoice(const QString &value);
    // the frog look, frog sounds and the frog's first-person wording
    bool playful() const { return playful_; }
    void setPlayful(bool value);
    // "frog", "standard" or "none"
    QString alertSound() const { return alertSound_; }
    void setAlertSound(const QString &value);
    // show the usage count beside the frog in the tray
    bool showUsageInMenuBar() const { return showUsageInMenuBar_; }
    void setShowUsageInMenuBar(bool value);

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
    // Effects of a change, emitted after the value is written.
    void hotKeyChanged();
    void pasteGuardConfigChanged();
    void usageDisplayChanged();

private:
    void load();
    QVariant read(const QString &key) const;
    bool readBool(const QString &key) const;
    qint64 readInt(const QString &key) const;
    QString readString(const QString &key, const QString &fallback) const;
    QStringList readStringList(const QString &key) const;
    void write(const QString &key, const QVariant &value);

    QSettings &d_;
    const PairedPhones *pairedPhones_ = nullptr;
    bool doneAlerts_ = true;
    bool needsYouAlerts_ = true;
    bool phoneAlerts_ = false;
    QString ntfyTopic_ = QString();
    bool quietHoursEnabled_ = false;
    qint64 quietStart_ = 1320;
    qint64 quietEnd_ = 420;
    bool awayOnly_ = true;
    qint64 awayMinutes_ = 2;
    bool skipWhenLooking_ = false;
    bool startAtLoginChoice_ = true;
    qint64 hotKeyCode_ = 49;
    qint64 hotKeyModifiers_ = 2048;
    bool pasteGuardEnabled_ = true;
    QStringList customWords_ = QStringList();
    bool onboardingDone_ = false;
    bool desktopAlerts_ = true;
    qint64 textSize_ = 0;
    bool highContrast_ = false;
    QString phoneType_ = QString();
    QString browserChoice_ = QString();
    bool playful_ = true;
    QString alertSound_ = QStringLiteral("frog");
    bool showUsageInMenuBar_ = true;
};
