// The notices beside the chat alerts: the quiet still-working note, the two usage notices,
// the app's own notices, the test alert and the standard-sound sample.
#include "Quelp/alerts/AlertCenter.h"

#include "Quelp/alerts/AlertSounds.h"
#include "Quelp/alerts/LegacyPush.h"
#include "Quelp/alerts/PhoneDelivery.h"
#include "Quelp/alerts/UsageRecording.h"
#include "Quelp/platform/notifications/Notifier.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/alerts/AlertPolicy.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/usage/UsageCounter.h"

#include <QPointer>
#include <QTimer>

namespace {

const QString stillWorkingKind = QStringLiteral("still_working");

} // namespace

void AlertCenter::stillWorkingNote(const QString &project, const QString &what,
                                   const AlertFocus &focus) {
    const AlertDecision decision = AlertPolicy::decide(
        AlertKind::done, m_services.prefs->alertRules(), minuteOfDay(), idleSeconds());
    Log::line(QStringLiteral("Quelp: alert source=claude_code kind=still_working mac=") +
              (decision.mac ? QStringLiteral("true") : QStringLiteral("false")) +
              QStringLiteral(" phone=false reason=") + decision.reason);
    const auto tty = focus.string(QStringLiteral("tty"));
    setLastAlert(QVariantMap{
        {QStringLiteral("source"), QStringLiteral("claude_code")},
        {QStringLiteral("kind"), stillWorkingKind},
        {QStringLiteral("mac"), decision.mac},
        {QStringLiteral("phone"), false},
        {QStringLiteral("reason"), decision.reason},
        {QStringLiteral("at"), iso(now())},
        {QStringLiteral("focusApp"), focus.string(QStringLiteral("bundleID")).value_or(QString())},
        {QStringLiteral("hasTTY"), tty && !tty->isEmpty()},
    });
    if (!decision.mac)
        return;
    const bool frog = playful();
    const QString title =
        frog ? QStringLiteral("Still going! Claude Code is busy in the background.")
             : QStringLiteral("Claude Code is still working in the background");
    const QString body = project + QStringLiteral(" \u00B7 ") + what + QStringLiteral(". ") +
                         (frog ? QStringLiteral("I'll tell you when it's done.")
                               : QStringLiteral("You'll get \u201Cfinished\u201D when it's done."));
    postMac(title, body, focus, std::nullopt, FrogPicture::thinking, true);
}

void AlertCenter::usageWarning(UsageServiceID service, const LearnedLimit &learned, int threshold,
                               const std::optional<QDateTime> &resetsAt) {
    const QString name = displayName(service);
    QString title;
    QString plainTitle;
    if (threshold < 95) {
        title = QStringLiteral("Heads up! You're getting close to where ") + name +
                QStringLiteral(" ran out before.");
        plainTitle = QStringLiteral("Getting close to where you ran out of ") + name +
                     QStringLiteral(" before");
    } else {
        title = QStringLiteral("Careful! You're almost where ") + name +
                QStringLiteral(" ran out before.");
        plainTitle =
            QStringLiteral("Almost where you ran out of ") + name + QStringLiteral(" before");
    }
    QString timePhrase;
    QString resetText;
    if (learned.scope == LimitScope::weekly) {
        timePhrase = QStringLiteral("in the last 7 days");
    } else {
        const auto timeText = [this](const QDateTime &at) {
            return m_usage ? m_usage->timeText(at) : QString();
        };
        const UsageSnapshot snapshot = m_usage ? m_usage->snapshot(service) : UsageSnapshot{};
        timePhrase = UsageCounter::sincePhrase(snapshot, timeText);
        if (resetsAt)
            resetText =
                QStringLiteral(" Resets around ") + timeText(*resetsAt) + QStringLiteral(".");
    }
    const QString body = QStringLiteral("You've sent ") + UsageCounter::messages(learned.current) +
                         QLatin1Char(' ') + timePhrase + QStringLiteral(". ") +
                         UsageCounter::learnedLine(learned, service) + QStringLiteral(".") +
                         resetText;
    usageNotice(QStringLiteral("usage_") + rawValue(service),
                QStringLiteral("usage_") + QString::number(threshold),
                playful() ? title : plainTitle, plainTitle, body, std::nullopt);
}

void AlertCenter::usageLimitReached(UsageServiceID service, const LimitObservation &observation,
                                    const std::optional<QDateTime> &resetsAt) {
    const bool weekly = observation.scope == LimitScope::weekly;
    QString countPhrase;
    QString resetText;
    if (weekly) {
        countPhrase =
            UsageCounter::messages(observation.weekCount) + QStringLiteral(" in the last 7 days");
    } else {
        const auto timeText = [this](const QDateTime &at) {
            return m_usage ? m_usage->timeText(at) : QString();
        };
        const UsageSnapshot snapshot = m_usage ? m_usage->snapshot(service) : UsageSnapshot{};
        if (resetsAt)
            resetText =
                QStringLiteral(" Resets around ") + timeText(*resetsAt) + QStringLiteral(".");
        countPhrase = UsageCounter::messages(observation.windowCount) + QLatin1Char(' ') +
                      UsageCounter::sincePhrase(snapshot, timeText);
    }
    const QString plainBody = QStringLiteral("You'd sent ") + countPhrase +
                              QStringLiteral(" on this Mac. Quelp will remember this and warn you "
                                             "before you get there next time.") +
                              resetText;
    const QString playfulBody = QStringLiteral("You'd sent ") + countPhrase +
                                QStringLiteral(" on this Mac. I'll remember, and warn you before "
                                               "you get there next time.") +
                                resetText;
    const QString title = displayName(service) + QStringLiteral(" says you've reached your ") +
                          (weekly ? QStringLiteral("weekly ") : QString()) +
                          QStringLiteral("limit");
    usageNotice(QStringLiteral("usage_") + rawValue(service), QStringLiteral("usage_limit"), title,
                std::nullopt, playful() ? playfulBody : plainBody, plainBody);
}

void AlertCenter::usageNotice(const QString &source, const QString &kind, const QString &title,
                              const std::optional<QString> &plainTitle, const QString &body,
                              const std::optional<QString> &plainBody) {
    const AlertRules rules = m_services.prefs->alertRules();
    // Quiet hours are the only rule a usage notice keeps.
    if (rules.quietHoursEnabled &&
        AlertPolicy::inQuietHours(minuteOfDay(), rules.quietStart, rules.quietEnd))
        return;
    setLastAlert(QVariantMap{
        {QStringLiteral("source"), source},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("mac"), true},
        {QStringLiteral("phone"), rules.phoneEnabled},
        {QStringLiteral("reason"), QStringLiteral("ok")},
        {QStringLiteral("at"), iso(now())},
    });
    postMac(title, body, AlertFocus::quelp(SettingsTab::usage), std::nullopt, FrogPicture::careful,
            false);
    if (rules.phoneEnabled && !rules.phoneTopic.isEmpty())
        sendPhone(title, body, AlertKind::needsYou, source, std::nullopt, plainTitle, plainBody);
}

void AlertCenter::postNotice(const QString &title, const QString &body, SettingsTab tab) {
    postMac(title, body, AlertFocus::quelp(tab), std::nullopt, std::nullopt, false);
}

void AlertCenter::postInfo(const QString &title, const QString &body) {
    postMac(title, body, AlertFocus::quelp(SettingsTab::alerts), std::nullopt, std::nullopt, false);
}

void AlertCenter::sendTest() {
    const bool frog = playful();
    const QString title = frog ? QStringLiteral("Hello from Quelp \U0001F438")
                               : QStringLiteral("Hello from Quelp \U0001F44B");
    const QString detail =
        frog ? QStringLiteral("Just checking I can reach you. Real alerts say things like "
                              "\u201CAll done! ChatGPT finished your answer.\u201D")
             : QStringLiteral("This is a test. Real alerts say things like "
                              "\u201CChatGPT has finished\u201D.");
    const QString body = AlertPolicy::body(AlertSource::chatgptWeb, AlertKind::done,
                                           QStringLiteral("Weekend trip ideas"), detail);
    postMac(title, body, AlertFocus::quelp(SettingsTab::alerts), AlertKind::done,
            FrogPicture::success, false);

    const bool legacy = m_services.legacyPushOn();
    const bool paired = m_phone && m_phone->hasPairedPhones();
    if (!paired && !legacy) {
        setLastPhoneResult(
            QStringLiteral("Sent to this Mac. Connect your phone to get alerts there too."));
        return;
    }
    QPointer<AlertCenter> self(this);
    if (m_phone) {
        m_phone->sendTest([self] {
            if (self && self->m_phone) {
                if (const auto result = self->m_phone->lastTestResult())
                    self->setLastPhoneResult(*result);
            }
        });
    }
    if (legacy && m_legacy) {
        m_legacy->sendNtfy(title, body, AlertKind::done, std::nullopt,
                           [self](const QString &outcome) {
                               if (self)
                                   self->setLastPhoneResult(outcome);
                           });
    }
}

void AlertCenter::previewSound(AlertKind kind) {
    AlertSounds::preview(kind, *m_services.sound);
}

void AlertCenter::playStandard() {
    NotificationRequest request;
    request.identifier = m_services.selfTest() ? QStringLiteral("quelp-test-standard-sound")
                                               : QStringLiteral("standard-sound");
    request.title = QStringLiteral("Quelp");
    request.body = QStringLiteral("This is the standard alert sound.");
    request.userInfo = AlertFocus::quelp(SettingsTab::alerts).values();
    request.soundName = AlertSounds::standardSoundName();
    QPointer<AlertCenter> self(this);
    m_services.notifier->post(request, [self](const QString &error) {
        if (!self || !error.isEmpty())
            return;
        if (const auto standard = AlertSounds::standardSoundFile())
            self->m_services.sound->play(*standard);
    });
    const QString identifier = request.identifier;
    QTimer::singleShot(m_services.standardSampleMs, this, [self, identifier] {
        if (self)
            self->m_services.notifier->removeDelivered({identifier});
    });
}
