#pragma once

#include <QByteArray>
#include <optional>

// The clipboard as a native Wayland program reads it: on GNOME the X clipboard reaches native
// programs; on KDE Plasma text set on the X side was not seen by them, so before a paste key
// goes to a native window, what they would paste is read here.
class NativeClipboard {
public:
    virtual ~NativeClipboard() = default;
    // The plain text a native program would paste now; nothing when it cannot be read.
    virtual std::optional<QByteArray> text() const = 0;
};

// Stand-in for tests.
class FakeNativeClipboard : public NativeClipboard {
public:
    std::optional<QByteArray> held;
    std::optional<QByteArray> text() const override { return held; }
};
