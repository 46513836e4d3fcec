#pragma once

#include "Quelp/paste/Pasteboard.h"

#include <QObject>

class QMimeData;

// The desktop's clipboard through QClipboard. Our own writes count once each; a change notice
// while the clipboard still holds what we wrote is the echo of our own write, not a new one.
// While the clipboard holds our own write, another program's paste fetches it from us, and
// that read is what `whenReadElsewhere` waits for; our own reads do not count.
class QtPasteboard : public QObject, public Pasteboard {
    Q_OBJECT
public:
    explicit QtPasteboard(QObject *parent = nullptr);

    Contents contents() const override;
    void write(const Contents &contents) override;
    qint64 changeCount() const override { return m_count; }
    bool whenReadElsewhere(QObject *context, std::function<void()> done) override;

private:
    struct Reader {
        QPointer<QObject> context;
        std::function<void()> done;
        qint64 after = 0; // the reads counted when it began to wait
    };
    void changed();
    void readElsewhere();
    void tellReaders(qint64 reads);

    qint64 m_count = 0;
    const QMimeData *m_written = nullptr;
    bool m_writing = false;
    mutable bool m_readingOwn = false; // our own reads, which are no paste
    qint64 m_readsElsewhere = 0;
    QList<Reader> m_readers;
};
