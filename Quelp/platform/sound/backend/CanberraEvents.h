#pragma once

#include <QString>

struct ca_context;

// The desktop's event sounds as the desktop plays them, through libcanberra: the sound theme's
// lookup (the theme, the themes it inherits, shorter forms of the event name, Ogg and WAV files)
// and playback on the sound server. Main thread.
class CanberraEvents {
public:
    CanberraEvents();
    ~CanberraEvents();
    CanberraEvents(const CanberraEvents &) = delete;
    CanberraEvents &operator=(const CanberraEvents &) = delete;

    // Starts the theme's sound for an event name such as "message-new-instant"; false when no
    // sound was started (none in the theme, no sound server), with the reason in `lastError`.
    bool play(const QString &eventId);
    QString lastError() const { return m_lastError; }

private:
    ca_context *m_context = nullptr;
    QString m_lastError;
};
