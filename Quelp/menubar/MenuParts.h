#pragma once

#include "Quelp/menubar/MenuPresenter.h"
#include "WimbleCore/instructions/Instruction.h"
#include "WimbleCore/usage/UsageServiceID.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class UsageRecording;

// The usage card of one service, as the usage views build it. Until those land, PlainUsageCards
// stands in.
class UsageCards {
public:
    virtual ~UsageCards() = default;
    virtual QWidget *card(UsageServiceID service, bool compact, QWidget *parent) = 0;
};

// A stand-in card: the service's name and its short usage line in a look-kit card.
class PlainUsageCards : public UsageCards {
public:
    explicit PlainUsageCards(const UsageRecording &usage) : m_usage(usage) {}
    QWidget *card(UsageServiceID service, bool compact, QWidget *parent) override;

private:
    const UsageRecording &m_usage;
};

// What the popover's commands do: the gear menu, the footer, and a row's actions. The
// composition root fills these in with the real actions.
struct MenuActions {
    std::function<void()> openSettings;
    std::function<void()> showTour;
    std::function<void()> checkForUpdates; // unset: updates are not set up, no menu item
    std::function<void()> importInstructions;
    std::function<void()> exportInstructions;
    std::function<void()> quit;
    std::function<void(const std::optional<Instruction> &)> openEditor;
    std::function<void(const Instruction &)> duplicate;
    std::function<void(const Instruction &)> remove; // after the user agreed
    std::function<void(const QString &)> copyText;   // "Copy the words"
    // Asks before a delete; true to go ahead. Unset: a modal question box.
    std::function<bool(const Instruction &)> confirmDelete;
    // The quick-paste shortcut as the desktop writes it ("Alt+Space").
    std::function<QString(qint64 keyCode, qint64 modifiers)> describeShortcut;
    // Where the shortcut works now; unset: everywhere.
    std::function<MenuPresenter::ShortcutReach()> shortcutReach;
};

// The shortcut in the desktop's words from the stored key code and modifier mask, for the keys
// the settings offer; the quick-paste issue's key table replaces it.
QString plainShortcutText(qint64 keyCode, qint64 modifiers);
