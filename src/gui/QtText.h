#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

// The edge between code page 932 bytes and what Qt shows.
QString fromCp932(std::string_view bytes);
std::string toCp932(const QString& text);

// An entry named in a message by its title: "「", its first 40 bytes (whole
// characters), "・・・" when that is not all of it, "」".
QString quotedTitle(std::string_view title);

// File names. A name is whatever the system holds, which need not be text: on Linux
// the bytes of a name that are not UTF-8 (a Shift-JIS name from a Windows archive)
// travel inside the QString as the lone surrogates U+DC80 + byte, so that
// toPath(fromPath(p)) gives back p's own bytes, whatever they are.
std::filesystem::path toPath(const QString& fileName);
QString fromPath(const std::filesystem::path& path);
// A file name as a title or a message shows it: a byte that is not text shows as the
// replacement character.
QString shownName(const QString& fileName);

// The last component of a path, as the system separates its components.
QString fileNamePart(const QString& path);
// The full path of a file named relative to the working folder, as it is joined to it:
// ".." and links are the file system's business.
QString fullPath(const QString& fileName);
