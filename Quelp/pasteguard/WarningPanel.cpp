/*
 * Runs one warning at a time, from building the panel to carrying out the answer. The view's
 * buttons and keys, the panel's loss of the keyboard and a timer that polls the front window all
 * end in choose(), which takes the panel down before carryOut() acts. Clearing m_panel there is
 * what makes the first answer the only one. The scan result and the target are kept as members
 * because they are needed after the panel is gone.
 */
#include "Quelp/pasteguard/WarningPanel.h"

#include "Quelp/look/LookKit.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/pasteguard/WarningModel.h"
#include "Quelp/pasteguard/WarningView.h"
#include "Quelp/platform/windows/WindowSystem.h"

#include <QToolTip>
#include <algorithm>
#include <cmath>

WarningPanel::WarningPanel(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    m_watch.setInterval(watchInterval);
    connect(&m_watch, &QTimer::timeout, this, &WarningPanel::watchTick);
}

WarningPanel::~WarningPanel() {
    // show() creates the panel without a parent, so it is deleted here. The QPointer reads null if
    // the panel has already been destroyed.
    if (m_panel)
        delete m_panel.data();
}

std::chrono::milliseconds WarningPanel::now() const {
    if (m_services.clock)
        return m_services.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void WarningPanel::show(const ScanResult &result, const QString &appName, quint64 target) {
    if (m_panel) {
        // The earlier warning is replaced without an answer: its handlers see it is no longer
        // the current one.
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    auto *panel = new FloatingPanel(QSize(width, height));
    panel->setWindowTitle(WarningModel::title);
    panel->activate = m_services.activate;
    m_shownAt = now();
    m_result = result;
    m_target = target;
    const QStringList rows = WarningModel::rows(result);
    const double scale = m_services.kit->look().scale;
    // The callback carries the panel it belongs to, so that choose() can tell an answer of this
    // warning from one of a warning replaced since.
    auto content = [this, panel, rows, appName, scale]() -> QWidget * {
        return new WarningView(rows, appName, scale, [this, panel](WarningChoice choice) {
            choose(panel, choice, false);
        });
    };
    auto *root = new WBRoot(*m_services.kit, content);
    panel->setContent(root);
    panel->onResign = [this, panel] {
        if (elapsed() > WarningModel::settleTime)
            choose(panel, WarningChoice::cancel, true);
    };
    m_panel = panel;
    // The starting point for watchTick(): the window in front now is not a change, and a later
    // switch is judged against it.
    m_lastActive = m_services.windows ? m_services.windows->activeWindow() : std::nullopt;
    m_watch.start();
    setStopped(true);
    // The view fixes its own width and takes the height its texts need.
    const int wide = static_cast<int>(std::lround(width * scale));
    // At scale 1.25 the panel is 550 wide. Wrapped text may need more height at that width than
    // the size hint says, so the larger of the two is used.
    const QSize hint = root->sizeHint();
    const int high = root->hasHeightForWidth() ? root->heightForWidth(wide) : hint.height();
    panel->setFixedSize(wide, std::max(high, hint.height()));
    panel->showCentered();
}

// Another window coming forward, seen by looking at the window in front.
void WarningPanel::watchTick() {
    if (!m_panel || !m_services.windows)
        return;
    const std::optional<quint64> active = m_services.windows->activeWindow();
    if (active == m_lastActive)
        return;
    m_lastActive = active;
    const std::optional<quint64> own =
        m_panel->isVisible() ? std::optional<quint64>(m_panel->winId()) : std::nullopt;
    if (WarningModel::leftBy(active, m_target, own, elapsed()))
        choose(m_panel, WarningChoice::cancel, true);
}

void WarningPanel::choose(FloatingPanel *panel, WarningChoice choice, bool walkedAway) {
    // A panel that was answered or replaced lives on until its deferred deletion runs, and may
    // still report a choice. It no longer matches m_panel and is dropped here.
    if (!m_panel || m_panel != panel)
        return;
    m_watch.stop();
    // Cleared before hide(), because hiding can take the keyboard from the panel, and that must
    // not come back in as a second answer.
    m_panel = nullptr;
    panel->onResign = nullptr;
    panel->hide();
    // Deferred, since this can run inside a click or key handler of the panel's own content.
    panel->deleteLater();
    QToolTip::hideText();
    setStopped(false);
    carryOut(choice, walkedAway);
    emit answered(choice);
}

void WarningPanel::carryOut(WarningChoice choice, bool walkedAway) {
    switch (choice) {
    case WarningChoice::anyway:
        if (m_services.windows)
            (void)m_services.windows->activate(m_target);
        // The first check comes after 150 ms, so the waiting time starts at 150 and not at zero.
        QTimer::singleShot(anywayDelay, this, [this] { pasteWhenTargetInFront(anywayDelay); });
        break;
    case WarningChoice::redacted:
        if (m_services.paster)
            m_services.paster->paste(m_result.redactedText(), m_target);
        break;
    case WarningChoice::cancel:
        // A user who went to another window stays there.
        if (!walkedAway && m_services.windows)
            (void)m_services.windows->activate(m_target);
        break;
    }
}

// The unchanged clipboard goes only into the target, never into whatever else is in front.
void WarningPanel::pasteWhenTargetInFront(std::chrono::milliseconds waited) {
    if (!m_services.paster)
        return;
    // Without a window system there is nothing to ask, and the target is taken to be in front. An
    // unknown front window does not equal the target, so the wait goes on.
    const bool inFront = !m_services.windows || m_services.windows->activeWindow() == m_target;
    if (inFront) {
        m_services.paster->pressPasteKey();
        return;
    }
    // Tested after the look at the front window: the checks fall at 150, 200, 250 ms and so on,
    // and the one at 1500 ms can still paste.
    if (waited >= targetWait)
        return;
    const auto step = std::chrono::milliseconds(50);
    QTimer::singleShot(step, this, [this, waited, step] { pasteWhenTargetInFront(waited + step); });
}

void WarningPanel::setStopped(bool stopped) {
    if (!m_services.mood)
        return;
    m_services.mood->state().stopped = stopped;
    m_services.mood->refresh();
}
