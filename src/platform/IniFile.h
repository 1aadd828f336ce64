#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A settings file with the semantics of the Windows private-profile functions. Every
// call opens the file, does its one read or write and lets it go again; nothing is
// cached. Section names, key names and values are code page 932 bytes.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The value, at most 1,023 bytes of it; `fallback` when the file, section or key is
    // missing. A key present with an empty value reads as empty.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Decimal, or hexadecimal after "$", "0x" or "0X", with an optional minus sign;
    // anything else (or a value outside 32 bits) gives `fallback`.
    int readInteger(std::string_view section, std::string_view key, int fallback) const;

    // Creates the file, section and key as needed; replaces an existing value in place
    // and keeps every other byte. A refused write raises IniWriteError.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);

    // The number form on its own.
    static std::optional<int> parseInteger(std::string_view text);

private:
    std::filesystem::path m_path;
};
