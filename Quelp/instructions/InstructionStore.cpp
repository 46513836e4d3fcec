/*
 * Keeps the saved instructions as a list in memory, with a JSON file behind it and a search index
 * made from it. Construction loads the file or falls back to the starter set. After that, upsert,
 * remove, duplicate and import build a new list and hand it to setItems(), which updates or drops
 * the index, writes the file and then signals. If load() could not read the file, save() writes
 * nothing and edits stay in memory; fileProblem() reports that or the last failed write.
 */
#include "Quelp/instructions/InstructionStore.h"

#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/instructions/InstructionFile.h"
#include "WimbleCore/instructions/InstructionFilter.h"
#include "WimbleCore/instructions/StarterInstructions.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

namespace {

const QString kFileName = QStringLiteral("instructions.json");

} // namespace

InstructionStore &InstructionStore::shared() {
    return SharedInstance<InstructionStore>::get();
}

InstructionStore::InstructionStore(std::shared_ptr<InstructionDialogs> dialogs, Clock clock,
                                   QObject *parent)
    : QObject(parent), m_dialogs(std::move(dialogs)),
      m_clock(clock ? std::move(clock) : InstructionFile::defaultClock()) {
    // Needs m_clock, which the initialisers above have set: decoding and making the starters both
    // take it.
    load();
    // The search index is made once the event loop runs (after the tray icon is up), so that
    // neither start-up nor the first opening of the quick panel waits for it.
    QTimer::singleShot(0, this, [this] {
        // A search may have come first and made the index through filtered(); it is then left as
        // it is.
        if (!m_index)
            m_index.emplace(m_items);
    });
}

QString InstructionStore::filePath() {
    return AppPaths::support() + u'/' + kFileName;
}

void InstructionStore::load() {
    const QString path = filePath();
    // Narrows the file to its owner before reading, in case it was left open to others; 0600 is
    // also the mode save() writes with.
    AtomicFile::tightenMode(path, 0600);
    const AtomicFile::ReadResult file = AtomicFile::read(path);
    // With no file there is nothing to keep aside, hence the empty reason, and the starters are
    // saved at once.
    if (file.status == AtomicFile::ReadStatus::Missing)
        return replaceWithStarters({});
    if (file.unreadable()) {
        // Neither damaged nor empty: the starters serve in memory and the file stays as it is.
        m_unreadable = AtomicFile::describeError(file.error);
        m_items = StarterInstructions::makeRecords(m_clock);
        m_index.reset();
        Log::line(QStringLiteral("Quelp: can't read the instructions file %1 (%2); using the "
                                 "starter instructions and leaving the file as it is")
                      .arg(path, m_unreadable));
        return;
    }
    InstructionFile::Decoded decoded = InstructionFile::decode(file.bytes, m_clock);
    // The bytes were read but don't decode. Unlike the case above, the file can be moved aside and
    // a fresh one written in its place.
    if (!decoded.ok())
        return replaceWithStarters(QStringLiteral("unreadable"));
    m_items = std::move(decoded.instructions);
    m_index.reset();
    // A list that is still exactly an earlier starter set gives way to the current one; the old
    // file is kept beside it, since its texts may have been edited.
    if (StarterInstructions::isEarlierStarterSet(m_items))
        replaceWithStarters(QStringLiteral("earlier starters"));
}

void InstructionStore::replaceWithStarters(const QString &keepAsideReason) {
    m_items = StarterInstructions::makeRecords(m_clock);
    m_index.reset();
    if (!keepAsideReason.isEmpty() && !keepAside(keepAsideReason))
        return; // never overwrite a file that could not be kept
    save();
}

// Moves the instructions file aside within its folder, under a name that says why and when.
bool InstructionStore::keepAside(const QString &reason) {
    const QString path = filePath();
    const QFileInfo info(path);
    // UTC keeps the stamps in order across time zones, and dots replace the colons that some file
    // systems refuse in names.
    const QString stamp = m_clock().toUTC().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString target;
    // Looks for a free name, so two files kept within one second don't collide: the first ends in
    // the stamp, the next in the stamp and " 2", then " 3".
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral(" %1").arg(n);
        target = info.absolutePath() +
                 QStringLiteral("/instructions (%1 %2%3).json").arg(reason, stamp, suffix);
        if (!QFile::exists(target))
            break;
    }
    QFile file(path);
    // If the rename fails, a copy is enough: the original then stays in place and the save that
    // follows may replace it.
    if (file.rename(target) || QFile::copy(path, target)) {
        Log::line(QStringLiteral("Quelp: kept the earlier instructions file as ") + target);
        return true;
    }
    Log::line(QStringLiteral("Quelp: could not keep the instructions file aside: ") +
              file.errorString());
    return false;
}

void InstructionStore::setItems(QList<Instruction> items) {
    setItems(std::move(items), {});
}

void InstructionStore::setItems(QList<Instruction> items,
                                const std::function<void(InstructionIndex &)> &editIndex) {
    m_items = std::move(items);
    // `editIndex` must make the same change to the index that the new list carries. Without an
    // edit, or with no index yet, the index is dropped and the next search builds it from m_items.
    if (m_index && editIndex)
        editIndex(*m_index);
    else
        m_index.reset();
    // Saved before the signal, so that slots asking fileProblem() learn how this write went. A
    // failed write doesn't undo the change in memory, and the signal still goes out.
    save();
    emit itemsChanged();
}

bool InstructionStore::save() {
    if (!m_unreadable.isEmpty()) {
        if (!m_saidNotSaved)
            Log::line(QStringLiteral("Quelp: the instructions file can't be read, so changes "
                                     "to the instructions are not saved"));
        m_saidNotSaved = true;
        return false;
    }
    const AtomicFile::WriteResult written =
        AtomicFile::write(filePath(), InstructionFile::encode(m_items), {.mode = 0600});
    const QString error = written ? QString() : AtomicFile::describeError(written.error);
    // Logs an error once while it repeats: two failures for the same reason give one line. A
    // success clears m_saveError, so the same failure after it is logged again.
    if (!error.isEmpty() && error != m_saveError)
        Log::line(QStringLiteral("Quelp: could not save instructions: ") + error);
    m_saveError = error;
    return written.ok;
}

QString InstructionStore::fileProblem() const {
    // Comes first because while it holds, save() returns before writing and so has no newer error
    // to report.
    if (!m_unreadable.isEmpty())
        return QStringLiteral("Quelp can't read your instructions file: %1. It shows the "
                              "starter instructions and won't change the file.")
            .arg(m_unreadable);
    if (!m_saveError.isEmpty())
        return QStringLiteral("Quelp couldn't save your instructions: %1.").arg(m_saveError);
    return {};
}

QStringList InstructionStore::folders() const {
    return InstructionFilter::folders(m_items);
}

InstructionMatches InstructionStore::filtered(const QString &query) const {
    // The index is made on the first search after the list was replaced, not while Quelp starts.
    if (!m_index)
        m_index.emplace(m_items);
    return m_index->filtered(query);
}

// Matches by id: a known record is replaced where it stands, a new one goes to the end. Only
// updatedAt is stamped here; the other fields are taken as given. The index gets the same stamped
// copy as the list.
void InstructionStore::upsert(const Instruction &record) {
    Instruction copy = record;
    copy.updatedAt = m_clock();
    QList<Instruction> items = m_items;
    const auto existing = std::find_if(items.begin(), items.end(),
                                       [&](const Instruction &r) { return r.id == record.id; });
    if (existing != items.end())
        *existing = copy;
    else
        items.append(copy);
    setItems(std::move(items), [&](InstructionIndex &index) { index.upsert(copy); });
}

void InstructionStore::remove(const Instruction &record) {
    QList<Instruction> items = m_items;
    // An id that isn't in the list removes nothing, yet the file is still written and the signal
    // sent.
    items.removeIf([&](const Instruction &r) { return r.id == record.id; });
    setItems(std::move(items), [&](InstructionIndex &index) { index.remove(record.id); });
}

void InstructionStore::duplicate(const Instruction &record) {
    const QDateTime created = m_clock();
    QList<Instruction> items = m_items;
    // The fresh id is what sets the copy apart: duplicating "Reply" twice gives two records titled
    // "Reply copy", which upsert() and remove() can still tell apart.
    const Instruction copy{QUuid::createUuid(),
                           record.title + QStringLiteral(" copy"),
                           record.text,
                           record.folder,
                           created,
                           m_clock()};
    items.append(copy);
    setItems(std::move(items), [&](InstructionIndex &index) { index.upsert(copy); });
}

void InstructionStore::exportWithPanel() {
    m_dialogs->bringToFront();
    const auto location = m_dialogs->chooseSaveLocation(
        QStringLiteral("Quelp instructions.json"),
        QStringLiteral("Save a copy of your saved instructions. You can bring it into Quelp on "
                       "another computer."));
    if (!location || location->isEmpty())
        return;
    // Writes the list in memory, so it works even when the store's own file can't be read. A
    // failure is shown in the alert and not put in m_saveError, which concerns the store's file.
    const AtomicFile::WriteResult written =
        AtomicFile::write(*location, InstructionFile::encode(m_items), {.mode = 0600});
    if (!written) {
        QString why = AtomicFile::describeError(written.error);
        // The error text is worded to follow a colon, as in fileProblem(); here it stands alone,
        // so "disk full" becomes "Disk full."
        why[0] = why[0].toUpper();
        m_dialogs->showAlert(QStringLiteral("Couldn't save the copy"), why + u'.');
    }
}

void InstructionStore::importWithPanel() {
    m_dialogs->bringToFront();
    const auto location = m_dialogs->chooseFileToOpen();
    if (!location || location->isEmpty())
        return;
    const QString failed = QStringLiteral("Couldn't bring that file in");
    QFile file(*location);
    if (!file.open(QIODevice::ReadOnly))
        return m_dialogs->showAlert(failed, file.errorString());
    // Decoded in full before the list is touched, so a file that can't be used leaves the
    // instructions as they were.
    const InstructionFile::Decoded decoded = InstructionFile::decode(file.readAll(), m_clock);
    if (!decoded.ok())
        return m_dialogs->showAlert(failed, decoded.error->description);

    const InstructionFile::Merged merged = InstructionFile::merge(m_items, decoded.instructions);
    // No index edit is passed, since a merge can add many records; the index is rebuilt on the
    // next search.
    setItems(merged.result);
    // From a file of 5 with 3 added, 2 were left out: "Added 3 saved instructions. Left out 2 you
    // already had."
    const auto leftOut = decoded.instructions.size() - merged.added;
    QString report = QStringLiteral("Added %1 saved instruction%2.")
                         .arg(merged.added)
                         .arg(merged.added == 1 ? QString() : QStringLiteral("s"));
    if (leftOut > 0)
        report += QStringLiteral(" Left out %1 you already had.").arg(leftOut);
    m_dialogs->showAlert(QStringLiteral("All done"), report);
}
