#pragma once

#include "Quelp/alerts/AlertSounds.h"
#include "WimbleCore/alerts/AlertFocus.h"
#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/mood/FrogPicture.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class AlertLog;
class Notifier;
class Prefs;
class SoundOutput;

// Posts Quelp's desktop notifications: the title and body, the mascot picture while the
// playful look is on, the click target as user info, and the alert sound once the server took
// the notification, unless the user has notifications held back. The server's answer goes to the
// alert log. Main thread only.
class DesktopPoster : public QObject {
    Q_OBJECT
public:
    struct Services {
        Notifier *notifier = nullptr;
        SoundOutput *sound = nullptr;
        Prefs *prefs = nullptr;
        AlertLog *log = nullptr;
        std::function<bool()> selfTest; // identifiers of a self-test run say so
        int standardSampleMs = 8000;    // how long the standard-sound sample stays
    };
    explicit DesktopPoster(Services services, QObject *parent = nullptr);
    // Takes the picture files away with it: nothing of a run stays behind.
    ~DesktopPoster() override;

    // Posts one notification; returns its identifier. `kind` picks the sound; a quiet note is
    // shown in the list only, without sound.
    QString post(const QString &title, const QString &body, AlertFocus focus,
                 std::optional<AlertKind> kind, std::optional<FrogPicture> frog, bool quiet);
    // The sample of the desktop's standard sound, removed again after a few seconds.
    void playStandard();

    // The mascot picture's file for a notification: one file per picture in the program's
    // folder among the runtime files (pictureFiles), written on first use and reused after;
    // absent when the picture is missing or cannot be written.
    static std::optional<QString> attachment(FrogPicture picture);
    // The folder of those files, and their removal (at the end of a run).
    static QString pictureFiles();
    static void removePictureFiles();
    // Tests point the picture lookup at a folder of their own (empty: the built-in one).
    static void setPictureFolder(const QString &folder);
    // Whether a notification with this user info is shown in the list only (a quiet note).
    static bool listOnly(const QVariantMap &userInfo);

private:
    QString newIdentifier() const;
    void playSound(const AlertSounds::Sound &sound);
    void playStandardSound();

    Services m_services;
};
