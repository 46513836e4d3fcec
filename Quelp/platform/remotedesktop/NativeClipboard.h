#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

class QObject;

// The clipboard as a native Wayland program reads it: on GNOME the X clipboard reaches native
// programs; on KDE Plasma text set on the X side was not seen by them, so before a paste key
// goes to a native window, what they would paste is read here.
class NativeClipboard {
public:
    using Answer = std::function<void(std::optional<QByteArray>)>;

    virtual ~NativeClipboard() = default;
    // Reads the plain text a native program would paste now and hands it to `done` (nothing
    // when it cannot be read). Never blocks the caller: the text may be this program's own,
    // which the desktop fetches from it while the read runs; `done` runs later, on the
    // caller's thread, or not at all once `context` is gone.
    virtual void read(QObject *context, Answer done) const = 0;
};

// Stand-in for tests: answers at once, with the first of `upcoming` while there are any, then
// with what it holds.
class FakeNativeClipboard : public NativeClipboard {
public:
    std::optional<QByteArray> held;
    mutable QList<std::optional<QByteArray>> upcoming;
    mutable int reads = 0;
    void read(QObject *, Answer done) const override {
        ++reads;
        done(upcoming.isEmpty() ? held : upcoming.takeFirst());
    }
};
