#pragma once

#include "Quelp/paste/Pasteboard.h"

#include <QObject>

class QMimeData;

// The desktop's clipboard through QClipboard. Our own writes count once each; a change notice
// while the clipboard still holds what we wrote is the echo of our own write, not a new one.
class QtPasteboard : public QObject, public Pasteboard {
    Q_OBJECT
public:
    explicit QtPasteboard(QObject *parent = nullptr);

    Contents contents() const override;
    void write(const Contents &contents) override;
    qint64 changeCount() const override { return m_count; }

private:
    void changed();

    qint64 m_count = 0;
    const QMimeData *m_written = nullptr;
    bool m_writing = false;
};
