/*
 * Checks how instructions are written to JSON, read back and merged into an existing list, and how
 * a single record reports its folder and answers a search. Encoding is compared byte for byte with
 * one expected text; decoding runs over sample files and short literals and must give either
 * records or the one fixed error. A clock passed to decode makes the dates given to incomplete
 * records predictable and countable. Merging is tested apart from files, on records made in
 * memory.
 */
#include "WimbleCore/instructions/InstructionFile.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

using Fixtures::record;

TEST(InstructionFile, WritesTheDocumentedFormat) {
    // Both dates come out as 09:26:53Z: createdAt loses its 750 ms, and updatedAt, 11:26:53 at an
    // offset of 7200 s, is turned into UTC. The id is written in upper case though it is given in
    // lower case here.
    Instruction withFolder{
        QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")),
        "Plan a trip",
        "Go to {place}/\"now\"",
        QStringLiteral("Home"),
        QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 750), Qt::UTC),
        QDateTime(QDate(2025, 3, 14), QTime(11, 26, 53), Qt::OffsetFromUTC, 7200)};
    Instruction noFolder = withFolder;
    // A record without a folder must leave the key out altogether, not write null or an empty
    // string.
    noFolder.folder.reset();
    const QByteArray expected = R"({
  "app": "Quelp",
  "instructions": [
    {
      "createdAt": "2025-03-14T09:26:53Z",
      "folder": "Home",
      "id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
      "text": "Go to {place}/\"now\"",
      "title": "Plan a trip",
      "updatedAt": "2025-03-14T09:26:53Z"
    },
    {
      "createdAt": "2025-03-14T09:26:53Z",
      "id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
      "text": "Go to {place}/\"now\"",
      "title": "Plan a trip",
      "updatedAt": "2025-03-14T09:26:53Z"
    }
  ],
  "version": 1
})";
    // Only the white space around the document is ignored; key order, indentation and escapes
    // inside it must match exactly.
    EXPECT_EQ(InstructionFile::encode({withFolder, noFolder}).trimmed(), expected);
}

TEST(InstructionFile, RoundTripKeepsEverythingToTheSecond) {
    Instruction a = record("Poem", "Line one\nLine two {topic}", QStringLiteral(""));
    // The fraction must be cut, not rounded: rounding 23:59:59.999 up would move the date to 1
    // March.
    a.createdAt = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC);
    const Instruction b = record("Emoji \U0001F438", "Tab\there", QStringLiteral(" Home \n"));
    const auto decoded = InstructionFile::decode(InstructionFile::encode({a, b}));
    // ASSERT rather than EXPECT, because the indexing below needs two records to exist.
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.instructions.size(), 2);
    Instruction expectedA = a;
    expectedA.createdAt = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC);
    EXPECT_EQ(decoded.instructions[0], expectedA);
    EXPECT_EQ(decoded.instructions[0].folder, QString()); // empty folder kept, written
    EXPECT_EQ(decoded.instructions[0].folderName(), std::nullopt);
    // Stored text and folder come back untouched, the spaces and line break around "Home"
    // included. Trimming happens in folderName(), not on reading or writing.
    EXPECT_EQ(decoded.instructions[1], b);
    EXPECT_EQ(decoded.instructions[1].folderName(), "Home");
}

TEST(InstructionFile, ReadsEveryAcceptedShape) {
    // Counts how often decode asks for the time, which shows whether dates came from the file or
    // were made up.
    int clockReads = 0;
    const InstructionFile::Clock clock = [&] {
        ++clockReads;
        return Fixtures::fixedNow();
    };
    struct Case {
        const char *file;
        QStringList titles;
        bool keepsIds; // full records keep their ids and dates; loose ones get new ones
    };
    // bad-date.json has to behave like a loose file: both of its records get the clock's date, not
    // just one of them.
    const QList<Case> cases{
        {"strict.json", {"Plan a trip", "Proofread this", "Poem"}, true},
        {"bare-array.json", {"Summarize a long article"}, true},
        {"loose-array.json", {"Birthday message", "Shorten this"}, false},
        {"wrapped.json", {"Packing list", "Explain it like I'm new to it"}, false},
        {"bad-date.json", {"First", "Second"}, false},
    };
    for (const Case &c : cases) {
        clockReads = 0;
        const auto decoded = InstructionFile::decode(Fixtures::data(c.file), clock);
        ASSERT_TRUE(decoded.ok()) << c.file;
        QStringList titles;
        for (const Instruction &r : decoded.instructions) {
            titles.append(r.title);
            // The sample files with full records must not use the date of fixedNow(), or this
            // could not tell a kept date from a new one.
            EXPECT_EQ(r.createdAt == Fixtures::fixedNow(), !c.keepsIds) << c.file;
        }
        EXPECT_EQ(titles, c.titles) << c.file;
        // A loose record reads the clock twice, so two of them make 4 reads. A full file must not
        // read it at all.
        EXPECT_EQ(clockReads, c.keepsIds ? 0 : 2 * titles.size()) << c.file;
    }

    const auto strict = InstructionFile::decode(Fixtures::data("strict.json"));
    EXPECT_EQ(strict.instructions[0].id.toString(QUuid::WithoutBraces),
              "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(strict.instructions[0].folder, "Home");
    EXPECT_EQ(strict.instructions[1].folder, std::nullopt);
    // The file's time is 09:26:53 at two hours ahead of UTC, so 07:26:53 UTC is the same moment.
    EXPECT_EQ(strict.instructions[2].createdAt,
              QDateTime(QDate(2025, 3, 14), QTime(7, 26, 53), Qt::UTC)); // +02:00
    EXPECT_EQ(InstructionFile::decode(Fixtures::data("loose-array.json")).instructions[0].folder,
              "Writing");
}

TEST(InstructionFile, EmptyListsReadAsNoRecords) {
    // An empty list is a valid file. An object without the "instructions" key is not: "{}" stands
    // among the bad inputs below.
    for (const char *bytes : {"[]", "{\"instructions\": []}"}) {
        const auto decoded = InstructionFile::decode(bytes);
        EXPECT_TRUE(decoded.ok()) << bytes;
        EXPECT_TRUE(decoded.instructions.isEmpty()) << bytes;
    }
}

TEST(InstructionFile, FilesInNoShapeGiveTheError) {
    // The last entry has both keys, but its text is a number: a wrong type is refused rather than
    // converted to "5".
    const QList<QByteArray> bad{"{}",
                                "\"instructions\"",
                                "not json at all",
                                "",
                                Fixtures::data("truncated.json"),
                                Fixtures::data("not-instructions.json"),
                                Fixtures::data("missing-text.json"),
                                "[{\"title\": \"t\", \"text\": 5}]"};
    for (const QByteArray &bytes : bad) {
        const auto decoded = InstructionFile::decode(bytes);
        // Must stop the test here, since the lines below dereference the error.
        ASSERT_FALSE(decoded.ok()) << bytes.toStdString();
        EXPECT_TRUE(decoded.instructions.isEmpty());
        EXPECT_EQ(decoded.error->domain, "Quelp");
        EXPECT_EQ(decoded.error->code, 1);
        EXPECT_EQ(decoded.error->description,
                  "That file doesn't look like a copy of Quelp saved instructions.");
    }
}

// Title and text together are the key, compared exactly; the folder has no part in it. Of the four
// imported records the first is already there, the second differs in case, and the last two count
// as one, so 2 are added to the 2 present.
TEST(InstructionFile, MergeAppendsOnlyNewTitleAndText) {
    const Instruction trip = record("Plan a trip", "Go", QStringLiteral("Home"));
    const Instruction poem = record("Poem", "Write");
    const QList<Instruction> imported{
        record("Plan a trip", "Go", QStringLiteral("Elsewhere")), // same key, other folder
        record("plan a trip", "Go"),                              // one letter differs in case
        record("New", "One"), record("New", "One"), // twice in one file: one new record
    };
    const auto merged = InstructionFile::merge({trip, poem}, imported);
    ASSERT_EQ(merged.added, 2);
    ASSERT_EQ(merged.result.size(), 4);
    // Existing records stay first and unchanged: the trip keeps the folder "Home" though the
    // import names another.
    EXPECT_EQ(merged.result[0], trip);
    EXPECT_EQ(merged.result[1], poem);
    EXPECT_EQ(merged.result[2].title, "plan a trip");
    EXPECT_EQ(merged.result[3].title, "New");
    EXPECT_NE(merged.result[3].id, imported[2].id);               // a new id
    EXPECT_EQ(merged.result[3].createdAt, imported[2].createdAt); // dates as imported

    // Repeats within the import are still found after the first merge, although the added records
    // carry other ids than the imported ones.
    EXPECT_EQ(InstructionFile::merge(merged.result, imported).added, 0); // again: nothing new
}

TEST(Instruction, FolderName) {
    // White space around the name is removed, line breaks too; a name of nothing else counts as no
    // folder, just like an absent one.
    EXPECT_EQ(record("a", "b", QStringLiteral(" Home \n")).folderName(), "Home");
    EXPECT_EQ(record("a", "b", QStringLiteral("   ")).folderName(), std::nullopt);
    EXPECT_EQ(record("a", "b").folderName(), std::nullopt);
}

// A query is cut into words, and each word must occur somewhere in the record, in any order and
// any case. "trip plan" finds "Plan a trip", while "trip home" fails because only one of its words
// is there. A query of blanks has no words and so matches everything.
TEST(Instruction, Matches) {
    const Instruction trip = record("Plan a trip", "Help me plan.");
    const Instruction inHome = record("Meal plan", "Dinners", QStringLiteral("Home"));
    const Instruction homeInText = record("Notes", "Work from HOME days");
    const Instruction other = record("Poem", "Write");
    EXPECT_TRUE(other.matches(QStringLiteral(" \t  ")));
    EXPECT_TRUE(trip.matches(QStringLiteral("trip plan")));
    EXPECT_TRUE(trip.matches(QStringLiteral("  TRIP   plan\t")));
    EXPECT_FALSE(trip.matches(QStringLiteral("trip home")));
    // The word may come from the folder name as well as from the text, as the next record shows.
    EXPECT_TRUE(inHome.matches(QStringLiteral("home")));
    EXPECT_TRUE(homeInText.matches(QStringLiteral("home")));
    EXPECT_FALSE(other.matches(QStringLiteral("home")));
    EXPECT_FALSE(other.matches(QStringLiteral("\npoem"))); // line breaks are not trimmed
    // Case is ignored beyond ASCII too: É must meet é.
    EXPECT_TRUE(record("ÉCOLE Notes", "x").matches(QStringLiteral("école")));
}
