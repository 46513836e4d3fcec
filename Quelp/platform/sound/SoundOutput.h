#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// What the default output device reports; every field is absent when it could not be read.
struct OutputLevels {
    bool deviceFound = false;          // a default output device exists
    std::optional<bool> muted;         // its mute switch
    std::optional<float> volume;       // its volume, 0..1 (1 = nominal)
    std::optional<double> alertVolume; // the volume of event sounds, 0..1
};

// Playing the program's own sounds and reading the audio output's state.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Plays a WAV file (a local path or a qrc: URL), stopping the sound played before. The
    // sound object is kept until the next call so it is not released while it plays. Returns
    // false when the file cannot be loaded (nothing plays then).
    virtual bool play(const QUrl &file) = 0;

    // Starts the desktop sound theme's sound for an event name ("message-new-instant"), as the
    // desktop plays its event sounds; it stops nothing. False when no sound was started.
    virtual bool playEvent(const QString &eventId) = 0;

    // Stops the sound that is playing, if any.
    virtual void stop() = 0;

    // Whether any audio output device exists. Main thread.
    virtual bool hasOutput() const = 0;

    // Mute and volumes of the default output. May block briefly; callable from any thread.
    virtual OutputLevels levels() const = 0;
};
