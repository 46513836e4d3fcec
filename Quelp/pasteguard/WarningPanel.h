#pragma once

#include "Quelp/panels/FloatingPanel.h"
#include "Quelp/pasteguard/WarningChoice.h"
#include "WimbleCore/scanner/ScanResult.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class LookKit;
class MoodCenter;
class Paster;
class WindowSystem;

// The warning over a held-back paste: what the clipboard seems to include and the three answers,
// carried out in the chat window that was in front (the target). One answer per panel: a second
// click, a late loss of the keyboard or a late window switch does nothing. Walking away (the
// panel loses the keyboard, or another window comes forward) counts as "don't paste" once the
// panel has been up for more than half a second, and then leaves the user where they went.
// While the warning is up the tray frog shows its stop mood. Main thread only.
class WarningPanel : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    struct Services {
        LookKit *kit = nullptr;
        Paster *paster = nullptr;
        WindowSystem *windows = nullptr;  // the window in front, and bringing the target back
        MoodCenter *mood = nullptr;       // may be unset
        FloatingPanel::Activate activate; // in the name of the held key press; may be unset
        Clock clock;                      // unset: a steady clock
    };

    static constexpr int width = 440;
    static constexpr int height = 300;
    // How often the window in front is looked at while the warning is up.
    static constexpr std::chrono::milliseconds watchInterval{150};
    // From activating the target to the synthetic paste of "Paste anyway", and how long to wait
    // at most for the target to be in front before giving up on that paste.
    static constexpr std::chrono::milliseconds anywayDelay{150};
    static constexpr std::chrono::milliseconds targetWait{1500};

    explicit WarningPanel(Services services, QObject *parent = nullptr);
    ~WarningPanel() override;

    // Shows the warning for `result` about a paste into `appName`'s window `target`; replaces a
    // warning that is up.
    void show(const ScanResult &result, const QString &appName, quint64 target);

    bool visible() const { return m_panel != nullptr; }
    FloatingPanel *panel() const { return m_panel; }

signals:
    // The answer, once per warning, after the panel is gone.
    void answered(WarningChoice choice);

private:
    void choose(FloatingPanel *panel, WarningChoice choice, bool walkedAway);
    void carryOut(WarningChoice choice, bool walkedAway);
    void watchTick();
    void pasteWhenTargetInFront(std::chrono::milliseconds waited);
    std::chrono::milliseconds now() const;
    std::chrono::milliseconds elapsed() const { return now() - m_shownAt; }
    void setStopped(bool stopped);

    Services m_services;
    QPointer<FloatingPanel> m_panel;
    ScanResult m_result;
    quint64 m_target = 0;
    std::chrono::milliseconds m_shownAt{0};
    std::optional<quint64> m_lastActive;
    QTimer m_watch;
};
