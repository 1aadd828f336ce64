#pragma once

#include <optional>
#include <string>
#include <string_view>

// The stored forms of a font's face name, size and style, as the settings file holds
// them (code page 932 bytes). Each reader answers nullopt where the stored text must
// leave the font as it is.
class FontSettings {
public:
    struct Style {
        bool bold = false;
        bool italic = false;
        bool operator==(const Style&) const = default;
    };

    // The longest face name a font request holds, in bytes.
    static constexpr std::size_t maxFaceBytes = 31;
    static constexpr int minPointSize = 1;
    static constexpr int maxPointSize = 999;

    // The name cut to its first 31 bytes, never inside a double-byte character;
    // nullopt for the empty text.
    static std::optional<std::string> faceName(std::string_view stored);

    // Decimal digits only, 1 to 999 points; anything else (the empty text, a sign,
    // blanks, hexadecimal) is not a size.
    static std::optional<int> pointSize(std::string_view stored);

    // "fsBold", "fsItalic", "fsBold,fsItalic" or empty, compared exactly.
    static std::optional<Style> style(std::string_view stored);
    static std::string_view styleText(Style style);
};
