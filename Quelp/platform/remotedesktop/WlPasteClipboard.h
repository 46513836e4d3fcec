#pragma once

#include "Quelp/platform/remotedesktop/NativeClipboard.h"

// Reads the Wayland clipboard with wl-paste (wl-clipboard), as any native program would. The
// read runs beside the event loop: under KDE Plasma a native reader's text that this program
// put on the X clipboard is fetched from this program while wl-paste waits, so waiting for
// wl-paste in place would only ever time out.
class WlPasteClipboard : public NativeClipboard {
public:
    void read(QObject *context, Answer done) const override;
};
