/*
 * Shows a floating quick-paste panel, remembers the window that was in front, and turns the chosen
 * instruction into text for the paster. The panel is built on the first showing and kept; each
 * showing resets the shared model, whose signals update the view. The view calls back into pick()
 * and hide(), and a loss of focus arrives through resigned().
 */
#include "Quelp/panels/QuickPanel.h"

#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/panels/FloatingPanel.h"
#include "Quelp/panels/QuickPasteView.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/windows/WindowSystem.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/instructions/Templates.h"

#include <QApplication>
#include <QCoreApplication>

QuickPanel &QuickPanel::shared() {
    return SharedInstance<QuickPanel>::get();
}

QuickPanel::QuickPanel(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    // show() and resigned() call the clock without a check, so an unset one becomes the system
    // time here.
    if (!m_services.clock)
        m_services.clock = [] { return QDateTime::currentDateTimeUtc(); };
}

QuickPanel::~QuickPanel() {
    // Deleted in the body, while m_model, which the view inside refers to, still exists.
    delete m_panel;
}

bool QuickPanel::visible() const {
    return m_panel && m_panel->isVisible();
}

void QuickPanel::toggle() {
    if (visible())
        hide();
    else
        show();
}

bool QuickPanel::ownWindow(quint64 window) const {
    const qint64 ours = QCoreApplication::applicationPid();
    for (const ClientWindow &client : m_services.windows->clientWindows())
        if (client.id == window)
            return client.pid == ours;
    // A window missing from that list can still be ours. internalWinId() is 0 for a widget without
    // a native window and, unlike winId(), does not create one.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->internalWinId() == WId(window))
            return true;
    return false;
}

std::optional<quint64> QuickPanel::windowInFront() const {
    if (!m_services.windows)
        return std::nullopt;
    return m_services.windows->activeWindow();
}

// The target is settled before the panel appears, since the panel may be the active window
// afterwards. The model is reset before build(), so that a new view starts in the right mode.
void QuickPanel::show(const std::optional<Instruction> &fill, std::optional<quint64> target) {
    // The window to paste into; none when it is one of ours or there is none.
    const std::optional<quint64> chosen = target ? target : windowInFront();
    m_target = chosen && !ownWindow(*chosen) ? chosen : std::nullopt;
    m_model.reset(fill);
    if (!m_panel)
        build();
    m_shownAt = m_services.clock();
    m_panel->showCentered();
}

void QuickPanel::build() {
    m_panel = new FloatingPanel(QSize(width, height));
    m_panel->setWindowTitle(QStringLiteral("Quick paste"));
    const InstructionStore *store = m_services.store;
    QuickPasteModel *model = &m_model;
    // Captures copies of the pointers, not references to the locals, so the function stays valid
    // after build() returns.
    auto content = [this, store, model]() -> QWidget * {
        return new QuickPasteView(
            *model, *store,
            [this](const Instruction &instruction, std::optional<QHash<QString, QString>> values) {
                pick(instruction, values);
            },
            [this] { hide(); });
    };
    m_panel->setContent(new WBRoot(*m_services.kit, content));
    m_panel->onResign = [this] { resigned(); };
    if (KeyGrabber *grabber = m_services.grabber)
        m_panel->activate = [grabber](quint64 window) { (void)grabber->activateForPress(window); };
}

void QuickPanel::hide() {
    if (!visible())
        return;
    // Asked before hiding: once the panel is gone, the window manager picks the next window.
    const bool stillInFront = QApplication::activeWindow() != nullptr;
    m_panel->hide();
    // If the user has already moved to another program, bringing the target forward would pull
    // them away from it.
    if (stillInFront && m_target && m_services.windows)
        (void)m_services.windows->activate(*m_target);
}

void QuickPanel::resigned() {
    if (!visible())
        return;
    // A loss at exactly 500 ms is still ignored; at 501 ms the panel hides.
    const qint64 since = m_shownAt.msecsTo(m_services.clock());
    if (since > resignGrace.count())
        hide();
}

// An instruction with blanks takes two calls: the first, without values, gives each blank an empty
// value and switches to the form; the second comes from the confirmed form with the values and
// pastes.
void QuickPanel::pick(const Instruction &instruction,
                      const std::optional<QHash<QString, QString>> &values) {
    const QStringList blanks = Templates::blanks(instruction.text);
    if (!blanks.isEmpty() && !values) {
        QHash<QString, QString> empty;
        for (const QString &name : blanks)
            empty.insert(name, QString());
        m_model.setValues(empty);
        m_model.setMode(instruction);
        return;
    }
    const QString text = values ? Templates::fill(instruction.text, *values) : instruction.text;
    // The clipboard is written while the panel still has the keyboard: a desktop may ignore a
    // write from a program without focus (GNOME does, from a Wayland client).
    if (m_services.paster)
        m_services.paster->paste(text, m_target);
    // Not hide(), which would also activate the target: the paster has already been given it.
    if (m_panel)
        m_panel->hide();
}
