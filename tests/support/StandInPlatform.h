#pragma once

// The platform bundle made of the in-memory stand-ins, with a handle on each so that a test can
// script it and read what the services did with it. Hand `*bundle` to the composition root (or
// to a service) as the program hands the desktop's.
#include "Quelp/platform/accessibility/FakeAccessibilityTree.h"
#include "Quelp/platform/appearance/FakeAppearance.h"
#include "Quelp/platform/autostart/FakeLoginItem.h"
#include "Quelp/platform/desktopsettings/FakeDesktopSettings.h"
#include "Quelp/platform/display/FakeDisplayProbe.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/keyboard/PasteKeyTap.h"
#include "Quelp/platform/network/backend/QtNetworkBackend.h"
#include "Quelp/platform/notifications/FakeNotifier.h"
#include "Quelp/platform/processes/FakeProcessTable.h"
#include "Quelp/platform/safari/FakeSafari.h"
#include "Quelp/platform/secrets/FakeSecrets.h"
#include "Quelp/platform/sound/FakeSoundOutput.h"
#include "Quelp/platform/updates/FakeUpdateController.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "Quelp/shell/PlatformServices.h"

#include <memory>

struct StandInPlatform {
    FakeNotifier *notifier = nullptr;
    FakeSoundOutput *sound = nullptr;
    FakeIdleTime *idle = nullptr;
    FakeFrontApp *frontApp = nullptr;
    FakeWindows *windows = nullptr;
    FakeLauncher *launcher = nullptr;
    FakeProcessTable *processes = nullptr;
    FakeAccessibilityTree *tree = nullptr;
    FakeSafari *safari = nullptr;
    FakeSecrets *secrets = nullptr;
    FakeLoginItem *login = nullptr;
    FakeAppearance *appearance = nullptr;
    FakeDesktopSettings *desktopSettings = nullptr;
    FakeKeyGrabber *keyGrabber = nullptr;
    FakeKeyInjector *keyInjector = nullptr;
    FakePasteKeyTap *pasteKeyTap = nullptr;
    int controllersMade = 0;
    std::unique_ptr<PlatformServices> bundle;

    StandInPlatform() {
        PlatformServices::Parts parts;
        parts.notifier = own(notifier);
        parts.sound = own(sound);
        parts.idle = own(idle);
        parts.frontApp = own(frontApp);
        parts.windows = own(windows);
        parts.launcher = own(launcher);
        parts.processes = own(processes);
        parts.accessibility = own(tree);
        parts.safari = own(safari);
        parts.secrets = own(secrets);
        parts.loginItem = own(login);
        parts.appearance = own(appearance);
        parts.desktopSettings = own(desktopSettings);
        parts.keyGrabber = own(keyGrabber);
        parts.keyInjector = own(keyInjector);
        parts.pasteKeyTap = own(pasteKeyTap);
        // As under the offscreen platform.
        parts.display = std::make_unique<FakeDisplayProbe>(false);
        // The real network: tests meet real peers on loopback.
        parts.network = std::make_unique<QtNetworkBackend>();
        parts.updateControllers = [this](const QUrl &, const QString &, UpdateDelegate *) {
            ++controllersMade;
            return std::make_unique<FakeUpdateController>();
        };
        bundle = PlatformServices::fromParts(std::move(parts));
    }
    // The update controllers count into this object.
    StandInPlatform(const StandInPlatform &) = delete;
    StandInPlatform &operator=(const StandInPlatform &) = delete;

    template <class T> static std::unique_ptr<T> own(T *&handle) {
        auto made = std::make_unique<T>();
        handle = made.get();
        return made;
    }
};
