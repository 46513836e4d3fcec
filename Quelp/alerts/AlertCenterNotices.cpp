// The notices beside the chat alerts: the quiet still-working note, the two usage notices,
// the app's own notices, the test alert and the standard-sound sample.
#include "Quelp/alerts/AlertCenter.h"

#include "Quelp/alerts/AlertLog.h"
#include "Quelp/alerts/AlertSounds.h"
#include "Quelp/alerts/DesktopPoster.h"
#include "Quelp/alerts/LegacyPush.h"
#include "Quelp/alerts/PhoneDelivery.h"
#include "Quelp/platform/notifications/Notifier.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/usage/UsageRecording.h"
#include "WimbleCore/alerts/AlertPolicy.h"
#include "WimbleCore/alerts/AlertStep.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/usage/UsageCounter.h"

#include <QPointer>
#include <QTimer>
#include <memory>

// Composes notices that don't come from a chat alert and sends them along three routes. The
// still-working note goes through AlertStep and apply() like a signal. The two usage notices build
// their wording and meet in usageNotice(), which checks quiet hours, records, posts and then tells
// the phone. The app's own notices and the test go straight to the poster, with no alert rules
// consulted here. Where wording has a playful and a plain form, the preference picks the one shown
// on the desktop.
void AlertCenter::stillWorkingNote(const QString &project, const QString &what,
                                   const AlertFocus &focus) {
    const AlertContext context = this->context();
    apply(AlertStep::stillWorking(project, what, focus, context), context.now);
}

void AlertCenter::usageWarning(UsageServiceID service, const LearnedLimit &learned, int threshold,
                               const std::optional<QDateTime> &resetsAt) {
    const QString name = displayName(service);
    QString title;
    QString plainTitle;
    // The threshold only selects the wording: 80 gives the "getting close" pair, 95 and above the
    // "almost" pair.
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
    // A weekly limit uses a fixed phrase and leaves the reset time out, even when resetsAt is set.
    if (learned.scope == LimitScope::weekly) {
        timePhrase = QStringLiteral("in the last 7 days");
    } else {
        // Without a usage recorder the times come out empty and the snapshot below is a default
        // one, so the notice can still be composed.
        const auto timeText = [this](const QDateTime &at) {
            return m_services.usage ? m_services.usage->timeText(at) : QString();
        };
        const UsageSnapshot snapshot =
            m_services.usage ? m_services.usage->snapshot(service) : UsageSnapshot{};
        timePhrase = UsageCounter::sincePhrase(snapshot, timeText);
        if (resetsAt)
            resetText =
                QStringLiteral(" Resets around ") + timeText(*resetsAt) + QStringLiteral(".");
    }
    // resetText brings its own leading space, so the body ends neatly at the full stop when there
    // is none.
    const QString body = QStringLiteral("You've sent ") + UsageCounter::messages(learned.current) +
                         QLatin1Char(' ') + timePhrase + QStringLiteral(". ") +
                         UsageCounter::learnedLine(learned, service) + QStringLiteral(".") +
                         resetText;
    // A threshold of 80 gives the kind "usage_80". The plain title always goes along for the
    // phone's twin; the body has one wording, so no plain version is passed.
    usageNotice(QStringLiteral("usage_") + rawValue(service),
                QStringLiteral("usage_") + QString::number(threshold),
                playful() ? title : plainTitle, plainTitle, body, std::nullopt);
}

// The mirror image of usageWarning(): here the title has one wording and the body has two, so the
// plain body goes along and the plain title is left out.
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
            return m_services.usage ? m_services.usage->timeText(at) : QString();
        };
        const UsageSnapshot snapshot =
            m_services.usage ? m_services.usage->snapshot(service) : UsageSnapshot{};
        // As in the warning, a reset time is mentioned only for the window limit and only when it
        // is known.
        if (resetsAt)
            resetText =
                QStringLiteral(" Resets around ") + timeText(*resetsAt) + QStringLiteral(".");
        countPhrase = UsageCounter::messages(observation.windowCount) + QLatin1Char(' ') +
                      UsageCounter::sincePhrase(snapshot, timeText);
    }
    const QString plainBody =
        QStringLiteral("You'd sent ") + countPhrase +
        QStringLiteral(" on this computer. Quelp will remember this and warn you "
                       "before you get there next time.") +
        resetText;
    const QString playfulBody =
        QStringLiteral("You'd sent ") + countPhrase +
        QStringLiteral(" on this computer. I'll remember, and warn you before "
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
    // During quiet hours the notice is dropped entirely: no record, no desktop post and no phone.
    // Nothing here keeps it for later.
    const AlertRules rules = m_services.prefs->alertRules();
    // Quiet hours are the only rule a usage notice keeps.
    if (rules.quietHoursEnabled &&
        AlertPolicy::inQuietHours(minuteOfDay(), rules.quietStart, rules.quietEnd))
        return;
    AlertRecord record;
    record.shape = AlertRecord::Shape::usageNotice;
    record.source = source;
    record.kind = kind;
    record.mac = true;
    record.phone = rules.phoneEnabled;
    record.reason = QStringLiteral("ok");
    record.at = now();
    // Recorded before the post, the same order that apply() keeps.
    m_log->add(record);
    // No alert kind is passed to the desktop, since a usage notice is neither a finished answer
    // nor a question. sendPhone() requires one, so needsYou is used there.
    postDesktop(title, body, AlertFocus::quelp(SettingsTab::usage), std::nullopt,
                FrogPicture::careful, false);
    if (rules.phoneEnabled && !rules.phoneTopic.isEmpty())
        sendPhone(title, body, AlertKind::needsYou, source, std::nullopt, plainTitle, plainBody);
}

// Neither checks quiet hours nor adds an alert record, and the phone is not told.
void AlertCenter::postNotice(const QString &title, const QString &body, SettingsTab tab) {
    postDesktop(title, body, AlertFocus::quelp(tab), std::nullopt, std::nullopt, false);
}

void AlertCenter::postInfo(const QString &title, const QString &body) {
    postDesktop(title, body, AlertFocus::quelp(SettingsTab::alerts), std::nullopt, std::nullopt,
                false);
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
    // Runs the sample through the same body builder with a made-up chat name, so the test looks
    // like a real alert.
    const QString body = AlertPolicy::body(AlertSource::chatgptWeb, AlertKind::done,
                                           QStringLiteral("Weekend trip ideas"), detail);
    postDesktop(title, body, AlertFocus::quelp(SettingsTab::alerts), AlertKind::done,
                FrogPicture::success, false);

    const bool legacy = m_services.legacyPushOn();
    const bool paired = m_services.phone && m_services.phone->hasPairedPhones();
    // With no paired phone and the legacy push off, no answer would ever come, so the result is
    // set right away. The desktop test has already gone out by then.
    if (!paired && !legacy) {
        setLastPhoneResult(
            QStringLiteral("Sent to this computer. Connect your phone to get alerts there too."));
        return;
    }
    // The relay test and the legacy push answer in either order. A success never hides a
    // failure of the same test: a later failure is added to an earlier one, and a later success
    // is shown only while nothing failed.
    struct TestRun {
        QStringList failures;
    };
    // Shared by both callbacks, which may run after this method has returned. Each test gets its
    // own run, so failures of an earlier test don't leak into this one.
    const auto run = std::make_shared<TestRun>();
    QPointer<AlertCenter> self(this);
    const auto report = [self, run](const QString &text, bool reached) {
        if (!self)
            return;
        // Failure A then failure B shows "A B". Failure A then a success keeps A. A success then
        // failure B shows only B, because the joined text is made of failures alone.
        if (reached) {
            if (run->failures.isEmpty())
                self->setLastPhoneResult(text);
            return;
        }
        run->failures << text;
        self->setLastPhoneResult(run->failures.join(QLatin1Char(' ')));
    };
    if (paired) {
        // The callback brings only a yes or no, so the text is fetched from the phone service;
        // without a text nothing is reported. The centre and the service are tested again because
        // the answer comes later.
        m_services.phone->sendTest([self, report](bool reached) {
            if (self && self->m_services.phone)
                if (const auto result = self->m_services.phone->lastTestResult())
                    report(*result, reached);
        });
    }
    // Takes report directly, since this callback already brings both the text and whether the
    // phone was reached.
    if (legacy && m_services.legacy)
        m_services.legacy->sendNtfy(title, body, AlertKind::done, std::nullopt, report);
}

void AlertCenter::previewSound(AlertKind kind) {
    // Dereferenced without a test: the constructor requires a sound output.
    AlertSounds::preview(kind, *m_services.sound);
}

void AlertCenter::playStandard() {
    m_poster->playStandard();
}
