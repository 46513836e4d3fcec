// The alert centre as an object: its parts, the signal handlers that run the alert step and
// carry out its outcome, the phone hand-off and the permission state. The notices are in
// AlertCenterNotices.cpp.
#include "Quelp/alerts/AlertCenter.h"

#include "Quelp/alerts/AlertLog.h"
#include "Quelp/alerts/AlertSounds.h"
#include "Quelp/alerts/BannerChecks.h"
#include "Quelp/alerts/ClickRouter.h"
#include "Quelp/alerts/DesktopPoster.h"
#include "Quelp/alerts/LegacyPush.h"
#include "Quelp/alerts/PhoneDelivery.h"
#include "Quelp/alerts/SourceFocus.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/notifications/Notifier.h"
#include "Quelp/platform/processes/SnapshotProcessTable.h"
#include "Quelp/platform/sound/SoundOutput.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/usage/UsageRecording.h"
#include "WimbleCore/alerts/AlertStep.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/RoadTrace.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

// Turns incoming signals into outcomes and carries them out, leaving the decisions to AlertStep. A
// handler builds an AlertContext, passes it to an AlertStep function together with m_bookkeeping,
// and gives the result to apply(), which works through moods, counts, record, desktop and phone in
// a fixed order. The context's time is reused as the time of the moods and counts, so one signal
// has one timestamp there. Clicks, log queries and posts are passed on to the three owned parts.
// The permission state takes its own path: a server query, a worker thread, then back to the main
// thread.
QMutex &AlertCenter::clickLock = ClickRouter::clickLock;

AlertCenter &AlertCenter::shared() {
    return SharedInstance<AlertCenter>::get();
}

AlertCenter::AlertCenter(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    // Q_ASSERT works in debug builds only. These six are used without a null test from here on,
    // whereas usage, bannerChecks, phone, focus and legacy are tested before use.
    Q_ASSERT(m_services.notifier && m_services.sound && m_services.idle && m_services.frontApp &&
             m_services.moods && m_services.prefs);
    // The defaults are filled in before any part is built, because calling an empty std::function
    // throws and the parts below copy some of these functions.
    if (!m_services.clock)
        m_services.clock = [] { return QDateTime::currentDateTimeUtc(); };
    // Reads the preference at each call, so a changed setting counts from the next alert on.
    // Capturing this is fine because the function stays in this object's own m_services.
    if (!m_services.legacyPushOn)
        m_services.legacyPushOn = [this] { return m_services.prefs->legacyNtfyPhoneAlerts(); };
    if (!m_services.selfTest)
        m_services.selfTest = [] { return false; };
    if (!m_services.phoneSuite)
        m_services.phoneSuite = [] { return false; };
    // An empty optional says that no process was found, which is not the same as a count of zero.
    if (!m_services.processShells)
        m_services.processShells = [](qint32) { return std::optional<qint64>(); };

    // The log has to be built first, since the poster keeps a plain pointer to it. The header
    // declares m_log ahead of m_poster for the same reason: members are destroyed in reverse, so
    // the poster goes while its log still exists.
    m_log = std::make_unique<AlertLog>(
        AlertLog::Services{m_services.prefs, m_services.bannerChecks, m_services.clock});
    m_log->setPhoneDelivery(m_services.phone);
    m_poster = std::make_unique<DesktopPoster>(
        DesktopPoster::Services{m_services.notifier, m_services.sound, m_services.prefs,
                                m_log.get(), m_services.selfTest, m_services.standardSampleMs});
    m_clicks = std::make_unique<ClickRouter>(ClickRouter::Services{
        m_services.notifier, m_services.moods, m_services.focus, m_services.clock});
    // Signal-to-signal connections: whoever listens to the centre hears of log changes without
    // knowing AlertLog.
    connect(m_log.get(), &AlertLog::lastAlertNoteChanged, this, &AlertCenter::lastAlertNoteChanged);
    connect(m_log.get(), &AlertLog::lastDesktopDeliveryChanged, this,
            &AlertCenter::lastDesktopDeliveryChanged);
    connect(m_log.get(), &AlertLog::lastClickResultChanged, this,
            &AlertCenter::lastClickResultChanged);
}

// Defined here and not in the header, because the unique_ptr members can only delete AlertLog,
// DesktopPoster and ClickRouter where those types are complete.
AlertCenter::~AlertCenter() = default;

// The click router received its own copy of the pointer at construction, so both copies must be
// changed together. Until then a Claude Code signal is handled without a terminal target.
void AlertCenter::setSourceFocus(SourceFocus *focus) {
    m_services.focus = focus;
    m_clicks->setSourceFocus(focus);
}

// ---- the signals ----

AlertContext AlertCenter::context() const {
    AlertContext context;
    context.now = now();
    context.rules = m_services.prefs->alertRules();
    context.minuteOfDay = minuteOfDay();
    // Passes a function that reads the idle time, along with what knownUnder() returns, and not a
    // finished number. The lambda copies the idle pointer, so it doesn't depend on this centre.
    context.idleSeconds =
        IdleReading::later([idle = m_services.idle] { return idle->secondsSinceInput(); },
                           m_services.idle->knownUnder());
    context.frontmost = m_services.frontApp->frontmostAppID();
    RoadTrace::mark("front-read");
    context.playful = playful();
    // False in one case only: a self-test runs and it is not the phone suite. A normal run and the
    // phone suite both give true.
    context.phoneAllowed = !(m_services.selfTest() && !m_services.phoneSuite());
    return context;
}

void AlertCenter::handleClaudeCode(const ClaudeCodeSignal &signal) {
    // The terminal's host and the background shells come from one reading of the table.
    const SnapshotProcessTable::Hold processes(m_services.processTable);
    // The local variable hides the method of the same name, so this-> is needed to call it.
    AlertContext context = this->context();
    // Noted before the step decides anything, so a signal that leads to no alert still updates the
    // published time.
    m_lastClaudeCodeSignal = context.now;
    emit lastClaudeCodeSignalChanged();
    // With no focuser, or no target found, context.terminal stays as it was and the step runs all
    // the same.
    if (m_services.focus) {
        if (const auto target = m_services.focus->terminalTarget(signal.pid, signal.termProgram))
            context.terminal = AlertFocus::TerminalHost{target->bundleID, target->pid, target->tty};
    }
    RoadTrace::mark("terminal-found");
    // The shells are counted only for signals whose step asks for them; otherwise the context
    // keeps its default.
    if (AlertStep::wantsProcessShells(signal))
        context.processShells = m_services.processShells(signal.pid);
    apply(AlertStep::claudeCode(m_bookkeeping, signal, context), context.now);
}

void AlertCenter::handleBrowser(const BrowserEvent &event) {
    // A started message or a reached limit is only counted: no need to ask the desktop.
    AlertContext context;
    // On this short path only the time is filled in and the other fields keep their defaults. An
    // event that countsOnly() accepts must therefore not need rules, idle time or the front app in
    // AlertStep::browser.
    if (AlertStep::countsOnly(event))
        context.now = now();
    else
        context = this->context();
    apply(AlertStep::browser(m_bookkeeping, event, context), context.now);
}

void AlertCenter::handleDesktop(const DesktopObservation &observation) {
    const AlertContext context = this->context();
    apply(AlertStep::desktop(m_bookkeeping, observation, context), context.now);
}

// Without a usage recorder nothing is waiting to be saved, so done runs at once, before this
// method returns. Callers must be ready for that.
void AlertCenter::whenCountsSaved(std::function<void()> done) {
    if (m_services.usage)
        m_services.usage->whenSaved(std::move(done));
    else
        done();
}

// The parts of an outcome are independent optionals: an outcome may hold a record and no
// notification, for instance, and then only the log changes. The batch lives until the end of the
// method and so spans every step.
void AlertCenter::apply(const AlertOutcome &outcome, const QDateTime &at) {
    // The settings this writes (the usage warnings) reach the file together, after the
    // notification went out.
    const Prefs::Batch batch(m_services.prefs);
    RoadTrace::mark("step-done");
    // A count first hands its save to the disk at once: the reply waits for it.
    if (outcome.usageFirst && outcome.usage)
        applyUsage(*outcome.usage, at);
    RoadTrace::mark("counted");
    if (outcome.mood)
        applyMood(*outcome.mood, at);
    // The counterpart of the test above: usageFirst picks one of the two places, so a count is
    // applied once, either before the mood or after it.
    if (!outcome.usageFirst && outcome.usage)
        applyUsage(*outcome.usage, at);
    // The log line and the alert record come before the notification, so that what the record
    // holds is there by the time anything about the notification is heard back.
    if (outcome.record) {
        Log::line(outcome.record->logLine());
        m_log->add(*outcome.record);
    }
    if (const auto &post = outcome.notification)
        m_poster->post(post->title, post->body, post->focus, post->kind, post->picture,
                       post->quiet);
    if (const auto &check = outcome.bannerCheck; check && m_services.bannerChecks)
        m_services.bannerChecks->checkShown(check->source, check->kind, check->title, check->name);
    if (const auto &phone = outcome.phone)
        sendPhone(phone->title, phone->body, phone->kind, phone->source, phone->click,
                  phone->plainTitle, phone->plainBody);
}

// Edits the mood state in place through the reference, then refreshes once for whichever kind it
// was. A start carries a limit, while the other two carry whether the user was looking.
void AlertCenter::applyMood(const MoodChange &change, const QDateTime &at) {
    FrogMoods &moods = m_services.moods->state();
    switch (change.kind) {
    case MoodChange::Kind::started:
        moods.started(change.key, change.name, at, change.limit);
        break;
    case MoodChange::Kind::done:
        moods.done(change.key, change.name, change.looking, at);
        break;
    case MoodChange::Kind::needsYou:
        moods.needsYou(change.key, change.name, change.looking, at);
        break;
    }
    m_services.moods->refresh();
}

// Counts are dropped when there is no recorder. A kind other than message is recorded as a limit
// hit, and only that branch uses the scope.
void AlertCenter::applyUsage(const UsageCount &count, const QDateTime &at) {
    if (!m_services.usage)
        return;
    if (count.kind == UsageCount::Kind::message)
        m_services.usage->recordMessage(count.service, at);
    else
        m_services.usage->recordLimitHit(count.service, count.scope, at);
}

// ---- the phone ----

void AlertCenter::sendPhone(const QString &title, const QString &body, AlertKind kind,
                            const QString &source, const std::optional<QString> &click,
                            const std::optional<QString> &plainTitle,
                            const std::optional<QString> &plainBody) {
    const QDateTime at = now();
    const PhoneAlert alert{title, body, source, rawValue(kind), at};
    // The twin carries the plain wording, with a fallback for each field. A usage warning gives a
    // plain title but no plain body, so its twin has the plain title over the same body; a reached
    // limit does the reverse. Both alerts share one timestamp.
    const PhoneAlert twin{plainTitle.value_or(title), plainBody.value_or(body), source,
                          rawValue(kind), at};
    if (m_services.phone)
        m_services.phone->send(alert, twin, false);
    // The legacy push goes out in addition to the paired phones, and with the wording as given,
    // not the plain twin. Whether the phone should be told at all is for the callers to decide.
    if (m_services.legacyPushOn() && m_services.legacy)
        m_services.legacy->sendNtfy(title, body, kind, click, {});
}

// Emits even when the text is the same as before, so a repeated test with the same answer is still
// announced.
void AlertCenter::setLastPhoneResult(const QString &text) {
    m_lastPhoneResult = text;
    emit lastPhoneResultChanged();
}

// ---- the alert log, the poster and the click router ----

QString AlertCenter::postDesktop(const QString &title, const QString &body, AlertFocus focus,
                                 std::optional<AlertKind> kind, std::optional<FrogPicture> frog,
                                 bool quiet) {
    return m_poster->post(title, body, std::move(focus), kind, frog, quiet);
}

std::optional<QString> AlertCenter::attachment(FrogPicture picture) {
    return DesktopPoster::attachment(picture);
}

void AlertCenter::setPictureFolder(const QString &folder) {
    DesktopPoster::setPictureFolder(folder);
}

bool AlertCenter::listOnly(const QVariantMap &userInfo) {
    return DesktopPoster::listOnly(userInfo);
}

void AlertCenter::notificationClicked(const QString &identifier, const QVariantMap &userInfo) {
    m_clicks->clicked(identifier, userInfo);
}

std::optional<QDateTime> AlertCenter::lastClickAt() {
    return ClickRouter::lastClickAt();
}

void AlertCenter::setLastClickResult(const QVariantMap &result) {
    m_log->setLastClickResult(result);
}

std::optional<QString> AlertCenter::lastAlertNote() const {
    return m_log->lastAlertNote();
}
QVariantMap AlertCenter::lastClickResult() const {
    return m_log->lastClickResult();
}
QVariantMap AlertCenter::lastAlert() const {
    return m_log->lastAlert();
}
QVariantList AlertCenter::recentAlerts() const {
    return m_log->recentAlerts();
}
QString AlertCenter::lastDesktopDelivery() const {
    return m_log->lastDesktopDelivery();
}
QVariantList AlertCenter::shownChecks() const {
    return m_log->shownChecks();
}
QVariantList AlertCenter::recentClicks() const {
    return m_log->recentClicks();
}

// ---- permission ----

void AlertCenter::setUp() {
    refreshPermission();
}

void AlertCenter::refreshPermission() {
    // The answers arrive later, when the centre may be gone; the QPointer turns null in that case.
    QPointer<AlertCenter> self(this);
    // Read here, on the calling thread, so that the worker below gets a finished value.
    const bool hasOutput = m_services.sound->hasOutput();
    SoundOutput *sound = m_services.sound;
    m_services.notifier->queryServer([self, hasOutput, sound](const NotifierInfo &info) {
        if (!self)
            return;
        const bool allowed = info.serverPresent;
        // Previews count as hidden only when a server is there to hide them. No server gives
        // allowed false and hidden false; a server that shows no body gives true for both.
        const bool hidden = info.serverPresent && !info.showsBody;
        // Reading the sound server may take a moment: off the main thread.
        QThreadPool::globalInstance()->start([self, hasOutput, sound, allowed, hidden] {
            const auto problem = SoundProblems::outputProblem(sound->levels(), hasOutput);
            // Goes back to the thread of qApp, the main thread, where self is tested again because
            // the centre may have been destroyed meanwhile. The members are thus written on that
            // thread only. When two refreshes overlap, the answer that arrives last stays.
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
                                  std::optional<SoundProblems::Problem> problem) {
    // Allowed and previews are told on every refresh; the sound finding only when it changed.
    m_notificationsAllowed = allowed;
    emit notificationsAllowedChanged();
    m_previewsHidden = previewsHidden;
    emit previewsHiddenChanged();
    // Compares optionals: none against none is no change, while a problem that has cleared differs
    // from the stored one and is announced.
    if (problem != m_soundProblem) {
        m_soundProblem = problem;
        emit soundProblemChanged();
    }
}

// ---- small helpers ----

qint64 AlertCenter::minuteOfDay() const {
    // Converted to local time because the default clock gives UTC and quiet hours follow the wall
    // clock. 22:30 gives 22 * 60 + 30 = 1350; the range is 0 to 1439.
    const QTime time = now().toLocalTime().time();
    return time.hour() * 60 + time.minute();
}

bool AlertCenter::playful() const {
    return m_services.prefs->playful();
}
