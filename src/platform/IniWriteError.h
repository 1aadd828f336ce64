#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// A write the system refused to the settings file: "<path> に書き込めません" (UTF-8).
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::filesystem::path& path)
        : std::runtime_error(path.string() + " に書き込めません"), m_path(path) {}

    const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};
