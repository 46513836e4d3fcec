#pragma once

// The platform bundle made of the in-memory stand-ins, with a handle on each so that a test can
// script it and read what the services did with it. Hand `*bundle` to the composition root (or
// to a service) as the program hands the desktop's.
#include "Quelp/platform/accessibility/MemoryAccessibilityTree.h"
#include "Quelp/platform/appearance/FixedAppearance.h"
#include "Quelp/platform/autostart/MemoryLoginItem.h"
#include "Quelp/platform/desktopsettings/RecordingDesktopSettings.h"
#include "Quelp/platform/display/FakeDisplayProbe.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/keyboard/PasteKeyTap.h"
#include "Quelp/platform/notifications/RecordingNotifier.h"
#include "Quelp/platform/processes/MemoryProcessTable.h"
#include "Quelp/platform/safari/FakeSafari.h"
#include "Quelp/platform/secrets/MemorySecrets.h"
#include "Quelp/platform/sound/RecordingSoundOutput.h"
#include "Quelp/platform/updates/ScriptedUpdateController.h"
#include "Quelp/platform/windows/RecordingWindows.h"
#include "Quelp/shell/PlatformServices.h"

#include <memory>

struct StandInPlatform {
    RecordingNotifier *notifier = nullptr;
    RecordingSoundOutput *sound = nullptr;
    FixedIdleTime *idle = nullptr;
    FixedFrontApp *frontApp = nullptr;
    RecordingWindows *windows = nullptr;
    RecordingLauncher *launcher = nullptr;
    MemoryProcessTable *processes = nullptr;
    MemoryAccessibilityTree *tree = nullptr;
    FakeSafari *safari = nullptr;
    MemorySecrets *secrets = nullptr;
    MemoryLoginItem *login = nullptr;
    FixedAppearance *appearance = nullptr;
    RecordingDesktopSettings *desktopSettings = nullptr;
    FakeKeyGrabber *keyGrabber = nullptr;
    RecordingKeyInjector *keyInjector = nullptr;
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
        parts.updateControllers = [this](const QUrl &, const QString &, UpdateDelegate *) {
            ++controllersMade;
            return std::make_unique<ScriptedUpdateController>();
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
