/*
 * Tests the word list and the explainer of the paste guard settings. The list rules are checked
 * first as plain functions, then through the page, where typing and clicking end in Prefs and in
 * the visible labels. The explainer tests change a fake key tap; PasteGuard turns that into its
 * active state, and the page shows or hides the explainer to match.
 */
#include "Quelp/settingswindow/PasteGuardSettings.h"
#include "Quelp/pasteguard/PasteGuard.h"
#include "Quelp/pasteguard/PasteGuardWords.h"
#include "Quelp/platform/keyboard/PasteKeyTap.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(PasteGuardWordList, addsTrimmedNewWordsOnly) {
    const QStringList acme{"Acme"};
    // An empty result means there is nothing to store, which differs from returning the old list.
    // ACME counts as a duplicate of Acme because adding ignores case, and blank text adds nothing.
    const std::vector<std::tuple<QStringList, QString, std::optional<QStringList>>> cases{
        {{}, "  Acme  ", QStringList{"Acme"}},
        {acme, "ACME", std::nullopt},
        {acme, " \t ", std::nullopt},
        {acme, "Smith\n", QStringList{"Acme", "Smith"}},
    };
    for (const auto &[words, entry, result] : cases)
        EXPECT_EQ(PasteGuardSettings::added(words, entry), result) << entry.toStdString();
    // Removing is stricter than adding: it matches case exactly, so acme stays, but it takes out
    // each exact copy.
    EXPECT_EQ(PasteGuardSettings::removed({"Acme", "acme", "Acme"}, "Acme"), QStringList{"acme"});
}

class PasteGuardPage : public ::testing::Test {
protected:
    QWidget *explainerMade = nullptr;
    PasteGuardSettings *make() {
        PasteGuardSettings::Services services{prefs, &words, {}, {}, &guard};
        services.explainer = [this](QWidget *parent) {
            explainerMade = new QLabel(QStringLiteral("explainer"), parent);
            return explainerMade;
        };
        page = std::make_unique<PasteGuardSettings>(std::move(services));
        page->show();
        QApplication::processEvents();
        return page.get();
    }
    QStringList shownWords() const {
        QStringList shown;
        // Labels count only if their text is a stored word, which leaves out headings and hints.
        // The result follows the order of the child widgets, so comparing it also checks the order
        // of the rows.
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible() && prefs.customWords().contains(label->text()))
                shown << label->text();
        return shown;
    }
    QSettings settings{TestEnv::home() + QStringLiteral("/guard.ini"), QSettings::IniFormat};
    Prefs prefs{settings};
    PasteGuardWords words{prefs};
    // The guard over a stand-in tap: it is active once the tap holds the key.
    FakePasteKeyTap tap;
    PasteGuard guard{
        PasteGuard::Services{&tap, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}}};
    // Declared last so that it is destroyed first, while the guard, words and prefs it was given
    // still exist.
    std::unique_ptr<PasteGuardSettings> page;
};

TEST_F(PasteGuardPage, typingAndRemovingWordsStoresTheList) {
    make();
    auto noneYet = [this] {
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("None yet.") && !label->isHidden())
                return true;
        return false;
    };
    EXPECT_TRUE(noneYet());
    EXPECT_FALSE(page->addButton()->isEnabled());
    QTest::keyClicks(page->entry(), QStringLiteral("   "));
    EXPECT_FALSE(page->addButton()->isEnabled());
    QTest::keyClick(page->entry(), Qt::Key_Return);
    EXPECT_TRUE(page->entry()->text().isEmpty());
    EXPECT_TRUE(prefs.customWords().isEmpty());

    QTest::keyClicks(page->entry(), QStringLiteral("  Acme  "));
    EXPECT_TRUE(page->addButton()->isEnabled());
    QTest::keyClick(page->entry(), Qt::Key_Return);
    // A refused duplicate has to clear the field as well. If ACME stayed there, the next typing
    // would make ACMESmith and the stored list would not end in Smith.
    QTest::keyClicks(page->entry(), QStringLiteral("ACME"));
    page->addButton()->click();
    QTest::keyClicks(page->entry(), QStringLiteral("Smith"));
    page->addButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(prefs.customWords(), (QStringList{"Acme", "Smith"}));
    EXPECT_FALSE(noneYet());
    EXPECT_EQ(shownWords(), (QStringList{"Acme", "Smith"}));

    for (QToolButton *remove : page->findChildren<QToolButton *>())
        if (remove->accessibleName() == QStringLiteral("Remove Acme"))
            remove->click();
    QApplication::processEvents();
    EXPECT_EQ(prefs.customWords(), QStringList{"Smith"});
}

// The explainer follows the guard's own state, not the accessibility trust: it is there while
// the tap is not installed and goes (and comes back) as the guard's state changes, page open.
TEST_F(PasteGuardPage, theExplainerOnlyWhilePastesAreNotWatched) {
    tap.isAvailable = false;
    guard.start();
    ASSERT_FALSE(guard.active());
    make();
    ASSERT_NE(page->explainer(), nullptr);
    EXPECT_EQ(page->explainer(), explainerMade);
    EXPECT_TRUE(page->explainer()->isVisible());

    tap.isAvailable = true;
    // start() is not called again: the guard has to notice by itself that the tap became
    // available.
    EXPECT_TRUE(QTest::qWaitFor([this] { return guard.active(); }, 10000));
    ASSERT_TRUE(guard.active());
    EXPECT_FALSE(page->explainer()->isVisible());
    // The new page replaces the old one. Its explainer is built even though the guard is active,
    // and is merely hidden, so it can appear later when the tap is lost.
    make(); // a page made while the tap is active shows none
    EXPECT_FALSE(page->explainer()->isVisible());

    tap.lose();
    ASSERT_FALSE(guard.active());
    // No events are processed and no wait is made after lose(), so the page has to react within
    // that call.
    EXPECT_TRUE(page->explainer()->isVisible());
}
