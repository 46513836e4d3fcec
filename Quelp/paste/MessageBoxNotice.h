#pragma once

#include "Quelp/paste/PasteNotice.h"

// A modal message box with one "OK" button.
class MessageBoxNotice : public PasteNotice {
public:
    void show(const QString &message, const QString &details, std::function<void()> shown) override;
};
