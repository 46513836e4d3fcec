#include "Quelp/paste/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtPasteboard::QtPasteboard(QObject *parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &QtPasteboard::changed);
}

Pasteboard::Contents QtPasteboard::contents() const {
    Contents held;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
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
    m_writing = true;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (contents.isEmpty()) {
        clipboard->clear();
        m_written = nullptr;
    } else {
        auto *data = new QMimeData;
        for (const auto &[type, bytes] : contents)
            data->setData(type, bytes);
        clipboard->setMimeData(data);
        m_written = data;
    }
    m_writing = false;
    ++m_count;
}

void QtPasteboard::changed() {
    if (m_writing)
        return;
    if (m_written && QGuiApplication::clipboard()->mimeData() == m_written)
        return;
    m_written = nullptr;
    ++m_count;
}
