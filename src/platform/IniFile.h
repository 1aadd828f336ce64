#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// A settings file with the semantics of the Windows private-profile functions. Section
// names, key names and values are code page 932 bytes.
//
// An object reads the file at its first use and keeps the bytes while it lives, so a
// routine that reads twenty keys through one object reads the file once. Each call
// still looks at the file's stamp: a file that changed on disk since (another object or
// program wrote it) is read again, so nothing stale is read and no one's value is lost.
// Each write goes to disk at once; a refused write leaves the writes before it in place.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // The value, at most 1,023 bytes of it; `fallback` when the file, section or key is
    // missing, or the file cannot be read. A key present with an empty value reads as
    // empty. One pair of quotes around the value is taken off.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Decimal, or hexadecimal after "$", "0x" or "0X", with an optional minus sign;
    // anything else (or a value outside 32 bits) gives `fallback`.
    int readInteger(std::string_view section, std::string_view key, int fallback) const;

    // Creates the file, section and key as needed; replaces an existing value in place
    // and keeps every other byte. The value reads back as written: one with blanks at
    // either end, or with a quote at both ends, is stored in quotes. A refused write
    // raises IniWriteError, every time. A file that exists but cannot be read is never
    // replaced: a write to it is refused.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    // Several keys of one section (key, value) in one rewrite of the file, each as
    // writeString would set it; nothing is written when every value is already there.
    void writeStrings(std::string_view section,
                      std::span<const std::pair<std::string_view, std::string_view>> values);

    // Like readString, but the whole value however long: whether a value was cut by
    // the 1,023-byte limit can be told from it.
    std::string readWholeString(std::string_view section, std::string_view key,
                                std::string_view fallback) const;
    // The longest value readString returns whole.
    static constexpr std::size_t maxValueBytes = 1023;

    // The number form on its own.
    static std::optional<int> parseInteger(std::string_view text);

    // The bytes that stand after "=" for `value`: the value itself, or the value in
    // double quotes where the reader would otherwise take blanks or quotes off.
    static std::string storedForm(std::string_view value);

private:
    struct Contents;
    // The file's bytes as last read or written by this object, read again only when
    // the file changed on disk since.
    Contents& contents() const;

    std::filesystem::path m_path;
    mutable std::unique_ptr<Contents> m_contents;
};
