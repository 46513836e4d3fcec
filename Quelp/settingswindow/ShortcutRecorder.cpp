/*
 * Records a new shortcut by filtering the events of the button's window. start() installs the
 * filter and suspends the global shortcut; each press then goes through storedCode() and decide(),
 * and keyPressed() carries out the answer. stop() undoes what start() did, and every way out of
 * recording leads through it: a second click, Escape, a stored shortcut, lost focus, hiding and
 * destruction. The label is drawn from m_recording and the stored settings, so both change before
 * showShortcut() runs.
 */
#include "Quelp/settingswindow/ShortcutRecorder.h"

#include "Quelp/hotkey/HotKey.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/settings/Prefs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {
// In the numbering of the stored key codes, since decide() compares a press's code with it.
constexpr qint64 escapeKey = 53;
} // namespace

ShortcutRecorder::Decision ShortcutRecorder::decide(std::optional<qint64> code, qint64 modifiers,
                                                    bool modifierKey) {
    // Comes first so that holding Ctrl on the way to Ctrl+K does not beep.
    if (modifierKey)
        return Decision::ignore;
    // Checked before the modifiers, so Ctrl+Escape also stops and cannot be recorded.
    if (code == escapeKey)
        return Decision::stop;
    const qint64 held = modifiers & (StoredKeyCodes::command | StoredKeyCodes::option |
                                     StoredKeyCodes::control | StoredKeyCodes::shift);
    // Shift+K beeps, while Ctrl+Shift+K passes: its mask is more than Shift alone.
    if (held == 0 || held == StoredKeyCodes::shift || !code)
        return Decision::beep;
    return Decision::store;
}

std::optional<qint64> ShortcutRecorder::storedCode(const QKeyEvent &event) {
    if (event.nativeScanCode() != 0)
        return StoredKeyCodes::fromXKeycode(event.nativeScanCode());
    if (event.key() == Qt::Key_Escape)
        return escapeKey;
    return std::nullopt;
}

bool ShortcutRecorder::isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

ShortcutRecorder::ShortcutRecorder(Services services, QWidget *parent)
    : QPushButton(parent), m_services(std::move(services)) {
    // Filled in once here, so keyPressed() can call it without a check.
    if (!m_services.beep)
        m_services.beep = [] { QApplication::beep(); };
    fitBothTitles();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleDescription(QStringLiteral("Click, then press the keys you want to use"));
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_recording)
            stop();
        else
            start();
    });
    connect(&m_services.prefs, &Prefs::hotKeyChanged, this, &ShortcutRecorder::showShortcut);
    showShortcut();
}

// Without this, a button destroyed while recording would leave the global shortcut suspended.
// Prefs and HotKey must still exist then, as stop() uses both.
ShortcutRecorder::~ShortcutRecorder() {
    stop();
}

void ShortcutRecorder::start() {
    // A repeated start must not suspend the shortcut or install the filter again.
    if (m_recording)
        return;
    QWindow *listening = window()->windowHandle();
    if (!listening)
        return; // not on screen: nothing could be pressed
    m_recording = true;
    m_listening = listening;
    m_listening->installEventFilter(this);
    if (m_services.hotKey)
        m_services.hotKey->suspend();
    showShortcut();
}

void ShortcutRecorder::stop() {
    if (!m_recording)
        return;
    // Cleared first, so a further stop() does nothing and showShortcut() below draws the shortcut
    // instead of the request.
    m_recording = false;
    // The pointer is null if the window has gone in the meantime.
    if (m_listening)
        m_listening->removeEventFilter(this);
    m_listening.clear();
    if (m_services.hotKey)
        m_services.hotKey->resume();
    showShortcut();
}

bool ShortcutRecorder::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_listening)
        return QPushButton::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        keyPressed(*static_cast<QKeyEvent *>(event));
        return true; // a recorded press never reaches the window
    case QEvent::KeyRelease:
        return true;
    case QEvent::FocusOut:
        // The user went elsewhere: the shortcut must not stay let go behind their back.
        stop();
        return false;
    default:
        return false;
    }
}

void ShortcutRecorder::keyPressed(const QKeyEvent &event) {
    const qint64 modifiers = HotKey::storedModifiers(event.modifiers());
    const std::optional<qint64> code = storedCode(event);
    switch (decide(code, modifiers, isModifierKey(event.key()))) {
    case Decision::ignore:
        return;
    case Decision::stop:
        stop();
        return;
    case Decision::beep:
        m_services.beep();
        return;
    case Decision::store:
        // m_recording is still true here, so a hotKeyChanged from either setter redraws only the
        // request; stop() then shows the finished pair. The code is present, because decide()
        // answers store only with one.
        m_services.prefs.setHotKeyModifiers(modifiers);
        m_services.prefs.setHotKeyCode(*code);
        stop();
        return;
    }
}

// Wide enough for the request as well as the shortcut, so that the row does not jump (or cut
// the request short) when recording starts.
void ShortcutRecorder::fitBothTitles() {
    // One font height is added as room around the words.
    const int request =
        fontMetrics().horizontalAdvance(QStringLiteral("Press your new shortcut…")) +
        fontMetrics().height();
    // minimumWidth is this class's constant of 150, not the widget's current minimum, so a smaller
    // font can narrow the button again. A request 170 wide in a font 18 high gives 188; one adding
    // up to 140 gives 150.
    setMinimumWidth(std::max(minimumWidth, request));
}

bool ShortcutRecorder::event(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        fitBothTitles();
    return QPushButton::event(event);
}

void ShortcutRecorder::hideEvent(QHideEvent *event) {
    stop();
    QPushButton::hideEvent(event);
}

void ShortcutRecorder::showShortcut() {
    if (m_recording) {
        setText(QStringLiteral("Press your new shortcut…"));
        setAccessibleName(QStringLiteral("Press your new shortcut"));
        return;
    }
    const qint64 code = m_services.prefs.hotKeyCode();
    const qint64 modifiers = m_services.prefs.hotKeyModifiers();
    setText(HotKey::describe(code, modifiers, m_services.layout));
    setAccessibleName(QStringLiteral("Keyboard shortcut: ") +
                      HotKey::spoken(code, modifiers, m_services.layout));
}
