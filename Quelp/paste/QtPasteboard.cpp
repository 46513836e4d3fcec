#include "Quelp/paste/QtPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The clipboard needs the GUI application; a program without one (a command-line run) has none.
QClipboard *clipboard() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace

QtPasteboard::QtPasteboard(QObject *parent) : QObject(parent) {
    if (QClipboard *board = clipboard())
        connect(board, &QClipboard::dataChanged, this, &QtPasteboard::changed);
}

Pasteboard::Contents QtPasteboard::contents() const {
    Contents held;
    QClipboard *board = clipboard();
    const QMimeData *data = board ? board->mimeData() : nullptr;
    if (!data)
        return held;
    for (const QString &type : data->formats()) {
        const QByteArray bytes = data->data(type);
        // A type whose data cannot be read is left out.
        if (!bytes.isNull())
            held.append({type, bytes});
    }
    return held;
}

void QtPasteboard::write(const Contents &contents) {
    QClipboard *board = clipboard();
    if (!board)
        return;
    m_writing = true;
    if (contents.isEmpty()) {
        board->clear();
        m_written = nullptr;
    } else {
        auto *data = new QMimeData;
        for (const auto &[type, bytes] : contents)
            data->setData(type, bytes);
        board->setMimeData(data);
        m_written = data;
    }
    m_writing = false;
    ++m_count;
}

void QtPasteboard::changed() {
    if (m_writing)
        return;
    if (m_written && clipboard() && clipboard()->mimeData() == m_written)
        return;
    m_written = nullptr;
    ++m_count;
}
