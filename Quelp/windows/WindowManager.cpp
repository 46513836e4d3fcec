/*
 * Keeps one top-level window per identifier and swaps the content inside it. show() serves the
 * editor and the tour: it reuses or creates the window, replaces its content unless an unsaved
 * draft is on screen, and brings it forward. openSettings() takes its own path, because an
 * existing settings window keeps its content. A new window goes through create(), setContent(),
 * centre() and bringForward() in that order, since centring needs the content's size.
 */
#include "Quelp/windows/WindowManager.h"

#include "Quelp/look/DraftStore.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/platform/autostart/LoginItem.h"
#include "Quelp/platform/windows/WindowSystem.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QApplication>
#include <QDateTime>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// How often and how long to ask the window manager to activate a window that is not mapped yet.
constexpr int activationRetryMs = 50;
// Twenty requests 50 ms apart: the last goes out about 950 ms after the first.
constexpr int activationTries = 20;

Qt::WindowFlags windowFlags(bool resizable) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint;
    if (resizable)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The size is settled first, as the position depends on it. A 600 by 400 frame on a free area of
// 1920 by 1080 at the origin lands at 660, 340.
void centre(QWidget *window) {
    window->adjustSize();
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

WindowManager &WindowManager::shared() {
    return SharedInstance<WindowManager>::get();
}

WindowManager::WindowManager(Services services, QObject *parent)
    : QObject(parent), m_services(services) {}

// The windows have no parent, so they are deleted here. A QPointer whose window is already gone
// gives null, and deleting null does nothing.
WindowManager::~WindowManager() {
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
}

// The kit is dereferenced without a check, so Services must carry one before any window gets
// content.
WBRoot *WindowManager::inject(Builder build) const {
    return new WBRoot(*m_services.kit, std::move(build));
}

QWidget *WindowManager::window(const QString &id) const {
    return m_windows.value(id).data();
}

QWidget *WindowManager::create(const QString &id, const QString &title, bool resizable) {
    auto *window = new QWidget(nullptr, windowFlags(resizable));
    window->setObjectName(id);
    window->setWindowTitle(title);
    // Closing just hides the window, so the registry can show it again, and closing the last one
    // does not end the application.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the window to its content's size hint, so it also follows when the content grows or
    // shrinks.
    if (!resizable)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    m_windows.insert(id, window);
    return window;
}

void WindowManager::setContent(QWidget *window, Builder build) {
    QLayout *layout = window->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Later, not now: the call may come from a control inside the old content.
        if (QWidget *old = item->widget()) {
            old->hide();
            old->setParent(nullptr); // out of the window now, so lookups find the new one
            old->deleteLater();
        }
        // takeAt() hands over the layout item, which must be deleted here; that does not delete
        // the widget it held.
        delete item;
    }
    layout->addWidget(inject(std::move(build)));
}

void WindowManager::bringForward(QWidget *window) {
    window->show();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    // The window manager may refuse an application's own request; ask it the way a pager does,
    // once the window is mapped.
    askWindowManager(window, activationTries);
}

// Repeats until the window is active, hidden, destroyed or out of tries. The QPointer turns null
// if the window dies between two tries, and the timer is dropped if the manager does.
void WindowManager::askWindowManager(QPointer<QWidget> window, int triesLeft) {
    WindowSystem *windows = m_services.windows;
    if (!window || !window->isVisible() || !windows || !windows->available() || triesLeft <= 0)
        return;
    const quint64 id = window->winId();
    if (windows->activeWindow() == id)
        return;
    windows->activate(id);
    QTimer::singleShot(activationRetryMs, this,
                       [this, window, triesLeft] { askWindowManager(window, triesLeft - 1); });
}

void WindowManager::show(const QString &id, const QString &title, Builder build, bool resizable) {
    if (QWidget *existing = window(id)) {
        // All three must hold. An unsaved draft in a hidden window is cleared and its content
        // rebuilt.
        const bool keepDraft =
            m_services.drafts && m_services.drafts->unsaved(id) && existing->isVisible();
        if (!keepDraft) {
            // Cleared before the new content goes in, so a draft which that content records is not
            // wiped.
            if (m_services.drafts)
                m_services.drafts->clear(id);
            setContent(existing, std::move(build));
            existing->setWindowTitle(title);
        }
        bringForward(existing);
        return;
    }
    if (m_services.drafts)
        m_services.drafts->clear(id);
    QWidget *created = create(id, title, resizable);
    setContent(created, std::move(build));
    centre(created);
    bringForward(created);
}

void WindowManager::close(const QString &id) {
    if (QWidget *existing = window(id))
        existing->close();
}

// The tab is announced before the window is looked up. On first use the content does not exist yet
// and cannot hear the signal; a listener must already be connected.
void WindowManager::openSettings(std::optional<SettingsTab> tab) {
    if (tab)
        emit settingsTabSelected(*tab);
    if (QWidget *existing = window(settingsId)) {
        bringForward(existing);
        return;
    }
    if (!m_settings) {
        Log::line(QStringLiteral("Quelp: the settings window is not available"));
        return;
    }
    // Fixed at the content's own size: the pages' size and the toolbar above them, which
    // grows with the text size.
    QWidget *created = create(settingsId, QString(), false);
    setContent(created, m_settings);
    centre(created);
    bringForward(created);
}

// If the editor is on screen with an unsaved draft, show() drops the builder made here, and the
// instruction asked for is not loaded.
void WindowManager::openEditor(const std::optional<Instruction> &instruction) {
    if (!m_editor) {
        Log::line(QStringLiteral("Quelp: the editor is not available"));
        return;
    }
    Instruction draft;
    if (instruction) {
        draft = *instruction;
    } else {
        // A new draft gets its own id at once, and one reading of the clock serves both times, so
        // they start equal.
        draft.id = QUuid::createUuid();
        draft.createdAt = QDateTime::currentDateTimeUtc();
        draft.updatedAt = draft.createdAt;
    }
    const bool isNew = !instruction.has_value();
    const QString title = isNew ? QStringLiteral("New saved instruction")
                                : QStringLiteral("Change saved instruction");
    EditorBuilder build = m_editor;
    show(
        editorId, title,
        [this, build, draft, isNew] { return build(draft, isNew, [this] { close(editorId); }); },
        true);
}

void WindowManager::openOnboarding() {
    if (!m_onboarding) {
        Log::line(QStringLiteral("Quelp: the welcome tour is not available"));
        return;
    }
    OnboardingBuilder build = m_onboarding;
    show(
        onboardingId, QStringLiteral("Welcome to Quelp"),
        [this, build] { return build(0, [this] { finishOnboarding(); }); }, false);
}

// Runs when the tour calls its finish action; closing the window by its title bar does not come
// here. The login choice is read from the settings, so without prefs neither step happens, but the
// window still closes.
void WindowManager::finishOnboarding() {
    if (m_services.prefs) {
        if (m_services.login)
            LoginItem::set(m_services.prefs->startAtLoginChoice(), *m_services.login);
        m_services.prefs->setOnboardingDone(true);
    }
    close(onboardingId);
}

// Looks through the application's top-level widgets, not m_windows, so a window with this object
// name counts even if it was made elsewhere. A minimised window counts as visible too.
bool WindowManager::settingsVisible() const {
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->isVisible() && window->objectName() == settingsId)
            return true;
    }
    return false;
}
