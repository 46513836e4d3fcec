#pragma once

#include "Quelp/platform/sound/SoundOutput.h"

#include <QObject>
#include <memory>

class QSoundEffect;

// Playback through Qt Multimedia (QSoundEffect), output devices from QMediaDevices, and the
// default sink's mute and volume from PulseAudio.
class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject *parent = nullptr);
    ~QtSoundOutput() override;

    bool play(const QUrl &file) override;
    void stop() override;
    bool hasOutput() const override;
    OutputLevels levels() const override;

private:
    std::unique_ptr<QSoundEffect> m_playing;
};
