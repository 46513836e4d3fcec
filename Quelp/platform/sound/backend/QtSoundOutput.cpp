/*
 * Hands files to a QSoundEffect, event names to libcanberra and level questions to a new
 * PulseAudio query each time.
 */
#include "Quelp/platform/sound/backend/QtSoundOutput.h"

#include "Quelp/platform/sound/backend/PulseLevels.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

QtSoundOutput::QtSoundOutput(QObject *parent) : QObject(parent) {}

QtSoundOutput::~QtSoundOutput() = default;

bool QtSoundOutput::play(const QUrl &file) {
    stop();
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(file);
    if (effect->status() == QSoundEffect::Error) {
        m_playing.reset();
        return false;
    }
    // Loading is asynchronous: QSoundEffect starts playing once the file is read.
    effect->play();
    // Ownership moves to the member because the effect must outlive this call to be heard; the
    // assignment destroys the previous effect, already stopped above.
    m_playing = std::move(effect);
    return true;
}

bool QtSoundOutput::playEvent(const QString &eventId) {
    return m_events.play(eventId);
}

void QtSoundOutput::stop() {
    // Null until a first successful play() and after a failed one.
    if (m_playing)
        m_playing->stop();
}

bool QtSoundOutput::hasOutput() const {
    return !QMediaDevices::audioOutputs().isEmpty();
}

OutputLevels QtSoundOutput::levels() const {
    return PulseLevels::read();
}
