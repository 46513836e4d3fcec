#pragma once

#include "WimbleCore/mood/FrogMood.h"
#include "WimbleCore/mood/FrogMoods.h"
#include "WimbleCore/mood/FrogPicture.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class UsageRecording;

// The one live holder of the frog's mood. Writers change `state()` with one operation of the
// mood model and then call `refresh()`; the tray and the popover observe the published mood,
// sentence and first-save celebration. A one-shot timer re-evaluates the mood a tenth of a
// second after the next entry runs out. Main thread only.
class MoodCenter : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static MoodCenter &shared();

    // Tests build their own with a fixed clock; the program uses `shared`. `usage` is the usage
    // meter the careful sentence comes from (none: no careful sentence).
    explicit MoodCenter(Clock clock = {}, const UsageRecording *usage = nullptr,
                        QObject *parent = nullptr);

    // The model; change it in place, then call refresh().
    FrogMoods &state() { return m_state; }
    const FrogMoods &state() const { return m_state; }

    // Re-evaluates the mood and sentence now, publishing each only when it changed, and
    // re-arms the one-shot timer for the next expiry (none when nothing expires later).
    void refresh();

    FrogMood mood() const { return m_mood; }
    QString spoken() const { return m_spoken; }

    bool celebrateFirstSaved() const { return m_celebrateFirstSaved; }
    void setCelebrateFirstSaved(bool value);

    // The mascot picture of the popover header and the frog's line under it.
    FrogPicture picture() const;
    QString says() const;

    // The usage meter the careful sentence comes from; connect its change notice to
    // refreshCareful(). Without one there is no careful sentence.
    void setUsage(const UsageRecording *usage);
    // Recomputes the careful sentence from the usage meter, then refreshes.
    void refreshCareful();

    // The pending re-evaluation, for diagnostics and tests.
    bool timerPending() const { return m_timer.isActive(); }
    int timerIntervalMs() const { return m_timer.interval(); }

signals:
    void moodChanged();
    void spokenChanged();
    void celebrateFirstSavedChanged();

private:
    std::optional<QString> carefulSentence() const;

    Clock m_clock;
    FrogMood m_mood = FrogMood::sleepy;
    QString m_spoken;
    FrogMoods m_state;
    QTimer m_timer;
    bool m_celebrateFirstSaved = false;
    const UsageRecording *m_usage = nullptr;
};
