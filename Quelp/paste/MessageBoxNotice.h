#pragma once

#include "Quelp/paste/PasteNotice.h"

// A message box with one "OK" button. It stands on its own and returns at once: the quick
// panel that asked for the paste hides behind it instead of waiting for the user's "OK".
class MessageBoxNotice : public PasteNotice {
public:
    void show(const QString &message, const QString &details, std::function<void()> shown) override;
};
