#pragma once

#include "Quelp/platform/frontapp/FrontApp.h"
#include "WimbleCore/instructions/Instruction.h"

#include <optional>

class MenuBarItem;

// Where a saved instruction picked in the popover goes: pasted into the application that was
// in front before the popover opened, or, when it has blanks, into the quick panel's fill-in
// form. The quick-paste part provides the real one; ClipboardPaster stands in until then.
class InstructionPaster {
public:
    virtual ~InstructionPaster() = default;
    virtual void paste(const Instruction &instruction,
                       const std::optional<FrontAppInfo> &target) = 0;
    virtual void fillIn(const Instruction &instruction,
                        const std::optional<FrontAppInfo> &target) = 0;
};

// The stand-in: the words go onto the clipboard, ready for the user's own Ctrl+V; blanks stay
// as written.
class ClipboardPaster : public InstructionPaster {
public:
    void paste(const Instruction &instruction, const std::optional<FrontAppInfo> &target) override;
    void fillIn(const Instruction &instruction, const std::optional<FrontAppInfo> &target) override;
};

// The pick: closes the popover, then pastes an instruction without blanks at once, or opens the
// fill-in form for one with blanks 0.15 s later (after the target has come back to the front).
namespace PickRoad {
inline constexpr int fillInDelayMs = 150;
void pick(MenuBarItem &item, InstructionPaster &paster, const Instruction &instruction);
} // namespace PickRoad
