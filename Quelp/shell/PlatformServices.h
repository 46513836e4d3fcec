#pragma once

#include "Quelp/platform/accessibility/AccessibilityTree.h"
#include "Quelp/platform/appearance/DesktopAppearance.h"
#include "Quelp/platform/autostart/LoginItemService.h"
#include "Quelp/platform/desktopsettings/DesktopSettings.h"
#include "Quelp/platform/display/DisplayProbe.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/keyboard/PasteKeyTap.h"
#include "Quelp/platform/network/Network.h"
#include "Quelp/platform/notifications/Notifier.h"
#include "Quelp/platform/processes/ProcessTable.h"
#include "Quelp/platform/remotedesktop/NativeClipboard.h"
#include "Quelp/platform/remotedesktop/NativeKeys.h"
#include "Quelp/platform/safari/SafariExtensions.h"
#include "Quelp/platform/secrets/SecretService.h"
#include "Quelp/platform/session/SessionLink.h"
#include "Quelp/platform/shortcuts/DesktopShortcut.h"
#include "Quelp/platform/sound/SoundOutput.h"
#include "Quelp/platform/updates/UpdateController.h"
#include "Quelp/platform/windows/AppLauncher.h"
#include "Quelp/platform/windows/WindowSystem.h"
#include "Quelp/platform/x11/X11Connection.h"
#include "WimbleCore/session/DesktopSession.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

// The desktop as the program sees it: one instance of each platform facility, made once here
// and handed to every service that needs it (one X connection, one window layer, one process
// table, one launcher...). The Linux desktop's bundle is `linuxDesktop()`; tests make one from
// stand-ins with `fromParts`. Which implementation plays which role is decided in this file's
// source and nowhere else. Main thread only.
class PlatformServices {
public:
    // Creates the update controller for a feed and its signing key, reporting to a delegate.
    using UpdateControllers = std::function<std::unique_ptr<UpdateController>(
        const QUrl &feed, const QString &publicKey, UpdateDelegate *delegate)>;
    // The keyboard layout in use now, read afresh on every call; nullptr when unknown.
    using CurrentKeymap = std::function<std::unique_ptr<Keymap>()>;

    // Everything the bundle owns. `x11` is there only on the real desktop (the connection the
    // X11 layers share); every other member is required.
    struct Parts {
        std::unique_ptr<X11Connection> x11;
        std::unique_ptr<Notifier> notifier;
        std::unique_ptr<SoundOutput> sound; // sounds, and the output's mute and volume
        std::unique_ptr<IdleTime> idle;
        std::unique_ptr<FrontApp> frontApp;
        std::unique_ptr<WindowSystem> windows;
        std::unique_ptr<AppLauncher> launcher;
        std::unique_ptr<ProcessTable> processes;
        std::unique_ptr<AccessibilityTree> accessibility;
        std::unique_ptr<SafariExtensions> safari;
        std::unique_ptr<SecretService> secrets;
        std::unique_ptr<LoginItemService> loginItem;
        std::unique_ptr<DisplayProbe> display;
        std::unique_ptr<DesktopAppearance> appearance;    // dark, contrast, motion, compositor
        std::unique_ptr<DesktopSettings> desktopSettings; // the desktop's own settings program
        std::unique_ptr<Network> network; // HTTP(S) and the local server's WebSocket side
        UpdateControllers updateControllers;
        std::unique_ptr<KeyGrabber> keyGrabber;           // the global hot key
        std::unique_ptr<KeyInjector> keyInjector;         // the synthetic paste key
        std::unique_ptr<PasteKeyTap> pasteKeyTap;         // Paste Guard's hold on Ctrl+V
        CurrentKeymap currentKeymap;                      // may be unset: no layout known
        std::unique_ptr<DesktopShortcut> desktopShortcut; // may be unset: none offered
        std::unique_ptr<NativeKeys> nativeKeys;           // may be unset: X11 only
        std::unique_ptr<NativeClipboard> nativeClipboard; // may be unset: natives read X's
        DesktopSession desktopSession;        // X11 or Wayland, GNOME or KDE (tests: none)
        std::unique_ptr<SessionLink> session; // may be unset: nothing watches the session
    };

    // This desktop: EWMH windows and front app over one X connection, idle time from the X
    // server, GNOME Shell or the compositor,
    // freedesktop notifications, Qt sound with PulseAudio levels, /proc, AT-SPI, XDG launcher
    // and autostart, Secret Service, no Safari, the network module, and our feed updater for
    // the running version. The display probe was already asked before the application object
    // existed, so it comes in here rather than being made twice. A network given (tests: the
    // network's code itself, where the program's modules are not beside the test) serves
    // instead of the module.
    static std::unique_ptr<PlatformServices> linuxDesktop(std::unique_ptr<DisplayProbe> display,
                                                          const DesktopSession &session,
                                                          std::unique_ptr<Network> network = {});
    // The same with the session read from the environment now.
    static std::unique_ptr<PlatformServices> linuxDesktop(std::unique_ptr<DisplayProbe> display,
                                                          std::unique_ptr<Network> network = {});
    // The pieces of this desktop that are needed before the application object exists.
    static std::unique_ptr<DisplayProbe> makeDisplayProbe();
    static std::unique_ptr<SafariExtensions> makeSafari();

    // A bundle of given parts (tests: the in-memory stand-ins).
    static std::unique_ptr<PlatformServices> fromParts(Parts parts);

    ~PlatformServices();
    PlatformServices(const PlatformServices &) = delete;
    PlatformServices &operator=(const PlatformServices &) = delete;

    X11Connection *x11() const { return m_parts.x11.get(); }
    Notifier &notifier() const { return *m_parts.notifier; }
    SoundOutput &sound() const { return *m_parts.sound; }
    IdleTime &idle() const { return *m_parts.idle; }
    FrontApp &frontApp() const { return *m_parts.frontApp; }
    WindowSystem &windows() const { return *m_parts.windows; }
    AppLauncher &launcher() const { return *m_parts.launcher; }
    ProcessTable &processes() const { return *m_parts.processes; }
    AccessibilityTree &accessibility() const { return *m_parts.accessibility; }
    SafariExtensions &safari() const { return *m_parts.safari; }
    SecretService &secrets() const { return *m_parts.secrets; }
    LoginItemService &loginItem() const { return *m_parts.loginItem; }
    const DisplayProbe &display() const { return *m_parts.display; }
    DesktopAppearance &appearance() const { return *m_parts.appearance; }
    DesktopSettings &desktopSettings() const { return *m_parts.desktopSettings; }
    Network &network() const { return *m_parts.network; }
    const UpdateControllers &updateControllers() const { return m_parts.updateControllers; }
    KeyGrabber &keyGrabber() const { return *m_parts.keyGrabber; }
    SessionLink *session() const { return m_parts.session.get(); }
    KeyInjector &keyInjector() const { return *m_parts.keyInjector; }
    PasteKeyTap &pasteKeyTap() const { return *m_parts.pasteKeyTap; }
    const CurrentKeymap &currentKeymap() const { return m_parts.currentKeymap; }
    const DesktopSession &desktopSession() const { return m_parts.desktopSession; }
    DesktopShortcut *desktopShortcut() const { return m_parts.desktopShortcut.get(); }
    NativeKeys *nativeKeys() const { return m_parts.nativeKeys.get(); }
    const NativeClipboard *nativeClipboard() const { return m_parts.nativeClipboard.get(); }

private:
    explicit PlatformServices(Parts parts);

    Parts m_parts;
};
