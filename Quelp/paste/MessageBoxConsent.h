#pragma once

#include "Quelp/paste/NativePasteConsent.h"

// The question as a message box in front of every window.
class MessageBoxConsent : public NativePasteConsent {
public:
    void ask(std::function<void(bool)> answer) override;
};
