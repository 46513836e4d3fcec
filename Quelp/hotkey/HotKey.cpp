/*
 * Holds one key chord by either of two routes: an X grab through the KeyGrabber, or a shortcut the
 * desktop itself keeps. registerHotKey() is the hub: it reads the chord from the settings, picks
 * the route by whether m_desktopBound is set, and leaves the outcome in m_state, from which
 * reach() and problem() answer. A press reported by the grabber or by the desktop's callback goes
 * through pressLater() to `onPress`. The constructor wires callbacks but grabs nothing, so
 * registerHotKey() has to be called after it. The static functions turn stored codes and modifiers
 * into text and need no instance.
 */
#include "Quelp/hotkey/HotKey.h"

#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/platform/processes/ProcessTable.h"
#include "Quelp/platform/shortcuts/DesktopShortcut.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/session/GnomeAccelerator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <array>
#include <utility>

namespace {

// Key names as desktops write them in shortcuts.
const QHash<qint64, QString> &keyNames() {
    // Keyed by the stored key code, as the settings keep it, not by the X keycode that
    // StoredKeyCodes::xKeycode makes of it for the grab.
    static const QHash<qint64, QString> names{
        {49, QStringLiteral("Space")},     {36, QStringLiteral("Return")},
        {48, QStringLiteral("Tab")},       {53, QStringLiteral("Esc")},
        {51, QStringLiteral("Backspace")}, {122, QStringLiteral("F1")},
        {120, QStringLiteral("F2")},       {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")},       {96, QStringLiteral("F5")},
        {97, QStringLiteral("F6")},        {98, QStringLiteral("F7")},
        {100, QStringLiteral("F8")},       {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")},      {103, QStringLiteral("F11")},
        {111, QStringLiteral("F12")},      {123, QStringLiteral("Left")},
        {124, QStringLiteral("Right")},    {126, QStringLiteral("Up")},
        {125, QStringLiteral("Down")},
    };
    return names;
}

// The shared source of describe() and spoken(), so both name the keys alike: control and option
// with code 49 give "Ctrl", "Alt", "Space", joined as "Ctrl+Alt+Space" or "Ctrl Alt Space".
QStringList parts(qint64 code, qint64 mods, const KeyboardLayout *layout) {
    QStringList words;
    if (mods & StoredKeyCodes::control)
        words << QStringLiteral("Ctrl");
    if (mods & StoredKeyCodes::option)
        words << QStringLiteral("Alt");
    if (mods & StoredKeyCodes::shift)
        words << QStringLiteral("Shift");
    if (mods & StoredKeyCodes::command)
        words << QStringLiteral("Super");
    words << HotKey::keyName(code, layout);
    return words;
}

// Programs known to hold Alt+Space on Linux desktops, by executable name.
const std::array<std::pair<const char *, const char *>, 10> &altSpaceHolders() {
    static const std::array<std::pair<const char *, const char *>, 10> holders{{
        {"openbox", "the window manager's window menu"},
        {"kwin_x11", "the window manager's window menu"},
        {"xfwm4", "the window manager's window menu"},
        {"marco", "the window manager's window menu"},
        {"metacity", "the window manager's window menu"},
        {"mutter", "the window manager's window menu"},
        {"gnome-shell", "the window manager's window menu"},
        {"krunner", "KRunner"},
        {"ulauncher", "Ulauncher"},
        {"albert", "Albert"},
    }};
    return holders;
}

// Only the programs of the user's own desktop session can hold the user's keys: another user's
// session (a login screen's shell, a second user) holds its own. A process whose owner cannot be
// read is kept, and the login sessions are compared only where both are known (programs started
// by the user's service manager belong to no login session).
bool sameSession(const std::optional<ProcessOwner> &self,
                 const std::optional<ProcessOwner> &other) {
    if (!self || !other)
        return true;
    if (self->uid != other->uid)
        return false;
    // For the same user, login session 2 against 5 is refused, while 2 against an unknown session
    // is kept.
    return !self->loginSession || !other->loginSession ||
           *self->loginSession == *other->loginSession;
}

QString executableName(const ProcessTable &processes, qint32 pid) {
    const auto arguments = processes.arguments(pid);
    if (!arguments || arguments->isEmpty())
        return {};
    // The arguments lie in one block, parted by NUL bytes. The first is the program as it was
    // started, so "/usr/bin/krunner" followed by its options comes out as "krunner".
    const QByteArray first = arguments->left(arguments->indexOf('\0'));
    return QFileInfo(QString::fromLocal8Bit(first)).fileName();
}

} // namespace

HotKey &HotKey::shared() {
    return SharedInstance<HotKey>::get();
}

// The pointers in `services` are not owned and must outlive this object, since the destructor
// still calls the desktop and the grabber. Without a grabber nothing is wired here, and
// registerHotKey() returns at once.
HotKey::HotKey(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    if (!m_services.grabber)
        return;
    if (m_services.desktop && m_services.session.wayland()) {
        m_desktopBound = m_services.desktop->bound();
        // The portal reports presses itself, and what it holds once the user answered it.
        m_services.desktop->setCallbacks(
            [this] { pressLater(); },
            [this] {
                // Read again because the user's answer may have changed what the desktop holds;
                // registerHotKey() chooses its route by this value.
                m_desktopBound = m_services.desktop->bound();
                if (!m_desktopBound)
                    m_desktopAsked = true; // declined: the X grab again, no second dialog
                registerHotKey();
                emit stateChanged();
            });
    }
    // The grabber may report from inside its event reading; the action runs later, on the
    // main queue.
    m_services.grabber->setOnPress([this](unsigned long) { pressLater(); });
}

void HotKey::pressLater() {
    // The call is tied to `this`, so Qt drops it if the object is destroyed before it runs.
    // `onPress` is tested when the call runs, not when the key goes down, so a handler set or
    // cleared in between counts.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onPress)
                onPress();
        },
        Qt::QueuedConnection);
}

HotKey::~HotKey() {
    // These callbacks capture `this`, so they are emptied while the object still exists; a later
    // report would otherwise reach a destroyed one.
    if (m_services.desktop)
        m_services.desktop->setCallbacks({}, {});
    if (m_services.grabber) {
        m_services.grabber->setOnPress({});
        m_services.grabber->ungrab();
    }
}

// A flag, not a count: one resume() ends any number of suspend() calls. m_state is left alone, so
// no stateChanged goes out while the recorder listens.
void HotKey::suspend() {
    m_suspended = true;
    if (m_services.grabber)
        m_services.grabber->ungrab();
}

void HotKey::resume() {
    if (!m_suspended)
        return;
    m_suspended = false;
    registerHotKey();
}

void HotKey::registerHotKey() {
    if (!m_services.grabber || !m_services.prefs || m_suspended)
        return;
    KeyGrabber &grabber = *m_services.grabber;
    // The old grab goes first, so a changed shortcut doesn't leave the former chord held, and the
    // desktop's route below starts with nothing grabbed.
    grabber.ungrab();
    const qint64 code = m_services.prefs->hotKeyCode();
    const qint64 mods = m_services.prefs->hotKeyModifiers();
    // A desktop that asks the user itself (the portal's dialog) is asked once at start.
    if (!desktopHoldsIt() && !m_desktopAsked && m_services.desktop &&
        m_services.session.wayland() && m_services.desktop->desktopAsks()) {
        // Set before the request, so a refusal isn't followed by another dialog on the next call.
        // With m_desktopBound still unset, control then falls through to the X grab.
        m_desktopAsked = true;
        const std::optional<QString> accelerator = storedAccelerator();
        if (accelerator && m_services.desktop->offered() && m_services.desktop->bind(*accelerator))
            m_desktopBound = accelerator;
    }
    // The desktop's own shortcut follows the stored one; grabbing as well would open and close
    // the panel on one press while an X11 app is in front.
    if (desktopHoldsIt()) {
        const std::optional<QString> accelerator = storedAccelerator();
        // m_desktopBound moves on only when the desktop accepts the change. Going from Alt+Space
        // to Ctrl+Space, a successful bind makes the two equal and the state registered; a refused
        // one leaves Alt+Space there, so they differ and the state is unavailable. A stored key
        // without an accelerator ends as unavailable too.
        if (accelerator && accelerator != m_desktopBound && m_services.desktop->bind(*accelerator))
            m_desktopBound = accelerator;
        setState(accelerator == m_desktopBound ? State::registered : State::unavailable);
        // Sent even when setState() saw no change: the state can stay registered while the
        // shortcut that listeners show is a new one.
        emit stateChanged();
        return;
    }
    const auto keycode = StoredKeyCodes::xKeycode(code);
    // A key with no place on this keyboard cannot be held; it is refused quietly.
    if (!keycode || !grabber.available()) {
        setState(State::unavailable);
        return;
    }
    switch (grabber.grab(*keycode, StoredKeyCodes::xModifiers(mods))) {
    case KeyGrabber::Result::grabbed:
        setState(State::registered);
        break;
    case KeyGrabber::Result::taken:
        Log::line(QStringLiteral("Quelp: shortcut ") + describe(code, mods, m_services.layout) +
                  QStringLiteral(" is taken by another app (") + QString::number(takenStatus) +
                  QStringLiteral(")"));
        setState(State::taken);
        break;
    case KeyGrabber::Result::unavailable:
        setState(State::unavailable);
        break;
    }
}

void HotKey::setState(State state) {
    const bool changed = m_state != state;
    // Stored before the signal, so that slots asking state(), reach() or problem() read the new
    // value.
    m_state = state;
    if (changed)
        emit stateChanged();
}

QString HotKey::shortcut() const {
    if (!m_services.prefs)
        return {};
    return describe(m_services.prefs->hotKeyCode(), m_services.prefs->hotKeyModifiers(),
                    m_services.layout);
}

// Empty without settings or when GnomeAccelerator has no form for the key; callers then have
// nothing to hand to the desktop.
std::optional<QString> HotKey::storedAccelerator() const {
    if (!m_services.prefs)
        return std::nullopt;
    return GnomeAccelerator::from(m_services.prefs->hotKeyModifiers(),
                                  keyName(m_services.prefs->hotKeyCode(), m_services.layout));
}

HotKey::Reach HotKey::reach() const {
    // A shortcut kept by the desktop isn't bound to X11 windows, so the session's route is not
    // consulted. If the desktop still holds an older chord, the state isn't registered and the
    // stored one reaches nothing.
    if (desktopHoldsIt())
        return m_state == State::registered ? Reach::everyWindow : Reach::none;
    if (m_state != State::registered)
        return Reach::none;
    switch (SessionRules::shortcutRoute(m_services.session, false)) {
    case SessionRules::ShortcutRoute::xGrab:
    case SessionRules::ShortcutRoute::desktopShortcut:
        return Reach::everyWindow;
    // An X grab under Wayland sees keys only while an X11 window has the focus; problem() turns
    // this answer into its warning.
    case SessionRules::ShortcutRoute::xGrabX11Only:
        return Reach::x11Windows;
    case SessionRules::ShortcutRoute::none:
        break;
    }
    // A session we know nothing of (a test's): the grab is all there is.
    return m_services.session.kind == DesktopSession::Kind::none ? Reach::everyWindow : Reach::none;
}

bool HotKey::desktopOffer() const {
    // A desktop that asks the user itself needs no offer of ours.
    if (!m_services.desktop || !m_services.session.wayland() || desktopHoldsIt() ||
        m_services.desktop->desktopAsks() || !storedAccelerator())
        return false;
    // The first answer is kept for the life of the object. The cheaper tests above come first, so
    // the desktop isn't asked when the offer is ruled out anyway.
    if (!m_desktopOffered)
        m_desktopOffered = m_services.desktop->offered();
    return *m_desktopOffered;
}

bool HotKey::addToDesktop() {
    const std::optional<QString> accelerator = storedAccelerator();
    if (!m_services.desktop || !accelerator || !m_services.desktop->bind(*accelerator)) {
        // Stays set until a later attempt succeeds; meanwhile problem() tells the user how to add
        // the shortcut by hand.
        m_desktopRefused = true;
        Log::line(QStringLiteral("Quelp: GNOME's keyboard settings didn't take the shortcut"));
        emit stateChanged();
        return false;
    }
    m_desktopRefused = false;
    // Has to be set before registerHotKey(), which then takes the desktop's route: it drops the X
    // grab, finds the accelerator already equal, and so marks the shortcut registered without
    // binding twice.
    m_desktopBound = accelerator;
    Log::line(QStringLiteral("Quelp: shortcut ") + shortcut() +
              QStringLiteral(" added to GNOME's keyboard shortcuts"));
    registerHotKey();
    emit stateChanged();
    return true;
}

QString HotKey::problem() const {
    // The order decides which line wins when several apply: a chord held by another app comes
    // before a desktop refusal, and both come before the offer, which may have to ask the desktop.
    if (m_state == State::taken)
        return shortcut() + QStringLiteral(" is taken by another app. Choose another shortcut in "
                                           "Settings.");
    if (m_desktopRefused)
        return QStringLiteral("GNOME's keyboard settings didn't take the shortcut. You can add it "
                              "yourself in Settings → Keyboard → Keyboard Shortcuts → Custom "
                              "Shortcuts, with the command quelp --quick-paste.");
    const bool offer = desktopOffer();
    const QString addIt = offer ? QStringLiteral(" Add it to GNOME's keyboard shortcuts to use it "
                                                 "in any app.")
                                : QString();
    if (m_state == State::registered && reach() == Reach::x11Windows)
        return QStringLiteral("On this desktop (Wayland), ") + shortcut() +
               QStringLiteral(" reaches Quelp only while an X11 app is in front.") + addIt;
    // Tests the grabber as well as the state, because a key with no place on the keyboard also
    // ends as unavailable, and there the desktop is not to blame.
    if (m_state == State::unavailable && m_services.grabber && !m_services.grabber->available())
        return QStringLiteral("This desktop doesn't let apps have a shortcut of their own.") +
               addIt;
    return {};
}

QStringList HotKey::possibleConflicts() const {
    QStringList names;
    if (!m_services.prefs || !m_services.processes)
        return names;
    // Compared for equality, not by bit: Alt+Shift+Space contains option but isn't the chord these
    // programs claim.
    if (m_services.prefs->hotKeyCode() != StoredKeyCodes::spaceKey ||
        m_services.prefs->hotKeyModifiers() != StoredKeyCodes::option)
        return names;
    const ProcessTable &processes = *m_services.processes;
    // If our own owner can't be read, sameSession() accepts every process, so the list may then
    // name programs of other sessions.
    const std::optional<ProcessOwner> self =
        processes.owner(static_cast<qint32>(QCoreApplication::applicationPid()));
    for (const ProcessRecord &process : processes.all()) {
        if (!sameSession(self, processes.owner(process.pid)))
            continue;
        const QString name = executableName(processes, process.pid);
        for (const auto &[executable, shown] : altSpaceHolders())
            if (name == QLatin1String(executable) && !names.contains(QLatin1String(shown)))
                names << QString::fromUtf8(shown);
    }
    return names;
}

QString HotKey::describe(qint64 code, qint64 mods, const KeyboardLayout *layout) {
    return parts(code, mods, layout).join(u'+');
}

QString HotKey::spoken(qint64 code, qint64 mods, const KeyboardLayout *layout) {
    return parts(code, mods, layout).join(u' ');
}

QString HotKey::keyName(qint64 code, const KeyboardLayout *layout) {
    // The table comes before the layout because some of its keys type no visible text: Space types
    // a blank, which the trim below empties, and would end up as "Key 49".
    const auto named = keyNames().find(code);
    if (named != keyNames().end())
        return *named;
    if (layout) {
        const auto text = layout->character(code);
        if (text && !text->trimmed().isEmpty())
            return text->toUpper();
    }
    return QStringLiteral("Key ") + QString::number(code);
}

// Flags without a stored counterpart, such as Qt's keypad flag, are dropped, so the mask holds
// nothing but these four bits and can be compared exactly.
qint64 HotKey::storedModifiers(Qt::KeyboardModifiers flags) {
    qint64 mask = 0;
    if (flags & Qt::MetaModifier)
        mask |= StoredKeyCodes::command;
    if (flags & Qt::AltModifier)
        mask |= StoredKeyCodes::option;
    if (flags & Qt::ControlModifier)
        mask |= StoredKeyCodes::control;
    if (flags & Qt::ShiftModifier)
        mask |= StoredKeyCodes::shift;
    return mask;
}
