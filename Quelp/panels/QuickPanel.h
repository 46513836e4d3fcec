#pragma once

#include "Quelp/panels/QuickPasteModel.h"
#include "WimbleCore/instructions/Instruction.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

class FloatingPanel;
class InstructionStore;
class KeyGrabber;
class LookKit;
class Paster;
class WindowSystem;

// The quick-paste panel that the hot key opens over whatever the user is doing: the search
// over the saved instructions, or the fill-in form, in a floating panel in the middle of the
// screen. A pick hides the panel and pastes into the window that was in front when it opened.
// Main thread only.
class QuickPanel : public QObject {
    Q_OBJECT
public:
    struct Services {
        LookKit *kit = nullptr;
        const InstructionStore *store = nullptr;
        Paster *paster = nullptr;
        WindowSystem *windows = nullptr; // the window in front, and bringing it back
        KeyGrabber *grabber = nullptr;   // activation in the name of the hot key's press
        std::function<QDateTime()> clock;
    };

    static constexpr int width = 560;
    static constexpr int height = 380;
    // A loss of the keyboard this soon after showing is the window manager settling, not the
    // user leaving.
    static constexpr std::chrono::milliseconds resignGrace{500};

    static QuickPanel &shared();
    explicit QuickPanel(Services services, QObject *parent = nullptr);
    ~QuickPanel() override;

    // The hot key's action: hides the panel when it is shown, else shows the search.
    void toggle();
    // Shows the panel: the form for `fill`, or the search; `target` is the window to paste
    // into (none: the window in front now).
    void show(const std::optional<Instruction> &fill = std::nullopt,
              std::optional<quint64> target = std::nullopt);
    // Hides the panel and brings the target back while this program is still in front.
    void hide();
    // The user chose an instruction (no values) or confirmed the form (values).
    void pick(const Instruction &instruction,
              const std::optional<QHash<QString, QString>> &values = std::nullopt);

    bool visible() const;
    QuickPasteModel &model() { return m_model; }
    FloatingPanel *panel() const { return m_panel; }
    std::optional<quint64> target() const { return m_target; }

private:
    void build();
    void resigned();
    std::optional<quint64> windowInFront() const;
    bool ownWindow(quint64 window) const;

    Services m_services;
    QuickPasteModel m_model;
    FloatingPanel *m_panel = nullptr;
    std::optional<quint64> m_target;
    QDateTime m_shownAt;
};
