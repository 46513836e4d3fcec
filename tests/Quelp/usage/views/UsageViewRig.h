#pragma once

// A usage meter over a counts file in the temporary home, on a clock the test moves, and the
// look kit's rig to show the views in.
#include "Quelp/usage/UsageMeter.h"
#include "Quelp/usage/views/UsageViewSetup.h"
#include "UsageViewData.h"
#include "tests/Quelp/look/LookRig.h"
#include "tests/support/TestEnv.h"

#include <memory>

// Empties the temporary home before the rig's settings and counts file are made in it.
struct FreshHome {
    FreshHome() { TestEnv::resetHome(); }
};

struct UsageViewRig : FreshHome, LookRig {
    UsageViewRig() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        meter = makeMeter();
    }
    ~UsageViewRig() { QLocale::setDefault(QLocale::c()); }

    std::unique_ptr<UsageMeter> makeMeter() {
        return std::make_unique<UsageMeter>(UsageMeter::Setup{
            path(), &prefs, &Settings::usageWarnings, [this] { return now; }, {}});
    }
    static QString path() { return TestEnv::home() + QStringLiteral("/support/usage-counts.json"); }

    UsageViewSetup setup() {
        UsageViewSetup made;
        made.now = [this] { return now; };
        made.zone = UsageViewData::zone();
        made.openURL = [this](const QUrl &url) { opened.append(url); };
        return made;
    }

    // The desktop asks for no animation (or lets them run again).
    void reduceMotion(bool on) {
        DesktopLook look = LookRig::compositing();
        look.reduceMotion = on;
        desktop.setLook(look);
    }

    // Teaches the meter a window limit of `typical` messages two days ago, then counts
    // `current` messages in the window open now.
    void learn(UsageServiceID service, int typical, int current) {
        const QDateTime earlier = now.addSecs(-2 * 86400);
        for (int i = 0; i < typical; ++i)
            meter->recordMessage(service, earlier.addSecs(60 * i));
        meter->recordLimitHit(service, LimitScope::window, earlier.addSecs(60 * typical));
        for (int i = current; i > 0; --i)
            meter->recordMessage(service, now.addSecs(-60 * i));
    }

    QDateTime now = UsageViewData::at(14, 0);
    std::unique_ptr<UsageMeter> meter;
    QList<QUrl> opened;
};
