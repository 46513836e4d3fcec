/*
 * Wires the alert centre to the rig's own members in two stages, so that the second can run again
 * alone and keep the settings and moods gathered so far.
 */
#include "tests/support/AlertCenterRig.h"

#include "tests/support/TestEnv.h"

void AlertCenterRig::buildAlertCenter() {
    settings = std::make_unique<QSettings>(TestEnv::home() + QStringLiteral("/prefs.ini"),
                                           QSettings::IniFormat);
    prefs = std::make_unique<Prefs>(*settings);
    moods = std::make_unique<MoodCenter>([this] { return now; });
    buildCenter();
}

void AlertCenterRig::buildCenter() {
    // Destroys the old centre first; otherwise make_unique below would construct the new one while
    // the old still lived.
    center.reset();
    AlertCenter::Services services;
    services.notifier = otherNotifier ? otherNotifier.get() : &notifier;
    services.sound = &sound;
    services.idle = &idle;
    services.frontApp = &front;
    services.moods = moods.get();
    services.prefs = prefs.get();
    services.usage = usageRecording;
    services.bannerChecks = bannerChecks;
    services.phone = phoneDelivery;
    services.focus = sourceFocus;
    services.legacy = legacyPush;
    // These lambdas capture the rig itself, so a later change to a field shows without a rebuild,
    // and the rig must not move.
    services.clock = [this] { return now; };
    services.legacyPushOn = [this] { return legacyOn; };
    services.selfTest = [this] { return selfTest; };
    services.phoneSuite = [this] { return phoneSuite; };
    // The process id is ignored: every process gets the same answer.
    services.processShells = [this](qint32) { return processShells; };
    services.standardSampleMs = standardSampleMs;
    center = std::make_unique<AlertCenter>(std::move(services));
}
