#include "WimbleCore/instructions/InstructionIndex.h"
#include "WimbleCore/instructions/InstructionFilter.h"
#include "WimbleCore/instructions/StarterInstructions.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

QList<Instruction> library() {
    QList<Instruction> items = StarterInstructions::makeRecords(
        [] { return QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC); });
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const auto add = [&](const char *title, const char *text, std::optional<QString> folder) {
        items.append({QUuid::createUuid(), QString::fromUtf8(title), QString::fromUtf8(text),
                      std::move(folder), now, now});
    };
    add("Émile's ÉTUDE", "Straße und Ölkännchen", QStringLiteral("Zürich"));
    add("same title", "first of two", QStringLiteral(""));
    add("Same title", "second of two", std::nullopt);
    add("tabbed", "a\tb\nc", QStringLiteral("home"));
    add("", "", QStringLiteral("Home"));
    return items;
}

} // namespace

// The index is the filter made quick: for every query it gives the same records in the same
// order.
TEST(InstructionIndex, GivesWhatTheFilterGives) {
    const QList<Instruction> items = library();
    const InstructionIndex index(items);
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
        EXPECT_EQ(index.filtered(query), InstructionFilter::filtered(items, query))
            << query.toStdString();
    EXPECT_TRUE(InstructionIndex().filtered(QStringLiteral("x")).isEmpty());
}

namespace {

// One change of the list as the store makes it, applied to the list and to the index alike.
struct Edit {
    const char *name;
    std::function<void(QList<Instruction> &, InstructionIndex &)> apply;
};

void replaceAt(QList<Instruction> &items, InstructionIndex &index, qsizetype at,
               const std::function<void(Instruction &)> &change) {
    Instruction record = items.at(at);
    change(record);
    items[at] = record;
    index.upsert(record);
}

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
    const std::vector<Edit> edits{
        {"retitle the first",
         [](auto &items, auto &index) {
             replaceAt(items, index, 0, [](Instruction &r) { r.title = QStringLiteral("Zebra"); });
         }},
        {"same title as a later one",
         [](auto &items, auto &index) {
             replaceAt(items, index, 1, [](Instruction &r) {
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
             replaceAt(items, index, 3,
                       [](Instruction &r) { r.folder = QStringLiteral(" Zürich "); });
         }},
        {"out of every folder",
         [](auto &items, auto &index) {
             replaceAt(items, index, 4, [](Instruction &r) { r.folder = QStringLiteral("  "); });
         }},
        {"a new one equal to another",
         [&](auto &items, auto &index) {
             append(items, index, made("same title", "third of two", std::nullopt));
         }},
        {"a copy",
         [&](auto &items, auto &index) {
             Instruction copy = items.at(5);
             copy.id = QUuid::createUuid();
             copy.title += QStringLiteral(" copy");
             append(items, index, copy);
         }},
        {"remove one",
         [](auto &items, auto &index) {
             const QUuid id = items.at(6).id;
             items.removeAt(6);
             index.remove(id);
         }},
        {"remove the last",
         [](auto &items, auto &index) {
             const QUuid id = items.constLast().id;
             items.removeLast();
             index.remove(id);
         }},
        {"remove one never there", [](auto &, auto &index) { index.remove(QUuid::createUuid()); }},
        {"a new one without title",
         [&](auto &items, auto &index) {
             append(items, index, made("", "quokka", QStringLiteral("Home")));
         }},
    };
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
        const InstructionIndex fresh(items);
        EXPECT_EQ(index.size(), items.size()) << edit.name;
        for (const QString &query : queries) {
            EXPECT_EQ(index.filtered(query), fresh.filtered(query))
                << edit.name << " / " << query.toStdString();
            EXPECT_EQ(index.filtered(query), InstructionFilter::filtered(items, query))
                << edit.name << " / " << query.toStdString();
        }
    }
}
