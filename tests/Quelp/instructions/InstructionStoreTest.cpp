#include "Quelp/instructions/InstructionStore.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/instructions/InstructionFile.h"
#include "WimbleCore/instructions/InstructionFilter.h"
#include "WimbleCore/instructions/StarterInstructions.h"
#include "tests/WimbleCore/instructions/Fixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Fixtures::record;

namespace {

// Answers the panels as a test tells it to and records the alerts.
class ScriptedDialogs : public InstructionDialogs {
public:
    std::optional<QString> saveLocation;
    std::optional<QString> fileToOpen;
    struct Alert {
        QString message;
        QString informative;
    };
    QList<Alert> alerts;
    int frontCalls = 0;
    QString lastMessage;
    QString lastProposedName;

    void bringToFront() override { ++frontCalls; }
    std::optional<QString> chooseSaveLocation(const QString &proposedName,
                                              const QString &message) override {
        lastProposedName = proposedName;
        lastMessage = message;
        return saveLocation;
    }
    std::optional<QString> chooseFileToOpen() override { return fileToOpen; }
    void showAlert(const QString &message, const QString &informative) override {
        alerts.append({message, informative});
    }
};

QStringList titles(const QList<Instruction> &records) {
    QStringList list;
    for (const Instruction &r : records)
        list.append(r.title);
    return list;
}

QStringList starterTitles() {
    QStringList list;
    for (const auto &s : StarterInstructions::all())
        list.append(s.title);
    return list;
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<Instruction> onDisk() {
    return InstructionFile::decode(readFile(InstructionStore::filePath())).instructions;
}

// Files beside the instructions file, other than itself.
QStringList keptAside() {
    QStringList names = QDir(AppPaths::support()).entryList(QDir::Files);
    names.removeAll(QStringLiteral("instructions.json"));
    return names;
}

class InstructionStoreTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::resetHome(); }

    std::unique_ptr<InstructionStore> makeStore() {
        return std::make_unique<InstructionStore>(dialogs, [this] { return now; });
    }

    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    QDateTime now = Fixtures::fixedNow();
};

} // namespace

TEST_F(InstructionStoreTest, FirstStartHoldsAndSavesTheStarters) {
    auto store = makeStore();
    EXPECT_EQ(titles(store->items()), starterTitles());
    EXPECT_EQ(store->items().first().createdAt, now);
    EXPECT_EQ(onDisk(), store->items());
    EXPECT_TRUE(keptAside().isEmpty());
}

TEST_F(InstructionStoreTest, StoredListsThatAreKept) {
    // An empty list, and a list one title away from an earlier starter set, stay as they are.
    const QList<QList<Instruction>> lists{
        {},
        {record("Customer reply", "x"), record("Explain like I'm new", "y"), record("Mine", "z")}};
    for (const auto &list : lists) {
        TestEnv::resetHome();
        const QByteArray bytes = InstructionFile::encode(list);
        writeFile(InstructionStore::filePath(), bytes);
        auto store = makeStore();
        EXPECT_EQ(store->items(), list);
        EXPECT_EQ(readFile(InstructionStore::filePath()), bytes); // not rewritten
    }
}

TEST_F(InstructionStoreTest, EarlierStarterSetIsReplacedAndKeptAside) {
    const QByteArray old = InstructionFile::encode({record("Customer reply", "my edited reply"),
                                                    record("Explain like I'm new", "a"),
                                                    record("Customer reply", "b")});
    writeFile(InstructionStore::filePath(), old);
    auto store = makeStore();
    EXPECT_EQ(titles(store->items()), starterTitles());
    EXPECT_EQ(onDisk(), store->items());
    // The user's earlier list is not lost: it lies beside the new file, as it was.
    const QStringList aside = keptAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith("instructions (earlier starters ")) << aside[0].toStdString();
    EXPECT_EQ(readFile(AppPaths::support() + "/" + aside[0]), old);
}

TEST_F(InstructionStoreTest, DamagedFileGivesStartersAndIsKept) {
    for (const char *name : {"truncated.json", "not-instructions.json"}) {
        TestEnv::resetHome();
        const QByteArray damaged = Fixtures::data(name);
        writeFile(InstructionStore::filePath(), damaged);
        auto store = makeStore();
        EXPECT_EQ(titles(store->items()), starterTitles()) << name;
        EXPECT_EQ(onDisk(), store->items()) << name;
        const QStringList aside = keptAside();
        ASSERT_EQ(aside.size(), 1) << name;
        EXPECT_EQ(readFile(AppPaths::support() + "/" + aside[0]), damaged) << name;
    }
}

TEST_F(InstructionStoreTest, EditsKeepTheFileInStep) {
    writeFile(InstructionStore::filePath(), Fixtures::data("strict.json"));
    auto store = makeStore();
    QSignalSpy changed(store.get(), &InstructionStore::itemsChanged);
    ASSERT_EQ(store->items().size(), 3);

    Instruction edited = store->items()[1];
    edited.title = "Proofread carefully";
    now = now.addSecs(60);
    store->upsert(edited);
    EXPECT_EQ(store->items()[1].title, "Proofread carefully"); // in place
    EXPECT_EQ(store->items()[1].updatedAt, now);

    const Instruction fresh = record("New one", "text");
    store->upsert(fresh);
    EXPECT_EQ(store->items().last().id, fresh.id); // appended

    store->duplicate(store->items()[0]);
    store->duplicate(store->items().last());
    EXPECT_EQ(store->items().last().title, "Plan a trip copy copy");
    EXPECT_EQ(store->items().last().folder, "Home");
    EXPECT_NE(store->items().last().id, store->items()[0].id);

    store->remove(store->items()[0]);
    EXPECT_EQ(store->items().size(), 5);
    EXPECT_EQ(changed.size(), 5);
    EXPECT_EQ(onDisk(), store->items());
    EXPECT_EQ(makeStore()->items(), store->items()); // the next start reads the same list

    // Deleting a record that is not stored changes nothing but writes the file again.
    const QList<Instruction> before = store->items();
    QFile::remove(InstructionStore::filePath());
    store->remove(record("Not stored", "x"));
    EXPECT_EQ(store->items(), before);
    EXPECT_EQ(onDisk(), before);
}

TEST_F(InstructionStoreTest, FailedSaveIsLoggedAndKeepsTheChange) {
    auto store = makeStore();
    QStringList lines;
    Log::setSink([&](const QString &line) { lines.append(line); });
    QFile::remove(InstructionStore::filePath());
    QDir().mkpath(InstructionStore::filePath()); // a folder where the file should be
    store->upsert(record("Kept in memory", "x"));
    Log::setSink({});
    EXPECT_EQ(store->items().last().title, "Kept in memory");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Quelp: could not save instructions: "))
        << lines[0].toStdString();
}

TEST_F(InstructionStoreTest, FilteredOrderAndFolders) {
    const QList<Instruction> list{
        record("zeta", "1"),                            // no folder
        record("beta", "2", QStringLiteral("errands")), // lower-case folder
        record("Alpha", "3", QStringLiteral("Work")),
        record("alpha", "4", QStringLiteral("Work")),             // equal title: store order
        record("Gamma", "5", QStringLiteral(" Work ")),           // same folder once trimmed
        record("Delta", "6", QStringLiteral("\U0001F438 Frogs")), // beyond the BMP: after "none"
        record("Eta", "7", QStringLiteral("work")),
        record("Theta", "8", QStringLiteral("   ")), // blank: no folder
    };
    writeFile(InstructionStore::filePath(), InstructionFile::encode(list));
    auto store = makeStore();
    EXPECT_EQ(titles(store->filtered(QString()).toList()),
              (QStringList{"Alpha", "alpha", "Gamma", "beta", "Eta", "Theta", "zeta", "Delta"}));
    EXPECT_EQ(titles(store->filtered(QStringLiteral("work a")).toList()),
              (QStringList{"Alpha", "alpha", "Gamma", "Eta"}));
    const QStringList folders = store->folders();
    ASSERT_EQ(folders.size(), 4);
    EXPECT_EQ(folders.count("Work"), 1);
    EXPECT_TRUE(folders.contains("work"));
    EXPECT_EQ(folders[0], "errands");
    EXPECT_TRUE(folders.contains("\U0001F438 Frogs"));
}

// The store's search, searched once before every change so that its index is kept in step
// rather than made again, finds what the plain filter finds over the list after each change.
TEST_F(InstructionStoreTest, SearchesStayRightThroughEdits) {
    auto store = makeStore();
    const auto expectLikeTheFilter = [&](const char *step) {
        for (const QString &query :
             {QString(), QStringLiteral("plan"), QStringLiteral("copy"), QStringLiteral("quokka")})
            EXPECT_EQ(store->filtered(query).toList(),
                      InstructionFilter::filtered(store->items(), query))
                << step << " / " << query.toStdString();
    };
    expectLikeTheFilter("loaded");
    Instruction first = store->items().first();
    first.title = QStringLiteral("Quokka facts");
    store->upsert(first);
    expectLikeTheFilter("edited");
    store->duplicate(first);
    expectLikeTheFilter("copied");
    store->upsert(record("aaa", "a quokka plan", QStringLiteral("Work")));
    expectLikeTheFilter("added");
    store->remove(store->items().at(3));
    expectLikeTheFilter("removed");
}

TEST_F(InstructionStoreTest, ExportThenImportOwnCopyAddsNothing) {
    auto store = makeStore();
    const QString copy = TestEnv::home() + "/Quelp instructions.json";
    dialogs->saveLocation = copy;
    store->exportWithPanel();
    EXPECT_EQ(dialogs->lastProposedName, "Quelp instructions.json");
    EXPECT_EQ(
        dialogs->lastMessage,
        "Save a copy of your saved instructions. You can bring it into Quelp on another computer.");
    EXPECT_TRUE(dialogs->alerts.isEmpty());
    EXPECT_EQ(readFile(copy), readFile(InstructionStore::filePath()));

    dialogs->fileToOpen = copy;
    store->importWithPanel();
    ASSERT_EQ(dialogs->alerts.size(), 1);
    EXPECT_EQ(dialogs->alerts[0].message, "All done");
    EXPECT_EQ(dialogs->alerts[0].informative,
              "Added 0 saved instructions. Left out 15 you already had.");
    EXPECT_EQ(store->items().size(), 15);
    EXPECT_EQ(dialogs->frontCalls, 2);
}

TEST_F(InstructionStoreTest, ImportOneNewRecord) {
    auto store = makeStore();
    const Instruction incoming = record("From a friend", "Hello {name}");
    const QString path = TestEnv::home() + "/friend.json";
    writeFile(path, InstructionFile::encode({incoming, store->items()[3]}));
    dialogs->fileToOpen = path;
    store->importWithPanel();
    ASSERT_EQ(dialogs->alerts.size(), 1);
    EXPECT_EQ(dialogs->alerts[0].informative,
              "Added 1 saved instruction. Left out 1 you already had.");
    const Instruction added = store->items().last();
    EXPECT_EQ(added.title, incoming.title);
    EXPECT_NE(added.id, incoming.id);
    EXPECT_EQ(added.createdAt, incoming.createdAt);
    EXPECT_EQ(onDisk(), store->items());

    writeFile(path, InstructionFile::encode({record("Another", "one")}));
    store->importWithPanel();
    EXPECT_EQ(dialogs->alerts.last().informative, "Added 1 saved instruction.");
}

TEST_F(InstructionStoreTest, BadImportsChangeNothing) {
    auto store = makeStore();
    const QList<Instruction> before = store->items();
    const QByteArray fileBefore = readFile(InstructionStore::filePath());

    dialogs->fileToOpen = Fixtures::dataPath("truncated.json");
    store->importWithPanel();
    dialogs->fileToOpen = TestEnv::home() + "/no such file.json";
    store->importWithPanel();
    dialogs->fileToOpen.reset(); // cancelled
    store->importWithPanel();

    ASSERT_EQ(dialogs->alerts.size(), 2);
    EXPECT_EQ(dialogs->alerts[0].message, "Couldn't bring that file in");
    EXPECT_EQ(dialogs->alerts[0].informative,
              "That file doesn't look like a copy of Quelp saved instructions.");
    EXPECT_EQ(dialogs->alerts[1].message, "Couldn't bring that file in");
    EXPECT_FALSE(dialogs->alerts[1].informative.isEmpty());
    EXPECT_EQ(store->items(), before);
    EXPECT_EQ(readFile(InstructionStore::filePath()), fileBefore);
}

TEST_F(InstructionStoreTest, ExportFailureIsShown) {
    auto store = makeStore();
    dialogs->saveLocation = TestEnv::home() + "/missing folder/copy.json";
    store->exportWithPanel();
    ASSERT_EQ(dialogs->alerts.size(), 1);
    EXPECT_EQ(dialogs->alerts[0].message, "Couldn't save the copy");
    EXPECT_FALSE(dialogs->alerts[0].informative.isEmpty());

    dialogs->alerts.clear();
    dialogs->saveLocation.reset(); // cancelled
    store->exportWithPanel();
    EXPECT_TRUE(dialogs->alerts.isEmpty());
}
