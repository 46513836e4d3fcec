#include "WimbleCore/instructions/InstructionIndex.h"
#include "WimbleCore/instructions/InstructionFilter.h"
#include "WimbleCore/instructions/StarterInstructions.h"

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
