#pragma once

#include "Quelp/platform/sound/SoundOutput.h"

#include <QList>
#include <QStringList>

// In-memory stand-in for tests: records what was played and stopped, and reports the output
// state a test sets.
class FakeSoundOutput : public SoundOutput {
public:
    bool play(const QUrl &file) override {
        if (!loadable) {
            playing.reset();
            return false;
        }
        if (playing)
            stopped.append(*playing);
        played.append(file);
        playing = file;
        return true;
    }
    bool playEvent(const QString &eventId) override {
        if (!loadable)
            return false;
        events.append(eventId);
        return true;
    }
    void stop() override {
        if (playing)
            stopped.append(*playing);
        playing.reset();
    }
    bool hasOutput() const override { return output; }
    OutputLevels levels() const override { return state; }

    QList<QUrl> played;
    QStringList events; // theme sounds started, by event name
    QList<QUrl> stopped;
    std::optional<QUrl> playing;
    bool loadable = true;
    bool output = true;
    OutputLevels state{true, false, 1.0f, {}};
};
