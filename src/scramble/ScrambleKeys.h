#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The two scramble keys of the settings file (section Option, keys FileKey and PassKey).
// They are read when needed, with the built-in values as defaults, and never written.
struct ScrambleKeys {
    // Each key byte counts only by its low five bits, which for a letter is its place in
    // the alphabet. A file key must avoid G, P and W, so that the CR LF inside an entry
    // never becomes CR, LF or Ctrl+Z. Another control byte may become one under some
    // letters (a TAB under C, D or S); the save checks each entry for that. The built-in
    // key leaves out those letters too, and the ones under which NUL, backspace,
    // vertical tab, form feed or escape would become a line end (A B E F J M Q R V Z),
    // and those under which a TAB, LF or CR would become NUL (I J M).
    static constexpr std::string_view fileKeyDefault = "Hkx";
    // Decides nothing but how passwords of the older stored form read back.
    static constexpr std::string_view passKeyDefault = "Qzm";

    // What the scrambled commands say instead of running when a configured key they
    // use is unusable (UTF-8).
    static constexpr std::string_view fileKeyMessage =
        "設定ファイルの [Option] の FileKey が正しくありません。"
        "G、P、W を含まない半角英字 3 文字にして下さい。";
    static constexpr std::string_view passKeyMessage =
        "設定ファイルの [Option] の PassKey が正しくありません。"
        "半角英字 3 文字にして下さい。";

    std::string fileKey;
    std::string passKey;

    // Both keys as the settings file gives them (a missing file or key: the default).
    // Each is checked where it is used.
    static ScrambleKeys load(const std::filesystem::path& settingsFile);

    // Three ASCII letters, none of them G, P or W in either case.
    static bool isUsableFileKey(std::string_view key);
    // Three ASCII letters.
    static bool isUsablePassKey(std::string_view key);
};
