/*
 * Sends a picked instruction down one of two roads, depending on whether its text has blanks,
 * after closing the popover. The clipboard paster treats both roads alike and ignores the target.
 */
#include "Quelp/menubar/PickRoad.h"

#include "Quelp/menubar/MenuBarItem.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/instructions/Templates.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

void ClipboardPaster::paste(const Instruction &instruction, const std::optional<FrontAppInfo> &) {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(instruction.text);
}

void ClipboardPaster::fillIn(const Instruction &instruction,
                             const std::optional<FrontAppInfo> &target) {
    paste(instruction, target);
}

namespace PickRoad {

void pick(MenuBarItem &item, InstructionPaster &paster, const Instruction &instruction) {
    item.closePopover();
    const std::optional<FrontAppInfo> target = item.previousApp();
    if (Templates::blanks(instruction.text).isEmpty()) {
        paster.paste(instruction, target);
        return;
    }
    // The paster is held by reference and must outlive the delay; instruction and target are
    // copied. With the item as context, destroying it cancels the call.
    QTimer::singleShot(fillInDelayMs, &item,
                       [&paster, instruction, target] { paster.fillIn(instruction, target); });
}

} // namespace PickRoad
