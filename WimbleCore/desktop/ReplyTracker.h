#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

// Turns the desktop watcher's samples of one chat app (is a reply being written? is an
// approval request on screen?) into events: a reply started, a reply is done, the app needs
// the user. A reply ends only after enough quiet samples in a row, a too-short reply is
// dropped, and each approval request is reported once per appearance. The sample's time comes
// from the caller.
class ReplyTracker {
public:
    enum class Event { started, done, needsYou };

    // Samples in a row without writing that end a reply.
    int quietSamplesNeeded = 2;
    // Shortest reply, from its first writing sample to the sample that ends it, that is done.
    double minimumWritingSeconds = 1.5;

    // Events in order: at most one of started and done, then possibly needsYou.
    QList<Event> sample(bool writing, bool approvalVisible, const QDateTime &at);

    bool isWriting() const { return m_writing; }
    std::optional<QDateTime> startedAt() const { return m_startedAt; }
    int quietSamples() const { return m_quiet; }

private:
    bool m_writing = false;
    std::optional<QDateTime> m_startedAt;
    int m_quiet = 0;
    bool m_approvalShown = false;
};
