#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

// The edge between code page 932 bytes and what Qt shows.
QString fromCp932(std::string_view bytes);
std::string toCp932(const QString& text);
// The text as it will be stored: characters code page 932 cannot hold become what
// the encoder makes of them.
QString asStored(const QString& text);

std::filesystem::path toPath(const QString& fileName);
QString fromPath(const std::filesystem::path& path);
