#pragma once

// What the popover tests share: settings in the temporary home, the desktop look the test sets,
// the look kit, a store of saved instructions, a usage meter and a mood centre, and the menu's
// actions recorded.
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/LookKit.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/menubar/MenuParts.h"
#include "Quelp/menubar/MenuView.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/appearance/FakeAppearance.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/usage/UsageMeter.h"
#include "tests/support/NoDialogs.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

// A PNG of the widget in the build folder's screenshots/, named after the view and its state.
inline QImage shoot(QWidget *widget, const QString &name) {
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    const QString dir = TestEnv::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    return image;
}

struct PopoverRig {
    PopoverRig()
        : fresh(startWithTheStarterSet()),
          settings(TestEnv::home() + QStringLiteral("/popover-%1.ini").arg(++count()),
                   QSettings::IniFormat),
          prefs(settings), desktop(DesktopLook{}), kit(prefs, desktop),
          store(std::make_shared<NoDialogs>()),
          usage(UsageMeter::Setup{usageFile(count()),
                                  &prefs,
                                  &Settings::usageWarnings,
                                  [] { return QDateTime::currentDateTime(); },
                                  {}}),
          moods([] { return QDateTime::currentDateTimeUtc(); }, &usage), cards(usage) {
        actions.openSettings = [this] { calls << QStringLiteral("settings"); };
        actions.showTour = [this] { calls << QStringLiteral("tour"); };
        actions.importInstructions = [this] { calls << QStringLiteral("import"); };
        actions.exportInstructions = [this] { calls << QStringLiteral("export"); };
        actions.quit = [this] { calls << QStringLiteral("quit"); };
        actions.openEditor = [this](const std::optional<Instruction> &item) {
            calls << (item ? QStringLiteral("edit ") + item->title : QStringLiteral("new"));
        };
        actions.duplicate = [this](const Instruction &item) { store.duplicate(item); };
        actions.remove = [this](const Instruction &item) { store.remove(item); };
        actions.copyText = [this](const QString &text) { calls << QStringLiteral("copy ") + text; };
        actions.confirmDelete = [this](const Instruction &) { return agreeToDelete; };
    }
    // Every rig starts from the starter set, whatever an earlier rig left in the file.
    static bool startWithTheStarterSet() {
        QFile::remove(InstructionStore::filePath());
        return true;
    }
    // A folder of its own: the counts file's backups lie beside it.
    static QString usageFile(int n) {
        const QString folder = TestEnv::home() + QStringLiteral("/usage-%1").arg(n);
        QDir().mkpath(folder);
        return folder + QStringLiteral("/usage-counts.json");
    }
    static int &count() {
        static int n = 0;
        return n;
    }

    std::unique_ptr<WBRoot> popover() {
        auto root = std::make_unique<WBRoot>(kit, [this]() -> QWidget * {
            view = new MenuView({&store, &usage, &prefs, &moods, &cards}, actions,
                                [this](const Instruction &item) { picks << item.title; });
            return view;
        });
        root->show();
        QApplication::processEvents();
        root->adjustSize();
        QApplication::processEvents();
        return root;
    }

    void emptyLibrary() {
        const QList<Instruction> all = store.items();
        for (const Instruction &item : all)
            store.remove(item);
    }

    bool fresh;
    QSettings settings;
    Prefs prefs;
    FakeAppearance desktop;
    LookKit kit;
    InstructionStore store;
    UsageMeter usage;
    MoodCenter moods;
    PlainUsageCards cards;
    MenuActions actions;
    QPointer<MenuView> view;
    QStringList calls;
    QStringList picks;
    bool agreeToDelete = false;
};
