/*
 * Reads the font texts stored in the settings file into face name, size and style, each answering
 * nullopt where the stored text must leave the font as it is, and writes a style back as its
 * stored text.
 */
#include "config/FontSettings.h"

#include "config/SettingsKeys.h"
#include "platform/ShiftJisBytes.h"

namespace Keys = SettingsKeys::Font;

std::optional<std::string> FontSettings::faceName(std::string_view stored) {
    if (stored.empty())
        return std::nullopt;
    // Never a lead byte kept without its trail.
    return std::string(ShiftJisBytes::prefix(stored, maxFaceBytes));
}

std::optional<int> FontSettings::pointSize(std::string_view stored) {
    if (stored.empty())
        return std::nullopt;
    int value = 0;
    for (const char c : stored) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so "1000" fails at its fourth and no run of digits can
        // overflow value; leading zeros pass, "007" giving 7.
        if (value > maxPointSize)
            return std::nullopt;
    }
    if (value < minPointSize)
        return std::nullopt;
    return value;
}

std::optional<FontSettings::Style> FontSettings::style(std::string_view stored) {
    if (stored.empty())
        return Style{};
    if (stored == Keys::styleBold)
        return Style{true, false};
    if (stored == Keys::styleItalic)
        return Style{false, true};
    if (stored == Keys::styleBoldItalic)
        return Style{true, true};
    return std::nullopt;
}

std::string_view FontSettings::styleText(Style style) {
    // Both flags are tested first, so bold italic never falls through to the bold-only text.
    if (style.bold && style.italic)
        return Keys::styleBoldItalic;
    if (style.bold)
        return Keys::styleBold;
    if (style.italic)
        return Keys::styleItalic;
    return Keys::styleDefault;
}
