#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

// The clipboard as the paster uses it: what it holds, one (type, data) pair per type in the
// order the holder lists them, and a count that moves whenever someone else writes to it.
class Pasteboard {
public:
    using Contents = QList<std::pair<QString, QByteArray>>;

    virtual ~Pasteboard() = default;
    virtual Contents contents() const = 0;
    // Replaces what the clipboard holds (empty contents clear it).
    virtual void write(const Contents &contents) = 0;
    // Moves on every write, ours or another program's.
    virtual qint64 changeCount() const = 0;
    // Runs `done` once another program reads what this program wrote, from now on (a paste
    // fetching the text), on this thread after the read; not at all once `context` is gone.
    // False when this clipboard cannot tell: then `done` never runs.
    virtual bool whenReadElsewhere(QObject *context, std::function<void()> done) {
        (void)context;
        (void)done;
        return false;
    }
};

// Stand-in for tests: the contents in memory; `copyElsewhere` plays another program's copy.
class FakePasteboard : public Pasteboard {
public:
    Contents held;
    qint64 count = 0;
    int ignoredWrites = 0; // the next writes the desktop ignores (an unfocused Wayland client)

    Contents contents() const override { return held; }
    void write(const Contents &contents) override {
        if (ignoredWrites > 0) {
            --ignoredWrites;
            return;
        }
        held = contents;
        ++count;
    }
    qint64 changeCount() const override { return count; }
    void copyElsewhere(const Contents &contents) { write(contents); }

    // Off: like a clipboard that cannot tell when it is read. On: `pasteElsewhere` plays
    // another program reading it.
    bool tellsReads = false;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> readers;
    bool whenReadElsewhere(QObject *context, std::function<void()> done) override {
        if (tellsReads)
            readers.append({context, std::move(done)});
        return tellsReads;
    }
    void pasteElsewhere() {
        const auto waiting = std::exchange(readers, {});
        for (const auto &[context, done] : waiting)
            if (context)
                done();
    }
};
