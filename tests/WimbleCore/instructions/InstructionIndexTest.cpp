/*
 * Holds InstructionIndex to the results of InstructionFilter, which serves as the reference: the
 * same records in the same order for every query tried. One test asks a freshly built index, one
 * changes a list and its index side by side and compares after each edit, and one runs queries in
 * a row on a single index, where a search may build on the one before. All start from the same
 * library, which mixes the starter records with awkward ones. An edit must reach both the list and
 * the index before they are compared, or the difference would come from the test itself.
 */
#include "WimbleCore/instructions/InstructionIndex.h"
#include "WimbleCore/instructions/InstructionFilter.h"
#include "WimbleCore/instructions/StarterInstructions.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The ids are random, so two calls give different records. Each test therefore makes its list once
// and builds its index from that same list.
QList<Instruction> library() {
    QList<Instruction> items = StarterInstructions::makeRecords(
        [] { return QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC); });
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const auto add = [&](const char *title, const char *text, std::optional<QString> folder) {
        items.append({QUuid::createUuid(), QString::fromUtf8(title), QString::fromUtf8(text),
                      std::move(folder), now, now});
    };
    add("Émile's ÉTUDE", "Straße und Ölkännchen", QStringLiteral("Zürich"));
    // These two titles differ only in case, and an empty folder counts as none, so the pair ties
    // on folder and title and shows whether ties are ordered alike.
    add("same title", "first of two", QStringLiteral(""));
    add("Same title", "second of two", std::nullopt);
    // A tab and a line break inside the text, for queries that contain them.
    add("tabbed", "a\tb\nc", QStringLiteral("home"));
    add("", "", QStringLiteral("Home"));
    add("frog", "a \U0001F438 in the pond", std::nullopt);
    // The two halves of one surrogate pair, kept apart by other text so that they don't join into
    // a character. They are added as QChar because UTF-8 input, which add() takes, has no form for
    // a lone half.
    items.append({QUuid::createUuid(), QStringLiteral("half a pair"),
                  QStringLiteral("odd ") + QChar(0xD83D) + QStringLiteral("x and ") + QChar(0xDC38),
                  std::nullopt, now, now});
    // Lower-casing writes the halves after its first change as U+FFFD.
    items.append({QUuid::createUuid(), QStringLiteral("Half Pair"),
                  QStringLiteral("x") + QChar(0xD83D) + QStringLiteral(" y"), std::nullopt, now,
                  now});
    return items;
}

} // namespace

// The index is the filter made quick: for every query it gives the same records in the same
// order.
TEST(InstructionIndex, GivesWhatTheFilterGives) {
    const QList<Instruction> items = library();
    const InstructionIndex index(items);
    // Besides plain words: no query and blanks only, which leave everything in, tabs around a
    // word, capitals beyond ASCII, words from two fields, a word that finds nothing, a tab inside
    // a word, and two spaces between words.
    const QStringList queries{
        QString(),
        QStringLiteral("   "),
        QStringLiteral("plan"),
        QStringLiteral("PLAN trip"),
        QStringLiteral("\tplan\t"),
        QStringLiteral("home"),
        QStringLiteral("étude"),
        QStringLiteral("ÖL"),
        QStringLiteral("title two"),
        QStringLiteral("zzzz"),
        QStringLiteral("a\tb"),
        QStringLiteral("{"),
        QStringLiteral("e  e"),
    };
    for (const QString &query : queries)
        EXPECT_EQ(index.filtered(query).toList(), InstructionFilter::filtered(items, query))
            << query.toStdString();
    EXPECT_TRUE(InstructionIndex().filtered(QStringLiteral("x")).isEmpty());
}

namespace {

// One change of the list as the store makes it, applied to the list and to the index alike.
struct Edit {
    const char *name;
    std::function<void(QList<Instruction> &, InstructionIndex &)> apply;
};

// Changes a copy, then puts it in both places. The id must stay as it is: upsert then replaces the
// known record, while a changed id would add a second one to the index and leave the list one
// shorter.
void replaceAt(QList<Instruction> &items, InstructionIndex &index, qsizetype at,
               const std::function<void(Instruction &)> &change) {
    Instruction record = items.at(at);
    change(record);
    items[at] = record;
    index.upsert(record);
}

// Needs a record whose id is not yet in the list; with a known id the list would grow and the
// index would not.
void append(QList<Instruction> &items, InstructionIndex &index, Instruction record) {
    items.append(record);
    index.upsert(record);
}

} // namespace

// An index kept in step edit by edit orders and finds exactly as one made afresh from the
// resulting list, ties between equal folder and title included.
TEST(InstructionIndex, KeptInStepGivesWhatAFreshIndexGives) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const auto made = [&](const char *title, const char *text, std::optional<QString> folder) {
        return Instruction{QUuid::createUuid(),
                           QString::fromUtf8(title),
                           QString::fromUtf8(text),
                           std::move(folder),
                           now,
                           now};
    };
    // The edits build on each other: each position refers to the list as the edits before it left
    // it, so moving or removing one changes what the later ones act on.
    const std::vector<Edit> edits{
        {"retitle the first",
         [](auto &items, auto &index) {
             replaceAt(items, index, 0, [](Instruction &r) { r.title = QStringLiteral("Zebra"); });
         }},
        {"same title as a later one",
         [](auto &items, auto &index) {
             replaceAt(items, index, 1, [](Instruction &r) {
                 // Now ties with two records further down the library. It stands before them in
                 // the list but enters the index later, and that late arrival must not affect the
                 // order.
                 r.title = QStringLiteral("same TITLE");
                 r.folder = std::nullopt;
             });
         }},
        {"new text, found by its words",
         [](auto &items, auto &index) {
             replaceAt(items, index, 2,
                       [](Instruction &r) { r.text = QStringLiteral("quokka plan"); });
         }},
        {"into a folder",
         [](auto &items, auto &index) {
             // The spaces are trimmed for the folder's name, so this joins the library's "Zürich"
             // record in one folder.
             replaceAt(items, index, 3,
                       [](Instruction &r) { r.folder = QStringLiteral(" Zürich "); });
         }},
        {"out of every folder",
         [](auto &items, auto &index) {
             // A folder of blanks counts as none, so the record must be ordered among those
             // without a folder.
             replaceAt(items, index, 4, [](Instruction &r) { r.folder = QStringLiteral("  "); });
         }},
        {"a new one equal to another",
         [&](auto &items, auto &index) {
             append(items, index, made("same title", "third of two", std::nullopt));
         }},
        {"a copy",
         [&](auto &items, auto &index) {
             Instruction copy = items.at(5);
             // Without a new id upsert would replace the original instead of adding the copy.
             copy.id = QUuid::createUuid();
             copy.title += QStringLiteral(" copy");
             append(items, index, copy);
         }},
        {"remove one",
         [](auto &items, auto &index) {
             // The id has to be taken before the removal, while the record is still in the list.
             const QUuid id = items.at(6).id;
             items.removeAt(6);
             index.remove(id);
         }},
        {"remove the last",
         [](auto &items, auto &index) {
             // At this point the last record is the copy added two edits earlier.
             const QUuid id = items.constLast().id;
             items.removeLast();
             index.remove(id);
         }},
        {"remove one never there", [](auto &, auto &index) { index.remove(QUuid::createUuid()); }},
        {"a new one without title",
         [&](auto &items, auto &index) {
             // Ties with the library's own untitled record in "Home", so empty titles are tested
             // for order too.
             append(items, index, made("", "quokka", QStringLiteral("Home")));
         }},
    };
    // The empty query shows the order of the whole list; the others look for words that the edits
    // bring in, move or take away.
    const QStringList queries{QString(),
                              QStringLiteral("quokka"),
                              QStringLiteral("same"),
                              QStringLiteral("plan"),
                              QStringLiteral("zürich"),
                              QStringLiteral("copy two")};

    QList<Instruction> items = library();
    InstructionIndex index(items);
    for (const Edit &edit : edits) {
        edit.apply(items, index);
        // Built anew after each edit, so the first edit that puts the kept index out of step is
        // the one named in the failure.
        const InstructionIndex fresh(items);
        EXPECT_EQ(index.size(), items.size()) << edit.name;
        for (const QString &query : queries) {
            EXPECT_EQ(index.filtered(query).toList(), fresh.filtered(query).toList())
                << edit.name << " / " << query.toStdString();
            // Comparing with a fresh index alone would miss a mistake that both share; the plain
            // filter has no index to go wrong.
            EXPECT_EQ(index.filtered(query).toList(), InstructionFilter::filtered(items, query))
                << edit.name << " / " << query.toStdString();
        }
    }
}

// Typing on narrows the last search and deleting widens it again: whatever the order of the
// queries, each finds what the plain filter finds, a change of the list in between included.
TEST(InstructionIndex, QueriesInARowGiveWhatAFreshSearchGives) {
    const QChar high(0xD83D);
    const QChar low(0xDC38);
    // One index serves all rows, so the last query of a row is also what the first query of the
    // next follows. "trip planx" finds less than "trip plan", and going back must bring the lost
    // records in again. "e  e" is two words but "ee" is one, so dropping the spaces does not give
    // the same search.
    const std::vector<QStringList> typings{
        {"", "p", "pl", "pla", "plan", "pla", "p", ""},
        {"plan", "plan trip", "trip", "trip plan", "trip planx", "trip plan", "plan"},
        {"TI", "tit", "title  two", "title", "e  e", "ee"},
        {"ö", "öl", "Öl straße", "ÖL"},
        {"a\tb", "a\tb\nc", "a\t", "\t"},
        // Halves of a surrogate pair, typed alone, find what the code units hold.
        {QString(high), QString(high) + low, QString(low), QStringLiteral("odd ") + high,
         QString(high) + u'x', QString(u' ') + low, QStringLiteral("and") + low,
         QString(QChar(0xFFFD)), QStringLiteral("x") + high},
    };
    QList<Instruction> items = library();
    InstructionIndex index(items);
    for (const QStringList &typing : typings) {
        for (const QString &query : typing)
            EXPECT_EQ(index.filtered(query).toList(), InstructionFilter::filtered(items, query))
                << typing.join(u'|').toStdString() << " / " << query.toStdString();
    }

    // A record that the longer query finds arrives between two keystrokes.
    index.filtered(QStringLiteral("quok"));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const Instruction added{
        QUuid::createUuid(), QStringLiteral("Quokka"), QString(), std::nullopt, now, now};
    items.append(added);
    // The new title contains "quok", but the search for "quok" ran before it arrived. A search for
    // "quokka" that only narrowed that earlier result would miss it.
    index.upsert(added);
    EXPECT_EQ(index.filtered(QStringLiteral("quokka")).toList(), QList<Instruction>{added});
    // The same in the other direction: the record was in the last result, and repeating that very
    // query must not return it again.
    index.remove(added.id);
    EXPECT_TRUE(index.filtered(QStringLiteral("quokka")).isEmpty());
}
