// The alert centre as an object: its services, dispatch, posting one notification, the phone
// hand-off, the alert records, the permission state and notification clicks. The signal
// handlers are in AlertCenterHandlers.cpp, the notices in AlertCenterNotices.cpp.
#include "Quelp/alerts/AlertCenter.h"

#include "Quelp/alerts/AlertSounds.h"
#include "Quelp/alerts/LegacyPush.h"
#include "Quelp/alerts/PhoneDelivery.h"
#include "Quelp/alerts/SourceFocus.h"
#include "Quelp/desktop/BannerChecks.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/EwmhFrontApp.h"
#include "Quelp/platform/idle/XScreenSaverIdleTime.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "Quelp/platform/sound/QtSoundOutput.h"
#include "Quelp/processes/ClaudeCodeProcesses.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/SelfTestRun.h"
#include "WimbleCore/alerts/AlertPolicy.h"
#include "WimbleCore/alerts/LastAlertNote.h"
#include "WimbleCore/base/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutexLocker>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

QMutex AlertCenter::clickLock;

namespace {

constexpr qint64 repeatWindowSeconds = 8;
constexpr int recentAlertsKept = 20;
constexpr int recentClicksKept = 10;

std::optional<QDateTime> &lastClickTime() {
    static std::optional<QDateTime> time;
    return time;
}

QString &pictureFolder() {
    static QString folder;
    return folder;
}

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

AlertCenter &AlertCenter::shared() {
    static AlertCenter *instance = [] {
        Services services;
        services.notifier = new FreedesktopNotifier();
        services.sound = new QtSoundOutput();
        services.idle = new XScreenSaverIdleTime();
        services.frontApp = new EwmhFrontApp();
        services.moods = &MoodCenter::shared();
        services.prefs = &Prefs::shared();
        services.processShells = [](qint32 pid) -> std::optional<qint64> {
            const ClaudeCodeProcesses &processes = ClaudeCodeProcesses::shared();
            const auto claude = processes.claudeProcess(pid);
            if (!claude)
                return std::nullopt;
            return processes.backgroundShells(claude->claude, claude->chain).size();
        };
        return new AlertCenter(std::move(services));
    }();
    return *instance;
}

AlertCenter::AlertCenter(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    Q_ASSERT(m_services.notifier && m_services.sound && m_services.idle && m_services.frontApp &&
             m_services.moods && m_services.prefs);
    if (!m_services.clock)
        m_services.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_services.legacyPushOn)
        m_services.legacyPushOn = [this] { return m_services.prefs->legacyNtfyPhoneAlerts(); };
    if (!m_services.selfTest)
        m_services.selfTest = [] { return SelfTestRun::active(); };
    if (!m_services.phoneSuite)
        m_services.phoneSuite = [] { return SelfTestRun::phoneSuite(); };
    if (!m_services.processShells)
        m_services.processShells = [](qint32) { return std::optional<qint64>(); };
    connect(m_services.notifier, &Notifier::clicked, this,
            [this](const QString &identifier, const QVariantMap &userInfo, const QString &) {
                notificationClicked(identifier, userInfo);
            });
}

AlertCenter::~AlertCenter() = default;

void AlertCenter::setProcessShells(std::function<std::optional<qint64>(qint32)> shells) {
    m_services.processShells = std::move(shells);
}

// ---- dispatch ----

AlertCenter::DispatchOutcome AlertCenter::dispatch(const AlertEvent &event) {
    const QDateTime at = now();
    const QString key = rawValue(event.source) + QLatin1Char('|') + rawValue(event.kind) +
                        QLatin1Char('|') + event.name;
    const auto last = m_recent.constFind(key);
    if (last != m_recent.constEnd() && last->msecsTo(at) < repeatWindowSeconds * 1000)
        return {false, m_recentPosted.value(key)};
    // The window starts before the policy is asked, so a silenced alert arms it too.
    m_recent.insert(key, at);

    const AlertRules rules = m_services.prefs->alertRules();
    const AlertDecision decision =
        AlertPolicy::decide(event.kind, rules, minuteOfDay(), idleSeconds());
    const QString title = AlertPolicy::title(event.source, event.kind, playful());
    const QString body = AlertPolicy::body(event.source, event.kind, event.name, event.detail);

    Log::line(QStringLiteral("Quelp: alert source=") + rawValue(event.source) +
              QStringLiteral(" kind=") + rawValue(event.kind) + QStringLiteral(" mac=") +
              yesNo(decision.mac) + QStringLiteral(" phone=") + yesNo(decision.phone) +
              QStringLiteral(" reason=") + decision.reason);

    const AlertFocus &focus = event.focus;
    const auto tty = focus.string(QStringLiteral("tty"));
    setLastAlert(QVariantMap{
        {QStringLiteral("source"), rawValue(event.source)},
        {QStringLiteral("kind"), rawValue(event.kind)},
        {QStringLiteral("mac"), decision.mac},
        {QStringLiteral("phone"), decision.phone},
        {QStringLiteral("reason"), decision.reason},
        {QStringLiteral("at"), iso(at)},
        {QStringLiteral("focusApp"), focus.string(QStringLiteral("bundleID")).value_or(QString())},
        {QStringLiteral("hasTTY"), tty && !tty->isEmpty()},
        {QStringLiteral("browser"), focus.string(QStringLiteral("browser")).value_or(QString())},
        {QStringLiteral("tabId"), focus.integer(QStringLiteral("tabId")).value_or(-1)},
        {QStringLiteral("windowId"), focus.integer(QStringLiteral("windowId")).value_or(-1)},
    });

    m_recentPosted.insert(key, decision.mac);
    if (decision.mac) {
        postMac(title, body, focus, event.kind,
                event.kind == AlertKind::done ? FrogPicture::success : FrogPicture::heyYou, false);
        if (m_bannerChecks)
            m_bannerChecks->checkShown(event.source, event.kind, title, event.name);
    }
    const bool phoneBlockedBySelfTest = m_services.selfTest() && !m_services.phoneSuite();
    if (decision.phone && !phoneBlockedBySelfTest) {
        sendPhone(title, body, event.kind, rawValue(event.source), event.url,
                  AlertPolicy::title(event.source, event.kind, false), body);
    }
    return {true, decision.mac};
}

QVariantList AlertCenter::shownChecks() const {
    return m_bannerChecks ? m_bannerChecks->shownChecks() : QVariantList();
}

// ---- one notification ----

QString AlertCenter::postMac(const QString &title, const QString &body, AlertFocus focus,
                             std::optional<AlertKind> kind, std::optional<FrogPicture> frog,
                             bool quiet) {
    NotificationRequest request;
    request.title = title;
    request.body = body;
    std::optional<AlertSounds::Sound> sound;
    if (!quiet)
        sound = AlertSounds::sound(kind, *m_services.prefs);
    if (playful() && frog) {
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

    QPointer<AlertCenter> self(this);
    m_services.notifier->post(request, [self, sound](const QString &error) {
        if (!self)
            return;
        self->setLastMacDelivery(error.isEmpty() ? QStringLiteral("delivered")
                                                 : QStringLiteral("failed: ") + error);
        // The sound goes with a notification that was shown, as the desktop would play it.
        if (!error.isEmpty() || !sound)
            return;
        if (sound->kind == AlertSounds::Sound::Kind::file)
            self->m_services.sound->play(sound->url);
        else if (const auto standard = AlertSounds::standardSoundFile())
            self->m_services.sound->play(*standard);
    });
    return request.identifier;
}

bool AlertCenter::listOnly(const QVariantMap &userInfo) {
    const QVariant quiet = userInfo.value(QStringLiteral("quelpQuiet"));
    return quiet.typeId() == QMetaType::Bool && quiet.toBool();
}

std::optional<QString> AlertCenter::attachment(FrogPicture picture) {
    const QString name = rawValue(picture) + QStringLiteral(".png");
    QStringList candidates;
    if (!pictureFolder().isEmpty())
        candidates << QDir(pictureFolder()).filePath(QStringLiteral("ready/") + name)
                   << QDir(pictureFolder()).filePath(QStringLiteral("Frog/ready/") + name);
    else
        candidates << QStringLiteral(":/ready/") + name << QStringLiteral(":/Frog/ready/") + name;
    for (const QString &source : candidates) {
        if (!QFile::exists(source))
            continue;
        const QString target =
            QDir(QDir::tempPath())
                .filePath(QStringLiteral("quelp-") + rawValue(picture) + QLatin1Char('-') +
                          QUuid::createUuid().toString(QUuid::WithoutBraces) +
                          QStringLiteral(".png"));
        if (!QFile::copy(source, target))
            return std::nullopt;
        return target;
    }
    return std::nullopt;
}

void AlertCenter::setPictureFolder(const QString &folder) {
    pictureFolder() = folder;
}

// ---- the phone ----

void AlertCenter::sendPhone(const QString &title, const QString &body, AlertKind kind,
                            const QString &source, const std::optional<QString> &click,
                            const std::optional<QString> &plainTitle,
                            const std::optional<QString> &plainBody) {
    const QDateTime at = now();
    const PhoneAlert alert{title, body, source, rawValue(kind), at};
    const PhoneAlert twin{plainTitle.value_or(title), plainBody.value_or(body), source,
                          rawValue(kind), at};
    if (m_phone)
        m_phone->send(alert, twin, false);
    if (m_services.legacyPushOn() && m_legacy)
        m_legacy->sendNtfy(title, body, kind, click, {});
}

// ---- records ----

void AlertCenter::setLastAlert(const QVariantMap &record) {
    m_lastAlert = record;
    if (!record.isEmpty()) {
        m_recentAlerts.prepend(record);
        while (m_recentAlerts.size() > recentAlertsKept)
            m_recentAlerts.removeLast();
    }
    updateLastAlertNote();
}

void AlertCenter::updateLastAlertNote() {
    const bool stillWorking =
        m_lastAlert.value(QStringLiteral("kind")).toString() == QStringLiteral("still_working");
    const QVariant sourceValue = m_lastAlert.value(QStringLiteral("source"));
    if (sourceValue.typeId() != QMetaType::QString)
        return;
    const auto source = alertSourceFromRaw(sourceValue.toString());
    if (!source)
        return;
    std::optional<AlertKind> kind = AlertKind::done;
    if (!stillWorking) {
        const QVariant kindValue = m_lastAlert.value(QStringLiteral("kind"));
        kind = kindValue.typeId() == QMetaType::QString ? alertKindFromRaw(kindValue.toString())
                                                        : std::nullopt;
        if (!kind)
            return;
    }
    QDateTime at =
        QDateTime::fromString(m_lastAlert.value(QStringLiteral("at")).toString(), Qt::ISODate);
    if (!at.isValid())
        at = now();
    const QString time = QLocale().toString(at.toLocalTime().time(), QLocale::ShortFormat);
    const QString browser = m_lastAlert.value(QStringLiteral("browser")).toString();
    const bool mac = m_lastAlert.value(QStringLiteral("mac")).toBool();
    const bool phone = m_lastAlert.value(QStringLiteral("phone")).toBool();
    const QString reason = stillWorking ? LastAlertNote::backgroundReason
                                        : m_lastAlert.value(QStringLiteral("reason")).toString();
    const bool phoneConnected =
        m_services.prefs->phoneAlerts() && m_phone && m_phone->hasPairedPhones();
    const QString note = LastAlertNote::text(*source, *kind, browser, time, mac, phone, reason,
                                             phoneConnected, m_services.prefs->awayMinutes());
    m_lastAlertNote = note;
    emit lastAlertNoteChanged();
}

void AlertCenter::setLastPhoneResult(const QString &text) {
    m_lastPhoneResult = text;
    emit lastPhoneResultChanged();
}

void AlertCenter::setLastMacDelivery(const QString &text) {
    m_lastMacDelivery = text;
    emit lastMacDeliveryChanged();
}

// ---- permission ----

void AlertCenter::setUp() {
    refreshPermission();
}

void AlertCenter::refreshPermission() {
    QPointer<AlertCenter> self(this);
    const bool hasOutput = m_services.sound->hasOutput();
    SoundOutput *sound = m_services.sound;
    m_services.notifier->queryServer([self, hasOutput, sound](const NotifierInfo &info) {
        if (!self)
            return;
        const bool allowed = info.serverPresent;
        const bool hidden = info.serverPresent && !info.showsBody;
        // Reading the sound server may take a moment: off the main thread.
        QThreadPool::globalInstance()->start([self, hasOutput, sound, allowed, hidden] {
            const auto problem = MacSound::outputProblem(sound->levels(), hasOutput);
            QMetaObject::invokeMethod(
                qApp,
                [self, allowed, hidden, problem] {
                    if (self)
                        self->applyPermission(allowed, hidden, problem);
                },
                Qt::QueuedConnection);
        });
    });
}

void AlertCenter::applyPermission(bool allowed, bool previewsHidden,
                                  std::optional<MacSound::Problem> problem) {
    // Allowed and previews are told on every refresh; the sound finding only when it changed.
    m_notificationsAllowed = allowed;
    emit notificationsAllowedChanged();
    m_previewsHidden = previewsHidden;
    emit previewsHiddenChanged();
    if (problem != m_soundProblem) {
        m_soundProblem = problem;
        emit soundProblemChanged();
    }
}

// ---- clicks ----

std::optional<QDateTime> AlertCenter::lastClickAt() {
    QMutexLocker lock(&clickLock);
    return lastClickTime();
}

void AlertCenter::notificationClicked(const QString &identifier, const QVariantMap &userInfo) {
    Q_UNUSED(identifier);
    {
        QMutexLocker lock(&clickLock);
        lastClickTime() = now();
    }
    const QVariantMap focus = userInfo;
    QPointer<AlertCenter> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, focus] {
            if (!self)
                return;
            self->m_services.moods->state().seen();
            self->m_services.moods->refresh();
            if (self->m_focus)
                self->m_focus->focus(focus);
        },
        Qt::QueuedConnection);
}

void AlertCenter::setLastClickResult(const QVariantMap &result) {
    m_lastClickResult = result;
    if (!result.isEmpty()) {
        m_recentClicks.prepend(result);
        while (m_recentClicks.size() > recentClicksKept)
            m_recentClicks.removeLast();
    }
    emit lastClickResultChanged();
}

// ---- small helpers ----

qint64 AlertCenter::minuteOfDay() const {
    const QTime time = now().toLocalTime().time();
    return time.hour() * 60 + time.minute();
}

double AlertCenter::idleSeconds() const {
    return m_services.idle->secondsSinceInput();
}

std::optional<QString> AlertCenter::frontmost() const {
    return m_services.frontApp->frontmostAppID();
}

bool AlertCenter::playful() const {
    return m_services.prefs->playful();
}

QString AlertCenter::newIdentifier() const {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return m_services.selfTest() ? QStringLiteral("quelp-test-") + uuid : uuid;
}

QString AlertCenter::iso(const QDateTime &time) const {
    return time.toUTC().toString(Qt::ISODate);
}
