#include "Quelp/alerts/DesktopPoster.h"

#include "Quelp/alerts/AlertLog.h"
#include "Quelp/alerts/AlertSounds.h"
#include "Quelp/platform/notifications/Notifier.h"
#include "Quelp/platform/sound/SoundOutput.h"
#include "Quelp/settings/Prefs.h"

#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/RoadTrace.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>
#include <sys/stat.h>

namespace {

QString &pictureFolder() {
    static QString folder;
    return folder;
}

// The pictures this process has put in place, by file, with their size: a picture goes with
// every alert, and reading it and its copy back each time is file work on the alert's road.
QHash<QString, qint64> &placedPictures() {
    static QHash<QString, qint64> placed;
    return placed;
}

// The copy is still there as it was placed (the runtime folder is the user's alone; a copy
// removed or cut short by a clean-up is placed again).
bool stillPlaced(const QString &target) {
    const auto found = placedPictures().constFind(target);
    if (found == placedPictures().constEnd())
        return false;
    struct stat status {};
    return ::stat(QFile::encodeName(target).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_size == *found;
}

// The bytes at `path`, or nothing when it cannot be read.
std::optional<QByteArray> bytesOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// `bytes` at `path`, written only when the file does not already hold them.
bool keep(const QString &path, const QByteArray &bytes) {
    if (bytesOf(path) == bytes)
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

DesktopPoster::DesktopPoster(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    Q_ASSERT(m_services.notifier && m_services.sound && m_services.prefs && m_services.log &&
             m_services.selfTest);
}

DesktopPoster::~DesktopPoster() {
    removePictureFiles();
}

QString DesktopPoster::post(const QString &title, const QString &body, AlertFocus focus,
                            std::optional<AlertKind> kind, std::optional<FrogPicture> frog,
                            bool quiet) {
    NotificationRequest request;
    request.title = title;
    request.body = body;
    std::optional<AlertSounds::Sound> sound;
    if (!quiet)
        sound = AlertSounds::sound(kind, *m_services.prefs);
    if (m_services.prefs->playful() && frog) {
        if (const auto picture = attachment(*frog))
            request.imagePath = *picture;
    }
    if (quiet)
        focus.markQuiet();
    request.userInfo = focus.values();
    request.quiet = listOnly(request.userInfo);
    request.identifier = newIdentifier();
    if (sound && sound->kind == AlertSounds::Sound::Kind::standard)
        request.soundName = AlertSounds::standardSoundName();

    RoadTrace::mark("request-made");
    QPointer<DesktopPoster> self(this);
    m_services.notifier->post(request, [self, sound](const QString &error) {
        if (!self)
            return;
        self->m_services.log->setLastDesktopDelivery(
            error.isEmpty() ? QStringLiteral("delivered") : QStringLiteral("failed: ") + error);
        // The sound goes with a notification that was shown, as the desktop would play it, and
        // stays silent like the server while the user has notifications held back.
        if (!error.isEmpty() || !sound)
            return;
        self->m_services.notifier->queryInhibited([self, sound](bool inhibited) {
            if (self && !inhibited)
                self->playSound(*sound);
        });
    });
    return request.identifier;
}

void DesktopPoster::playSound(const AlertSounds::Sound &sound) {
    if (sound.kind == AlertSounds::Sound::Kind::file)
        m_services.sound->play(sound.url);
    else
        playStandardSound();
}

// The standard sound is the sound theme's: the server plays it where it can (it was named in
// the request), else the program plays the theme's sound as the desktop would.
void DesktopPoster::playStandardSound() {
    if (!m_services.notifier->playsSounds())
        m_services.sound->playEvent(AlertSounds::standardSoundName());
}

void DesktopPoster::playStandard() {
    NotificationRequest request;
    request.identifier = m_services.selfTest() ? QStringLiteral("quelp-test-standard-sound")
                                               : QStringLiteral("standard-sound");
    request.title = QStringLiteral("Quelp");
    request.body = QStringLiteral("This is the standard alert sound.");
    request.userInfo = AlertFocus::quelp(SettingsTab::alerts).values();
    request.soundName = AlertSounds::standardSoundName();
    QPointer<DesktopPoster> self(this);
    m_services.notifier->post(request, [self](const QString &error) {
        if (self && error.isEmpty())
            self->playStandardSound();
    });
    const QString identifier = request.identifier;
    QTimer::singleShot(m_services.standardSampleMs, this, [self, identifier] {
        if (self)
            self->m_services.notifier->removeDelivered({identifier});
    });
}

bool DesktopPoster::listOnly(const QVariantMap &userInfo) {
    const QVariant quiet = userInfo.value(QStringLiteral("quelpQuiet"));
    return quiet.typeId() == QMetaType::Bool && quiet.toBool();
}

std::optional<QString> DesktopPoster::attachment(FrogPicture picture) {
    const QString name = rawValue(picture) + QStringLiteral(".png");
    if (const QString target = pictureFiles() + u'/' + name; stillPlaced(target))
        return target;
    QStringList candidates;
    if (!pictureFolder().isEmpty())
        candidates << QDir(pictureFolder()).filePath(QStringLiteral("ready/") + name)
                   << QDir(pictureFolder()).filePath(QStringLiteral("Frog/ready/") + name);
    else
        candidates << QStringLiteral(":/ready/") + name << QStringLiteral(":/Frog/ready/") + name;
    for (const QString &source : candidates) {
        const auto bytes = bytesOf(source);
        if (!bytes)
            continue;
        const QString folder = pictureFiles();
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && !QDir(folder).exists())
            return std::nullopt;
        const QString target = folder + u'/' + name;
        if (!keep(target, *bytes))
            return std::nullopt;
        placedPictures().insert(target, bytes->size());
        return target;
    }
    return std::nullopt;
}

QString DesktopPoster::pictureFiles() {
    return AppPaths::runtime() + QStringLiteral("/quelp-pictures");
}

void DesktopPoster::removePictureFiles() {
    QDir(pictureFiles()).removeRecursively();
    placedPictures().clear();
}

void DesktopPoster::setPictureFolder(const QString &folder) {
    pictureFolder() = folder;
    placedPictures().clear(); // the pictures come from elsewhere now
}

QString DesktopPoster::newIdentifier() const {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return m_services.selfTest() ? QStringLiteral("quelp-test-") + uuid : uuid;
}
