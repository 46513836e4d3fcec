#pragma once

#include "Quelp/platform/remotedesktop/NativeClipboard.h"

// Reads the Wayland clipboard with wl-paste (wl-clipboard), as any native program would.
class WlPasteClipboard : public NativeClipboard {
public:
    std::optional<QByteArray> text() const override;
};
