#pragma once

// The real alert centre over stand-ins, for tests that need one: settings in a file of the test
// home, a mood centre and the alert centre on a clock the test moves, a recording notifier and
// sound output, a fixed idle time and front application. A fixture derives from it next to
// ::testing::Test, sets `now` and the knobs, calls buildAlertCenter() in SetUp, and keeps its
// own fakes (phone, usage meter, focuser...) itself.
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/notifications/FakeNotifier.h"
#include "Quelp/platform/sound/FakeSoundOutput.h"
#include "Quelp/settings/Prefs.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSettings>
#include <memory>
#include <optional>

class BannerChecks;
class LegacyPush;
class PhoneDelivery;
class SourceFocus;
class UsageRecording;

class AlertCenterRig {
public:
    // Handy for the tests: one hook call as the local server hands it on.
    void claudeCode(AlertKind kind, const QJsonObject &payload, qint32 pid = 0,
                    const QString &termProgram = {}) {
        center->handleClaudeCode(
            ClaudeCodeSignal{kind, ClaudeCodeHook::fromJson(payload), pid, termProgram});
    }

    // Makes the settings (TestEnv::home()/prefs.ini), the preferences, the mood centre and the
    // alert centre; the home folder is the caller's to reset first.
    void buildAlertCenter();
    // Builds the alert centre again over the same settings and mood centre, e.g. after a
    // collaborator was set.
    void buildCenter();

    // What the clocks of the mood centre and the alert centre say.
    QDateTime now;
    // Read each time the alert centre asks.
    bool legacyOn = false;
    bool selfTest = false;
    bool phoneSuite = false;
    std::optional<qint64> processShells;
    // Read once, when the alert centre is built.
    int standardSampleMs = AlertCenter::Services{}.standardSampleMs;
    // Collaborators handed to the alert centre when it is built; each may stay unset.
    UsageRecording *usageRecording = nullptr;
    BannerChecks *bannerChecks = nullptr;
    PhoneDelivery *phoneDelivery = nullptr;
    SourceFocus *sourceFocus = nullptr;
    LegacyPush *legacyPush = nullptr;
    // Set to post through another notifier (e.g. the desktop's own) instead of `notifier`.
    std::unique_ptr<Notifier> otherNotifier;

    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<MoodCenter> moods;
    FakeNotifier notifier;
    FakeSoundOutput sound;
    FakeIdleTime idle{0};
    FakeFrontApp front;
    std::unique_ptr<AlertCenter> center;
};
