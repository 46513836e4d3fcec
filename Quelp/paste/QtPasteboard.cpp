#include "Quelp/paste/QtPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

// Our own write: the desktop asks it for its data when a program pastes it.
class WrittenData : public QMimeData {
public:
    explicit WrittenData(std::function<void()> onRead) : m_onRead(std::move(onRead)) {}

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override {
        m_onRead();
        return QMimeData::retrieveData(type, preferred);
    }

private:
    std::function<void()> m_onRead;
};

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
    m_readingOwn = true;
    for (const QString &type : data->formats()) {
        const QByteArray bytes = data->data(type);
        // A type whose data cannot be read is left out.
        if (!bytes.isNull())
            held.append({type, bytes});
    }
    m_readingOwn = false;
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
        // The clipboard may outlive this object (handed to a clipboard manager at exit).
        QPointer<QtPasteboard> self(this);
        auto *data = new WrittenData([self] {
            if (self)
                self->readElsewhere();
        });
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

bool QtPasteboard::whenReadElsewhere(QObject *context, std::function<void()> done) {
    m_readers.removeIf([](const Reader &reader) { return !reader.context; });
    m_readers.append(Reader{context, std::move(done), m_readsElsewhere});
    return true;
}

// Counted at once, told later: the read is being answered, and a reader that writes the
// clipboard now would replace the data under it.
void QtPasteboard::readElsewhere() {
    if (m_readingOwn)
        return;
    const qint64 reads = ++m_readsElsewhere;
    QMetaObject::invokeMethod(
        this, [this, reads] { tellReaders(reads); }, Qt::QueuedConnection);
}

void QtPasteboard::tellReaders(qint64 reads) {
    QList<Reader> told;
    for (qsizetype i = m_readers.size() - 1; i >= 0; --i) {
        if (m_readers.at(i).after < reads)
            told.prepend(m_readers.takeAt(i));
    }
    for (const Reader &reader : told)
        if (reader.context)
            reader.done();
}
