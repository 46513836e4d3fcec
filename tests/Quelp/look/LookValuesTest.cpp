// The look value, text sizes, the font table and the accent colours: what the settings and the
// desktop give, turned into what every view reads.
#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/TextSize.h"
#include "Quelp/look/WBFont.h"
#include "tests/support/ContrastRatio.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Feeds tables of settings and desktop states through the look's value functions and compares the
// results with fixed numbers and colours. Look::derive combines the stored settings with a
// DesktopLook; WBFont then works from a scale, and Palette and Accent work from a Look or an
// appearance. Accent also reads a high-contrast flag shared by the whole process, so the tests
// that set it put it back to false before they end.
struct DeriveCase {
    const char *name;
    Look::Inputs inputs;
    double scale;
    bool highContrast;
    bool solid;
    bool largeControls;
};

TEST(LookDerive, SettingsAndDesktopGiveTheFourValues) {
    DesktopLook compositing;
    // Compositing is on in the base desktop, so a solid result in the rows that use it comes from
    // high contrast and not from a missing compositor.
    compositing.compositing = true;
    DesktopLook raised = compositing;
    raised.highContrast = true;
    // The inputs are the stored text size, the high-contrast setting, playful and the desktop. In
    // "desktop contrast only" the setting is false but the desktop raises contrast, so the look is
    // both high contrast and solid. A stored size outside 0 to 2 is read as standard.
    const DeriveCase cases[] = {
        {"standard", {0, false, true, compositing}, 1.0, false, false, false},
        {"large", {1, false, true, compositing}, 1.2, false, false, true},
        {"extra large", {2, false, true, compositing}, 1.45, false, false, true},
        {"stored 3 reads as standard", {3, false, true, compositing}, 1.0, false, false, false},
        {"stored -1 reads as standard", {-1, false, true, compositing}, 1.0, false, false, false},
        {"setting on", {0, true, true, compositing}, 1.0, true, true, false},
        {"desktop contrast only", {0, false, true, raised}, 1.0, true, true, false},
        {"no compositor is solid", {0, false, true, DesktopLook{}}, 1.0, false, true, false},
    };
    for (const DeriveCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Look look = Look::derive(c.inputs);
        EXPECT_DOUBLE_EQ(look.scale, c.scale);
        EXPECT_EQ(look.highContrast, c.highContrast);
        EXPECT_EQ(look.solid, c.solid);
        EXPECT_EQ(look.largeControls(), c.largeControls);
        // The user's own setting is kept apart from the combined result: with contrast raised by
        // the desktop alone, highContrast is true while this stays false.
        EXPECT_EQ(look.highContrastSetting, c.inputs.highContrastSetting);
    }
}

TEST(LookDerive, PlayfulAndDesktopStatesPassThrough) {
    DesktopLook desktop;
    desktop.dark = true;
    desktop.reduceMotion = true;
    const Look look = Look::derive({0, false, false, desktop});
    EXPECT_FALSE(look.playful);
    EXPECT_TRUE(look.dark);
    EXPECT_TRUE(look.reduceMotion);
}

// A default Look is not the same as one derived from a default DesktopLook: the first is not
// solid, while the second is, because it reports no compositor.
TEST(LookDerive, OutsideAnyRootTheDefaultsHold) {
    const Look look;
    EXPECT_DOUBLE_EQ(look.scale, 1.0);
    EXPECT_TRUE(look.playful);
    EXPECT_FALSE(look.highContrast);
    EXPECT_FALSE(look.solid);
}

TEST(TextSizes, LabelsScalesAndRawValues) {
    EXPECT_EQ(TextSizes::label(TextSize::standard), QStringLiteral("Standard"));
    EXPECT_EQ(TextSizes::label(TextSize::large), QStringLiteral("Large"));
    EXPECT_EQ(TextSizes::label(TextSize::extraLarge), QStringLiteral("Extra large"));
    // fromRaw reports an unknown number as an empty optional, while scaleOfRaw hides it behind the
    // standard scale. Code that has to notice a bad stored value needs the first.
    EXPECT_FALSE(TextSizes::fromRaw(3).has_value());
    EXPECT_FALSE(TextSizes::fromRaw(-1).has_value());
    EXPECT_EQ(TextSizes::fromRaw(2), TextSize::extraLarge);
    EXPECT_DOUBLE_EQ(TextSizes::scaleOfRaw(-5), 1.0);
}

// Expected sizes for one style: `base` at scale 1.0, `large` at 1.2 and `extraLarge` at 1.45.
struct SizeRow {
    TextStyle style;
    double base;
    FontWeight weight;
    double large;
    double extraLarge;
};

TEST(WBFontTable, EveryStyleAtTheThreeScales) {
    // Sizes are the base times the scale with no rounding: 11.5 at 1.45 is 16.675. The three
    // smallest styles share a base of 11, so they stay equal at each scale.
    const SizeRow rows[] = {
        {TextStyle::largeTitle, 26, FontWeight::semibold, 31.2, 37.7},
        {TextStyle::title, 22, FontWeight::semibold, 26.4, 31.9},
        {TextStyle::title2, 18, FontWeight::semibold, 21.6, 26.1},
        {TextStyle::title3, 15, FontWeight::semibold, 18, 21.75},
        {TextStyle::headline, 13, FontWeight::semibold, 15.6, 18.85},
        {TextStyle::subheadline, 11.5, FontWeight::regular, 13.8, 16.675},
        {TextStyle::body, 13, FontWeight::regular, 15.6, 18.85},
        {TextStyle::callout, 12.5, FontWeight::regular, 15, 18.125},
        {TextStyle::footnote, 11, FontWeight::regular, 13.2, 15.95},
        {TextStyle::caption, 11, FontWeight::regular, 13.2, 15.95},
        {TextStyle::caption2, 11, FontWeight::regular, 13.2, 15.95},
    };
    for (const SizeRow &row : rows) {
        SCOPED_TRACE(int(row.style));
        EXPECT_DOUBLE_EQ(WBFont::pointSize(row.style, 1.0), row.base);
        // 1.2 and 1.45 have no exact binary form, so these products are compared with a small
        // tolerance.
        EXPECT_NEAR(WBFont::pointSize(row.style, 1.2), row.large, 1e-9);
        EXPECT_NEAR(WBFont::pointSize(row.style, 1.45), row.extraLarge, 1e-9);
        EXPECT_EQ(WBFont::defaultWeight(row.style), row.weight);
    }
}

// `setting` is the app's own contrast flag and `system` is the desktop's; they reach Accent by
// different routes.
struct AccentRow {
    const char *name;
    Accent::Appearance appearance;
    bool setting;
    bool system;
    QColor text;
    QColor fill;
};

TEST(WarningOrange, UnderHighContrastItReadsAsTextOnTheWindow) {
    // The warning sentences (a failed pairing, an unreadable list of phones) are orange text.
    for (const bool dark : {false, true}) {
        Look look;
        look.dark = dark;
        look.highContrast = true;
        // 4.5 is the WCAG AA minimum contrast ratio for text of normal size.
        EXPECT_GE(contrastRatio(Palette::orange(look), Palette::windowBackground(look)), 4.5)
            << (dark ? "dark" : "light");
    }
}

TEST(AccentPick, TheTableOfAppearancesAndContrast) {
    using A = Accent::Appearance;
    const QColor light(0x19, 0x76, 0x35), lightButton(0x0A, 0x5A, 0x2B);
    const QColor lightContrast(0x0D, 0x6B, 0x33), contrastButton(0x08, 0x4A, 0x24);
    const QColor dark(0x5C, 0xB2, 0x40), darkButton(0x28, 0x84, 0x37);
    // Contrast from the setting, the desktop or the appearance itself has the same effect. It
    // changes the fill to one shared contrast colour in light and dark, but it changes the text
    // colour in light only. No matching appearance gives the light colours.
    const AccentRow rows[] = {
        {"light", A::light, false, false, light, lightButton},
        {"no match", A::none, false, false, light, lightButton},
        {"light, setting", A::light, true, false, lightContrast, contrastButton},
        {"light, desktop contrast", A::light, false, true, lightContrast, contrastButton},
        {"dark", A::dark, false, false, dark, darkButton},
        {"dark, setting", A::dark, true, false, dark, contrastButton},
        {"dark, desktop contrast", A::dark, false, true, dark, contrastButton},
        {"high-contrast light", A::highContrastLight, false, false, lightContrast, contrastButton},
        {"high-contrast dark", A::highContrastDark, false, false, dark, contrastButton},
    };
    for (const AccentRow &row : rows) {
        SCOPED_TRACE(row.name);
        // pick() takes the desktop's contrast as an argument but reads the app's from this shared
        // flag, so it must be written before the two calls.
        Accent::setHighContrast(row.setting);
        // The second argument chooses the colour: true for text, false for a fill.
        EXPECT_EQ(Accent::pick(row.appearance, true, row.system), row.text);
        EXPECT_EQ(Accent::pick(row.appearance, false, row.system), row.fill);
    }
    // The last row leaves the flag as it set it; clearing it here keeps later tests independent of
    // the table's order.
    Accent::setHighContrast(false);
}

TEST(AccentPick, TheLookResolvesWithTheFlagTheKitWrites) {
    Look look;
    look.dark = true;
    Accent::setHighContrast(true);
    // The look's own highContrast is still false here, so the contrast fill comes from the shared
    // flag alone.
    EXPECT_EQ(Accent::fillColor(look), Accent::lightContrastButton());
    EXPECT_EQ(Accent::textColor(look), Accent::dark());
    Accent::setHighContrast(false);
    // The same look gives the normal dark fill as soon as the flag is cleared, so the colour is
    // resolved at each call and not remembered.
    EXPECT_EQ(Accent::fillColor(look), Accent::darkButton());
    EXPECT_EQ(Accent::textColorName, QStringLiteral("QuelpAccent"));
    EXPECT_EQ(Accent::fillColorName, QStringLiteral("QuelpAccentFill"));
}

} // namespace
