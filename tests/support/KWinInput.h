#pragma once

// Input as a person gives it, for tests in a KWin session (support/run-kde-wayland): KWin's
// fake-input protocol over a Wayland connection of its own, which KWin feeds into its input
// like a real keyboard and pointer (the session lets any client use it). The connection lives
// as long as this object.
#include <memory>

class KWinInput {
public:
    KWinInput();
    ~KWinInput();
    KWinInput(const KWinInput &) = delete;
    KWinInput &operator=(const KWinInput &) = delete;

    // Whether KWin offers the protocol and took this client.
    bool ready() const;

    bool movePointer(double dx, double dy);
    // Moves the pointer to a point of the screen (in its logical pixels).
    bool movePointerTo(double x, double y);
    // Presses and releases a pointer button (Linux input codes: 0x110 is the left one).
    bool click(unsigned button = 0x110);
    // Presses or releases one key, named by its Linux input code (42 is the left Shift), so
    // that modifiers can be held around another key.
    bool key(unsigned code, bool down);
    bool tapKey(unsigned code);

    struct Connection; // the Wayland objects, kept out of this header

private:
    // Sends what was asked and waits until KWin has read it.
    bool sent() const;

    std::unique_ptr<Connection> m_c;
};
