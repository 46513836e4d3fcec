#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"

#include <gtest/gtest.h>

namespace {

KeyboardLayout layout(const char *name, const char *variant = "") {
    const QString layoutName = QString::fromLatin1(name);
    const QString variantName = QString::fromLatin1(variant);
    return KeyboardLayout(
        [layoutName, variantName] { return Keymap::fromNames(layoutName, variantName); });
}

} // namespace

TEST(KeyboardLayout, FindsTheKeyThatTypesVOnEachLayout) {
    EXPECT_EQ(layout("us").keyCode(u'v'), 9);
    // Dvorak has v where US has the full stop.
    EXPECT_EQ(layout("us", "dvorak").keyCode(u'v'), 47);
    EXPECT_EQ(layout("de").keyCode(u'v'), 9);
    // German swaps y and z.
    EXPECT_EQ(layout("de").keyCode(u'z'), 16);
    EXPECT_EQ(layout("us").keyCode(u'z'), 6);
}

TEST(KeyboardLayout, FallsBackToTheVKey) {
    // No key types this on a US keyboard, and no layout at all gives the V key too.
    EXPECT_EQ(layout("us").keyCode(u'ß'), 9);
    const KeyboardLayout none([] { return std::unique_ptr<Keymap>(); });
    EXPECT_EQ(none.keyCode(u'v'), 9);
    EXPECT_FALSE(none.character(0).has_value());
}

TEST(KeyboardLayout, NamesWhatAKeyTypes) {
    EXPECT_EQ(layout("us").character(0), QStringLiteral("a"));
    EXPECT_EQ(layout("de").character(41), QStringLiteral("ö")); // US ;
    EXPECT_EQ(layout("us", "dvorak").character(1), QStringLiteral("o"));
    // Modifier keys and keys without a place type nothing; German's ^ key is a dead key.
    EXPECT_FALSE(layout("us").character(127).has_value());
    EXPECT_FALSE(layout("de").character(50).has_value());
}

TEST(StoredKeyCodes, PositionsAndModifiersTranslateBothWays) {
    EXPECT_EQ(StoredKeyCodes::xKeycode(49), 65u);
    EXPECT_EQ(StoredKeyCodes::xKeycode(9), 55u);
    EXPECT_EQ(StoredKeyCodes::xKeycode(126), 111u);
    EXPECT_FALSE(StoredKeyCodes::xKeycode(110).has_value());
    for (qint64 code = 0; code < 128; ++code) {
        if (const auto keycode = StoredKeyCodes::xKeycode(code)) {
            EXPECT_EQ(StoredKeyCodes::fromXKeycode(*keycode), code) << code;
        }
    }
    EXPECT_EQ(StoredKeyCodes::xModifiers(0x800), StoredKeyCodes::xMod1);
    EXPECT_EQ(StoredKeyCodes::xModifiers(0x100 | 0x1000 | 0x10000),
              StoredKeyCodes::xMod4 | StoredKeyCodes::xControl);
}
