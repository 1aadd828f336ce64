/*
 * Checks three readers of stored font settings. faceName gives nothing for an empty value and
 * otherwise keeps at most 31 bytes without splitting a two-byte character. pointSize accepts only
 * decimal digits giving 1 to 999. style recognises four exact texts. The last loop checks that the
 * text styleText writes for each style reads back as that style.
 */
#include "config/FontSettings.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

TEST(SettingsFontFace, EmptyLeavesTheNameAndLongNamesKeepTheirFirst31Bytes) {
    struct Case {
        std::string stored;
        std::optional<std::string> face;
    };
    // Exactly 31 bytes pass whole, and anything beyond them is cut.
    const std::string ascii31(31, 'a');
    // 15 double-byte characters (30 bytes), then one more: it would end at byte 32.
    std::string kanji15;
    for (int i = 0; i < 15; ++i)
        kanji15 += "\x96\xbe"; // 明
    // kanji15 plus one more character is 32 bytes, and keeping 31 would leave half a character, so
    // the face stops at 30. With one ASCII byte in front, 31 bytes end on a trail byte and all of
    // them are kept.
    const Case cases[] = {
        {"", std::nullopt},
        {"Arial", "Arial"},
        {ascii31, ascii31},
        {ascii31 + "bc", ascii31},
        {kanji15 + "\x92\xa9", kanji15},             // never half a character
        {"a" + kanji15 + "\x92\xa9", "a" + kanji15}, // 31 bytes end on a trail byte
        {kanji15 + "z!", kanji15 + "z"},
        // A trail byte that looks like a lead byte still belongs to its character.
        {std::string(29, 'x') + "\x83\x83" + "\x83\x83", std::string(29, 'x') + "\x83\x83"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontSettings::faceName(c.stored), c.face) << c.stored;
}

TEST(SettingsFontSize, OnlyAWholeNumberOfPointsFrom1To999IsASize) {
    struct Case {
        const char* stored;
        std::optional<int> points;
    };
    // Leading zeros are accepted. A sign, a space, a decimal point, a unit, the hex forms and a
    // value too large for any integer all give nothing.
    const Case cases[] = {
        {"10", 10},
        {"1", 1},
        {"999", 999},
        {"010", 10},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"1000", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"12.5", std::nullopt},
        {" 10", std::nullopt},
        {"10pt", std::nullopt},
        {"$0C", std::nullopt},
        {"0x0C", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontSettings::pointSize(c.stored), c.points) << c.stored;
}

TEST(SettingsFontStyle, TheFourFormsAreComparedExactly) {
    using Style = FontSettings::Style;
    struct Case {
        const char* stored;
        std::optional<Style> style;
    };
    // Matching is case-sensitive, and the two-flag form is accepted only as "fsBold,fsItalic",
    // with no space and in that order.
    const Case cases[] = {
        {"", Style{false, false}},         {"fsBold", Style{true, false}},
        {"fsItalic", Style{false, true}},  {"fsBold,fsItalic", Style{true, true}},
        {"fsbold", std::nullopt},          {"FSBOLD", std::nullopt},
        {"FsItalic", std::nullopt},        {"fsBold, fsItalic", std::nullopt},
        {"fsItalic,fsBold", std::nullopt}, {"fsBold,", std::nullopt},
        {"fsUnderline", std::nullopt},     {" ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontSettings::style(c.stored), c.style) << c.stored;

    // Each style is stored in the form that reads back as it.
    for (const Style s :
         {Style{false, false}, Style{true, false}, Style{false, true}, Style{true, true}})
        EXPECT_EQ(FontSettings::style(FontSettings::styleText(s)), s);
}
