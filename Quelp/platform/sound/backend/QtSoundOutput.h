#pragma once

#include "Quelp/platform/sound/SoundOutput.h"
#include "Quelp/platform/sound/backend/CanberraEvents.h"

#include <QObject>
#include <memory>

class QSoundEffect;

// Playback of our own files through Qt Multimedia (QSoundEffect), the theme's event sounds
// through libcanberra, output devices from QMediaDevices, and the default sink's mute and volume
// from PulseAudio.
class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject *parent = nullptr);
    ~QtSoundOutput() override;

    bool play(const QUrl &file) override;
    bool playEvent(const QString &eventId) override;
    void stop() override;
    bool hasOutput() const override;
    OutputLevels levels() const override;

private:
    std::unique_ptr<QSoundEffect> m_playing;
    CanberraEvents m_events;
};
