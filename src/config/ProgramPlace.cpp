/*
 * Works out from the executable's path whether the program runs installed or from a folder of its
 * own, and from that where the settings files and the help note lie. The constructor decides once;
 * settings() and helpNote() only read its result, settings() creating the user's folder when the
 * program is installed.
 */
#include "config/ProgramPlace.h"

#include <cstdlib>
#include <system_error>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* helpNoteName = "Help.flm";
constexpr const char* appFolderName = "Folimar";

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    // An unknown (empty) bin folder never matches, and with an error code equivalent answers false
    // instead of throwing when either path is missing.
    return !a.empty() && !b.empty() && fs::equivalent(a, b, error);
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
#ifndef _WIN32
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
#endif
    return fs::current_path();
}

} // namespace

ProgramPlace::ProgramPlace(fs::path executable, InstallDirs install)
    : m_executable(std::move(executable)), m_install(std::move(install)) {
    // A bare name such as "folimar" has no parent, so the checks look in the current folder; with
    // the program in /usr/bin and binDir /usr/bin it counts as installed even with Help.flm beside
    // it.
    m_folder = m_executable.parent_path();
    if (m_folder.empty())
        m_folder = ".";
    // The install's own bin folder is never a portable folder, whatever lies in it.
    m_installed = sameFolder(m_folder, m_install.binDir) || !isFile(m_folder / helpNoteName);
}

SettingsLocation ProgramPlace::settings() const {
    const std::string name = m_executable.filename().string();
    if (!m_installed)
        return SettingsLocation::inFolder(m_folder, name);

    const fs::path folder = userFolder();
    std::error_code error;
    // create_directories answers true only when it made the folder, so an existing folder keeps
    // its own permissions; errors stay in error.
    if (fs::create_directories(folder, error))
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return SettingsLocation::inFolder(folder, name);
}

fs::path ProgramPlace::helpNote() const {
    if (!m_installed)
        return m_folder / helpNoteName;
    const fs::path installed = m_install.dataDir / helpNoteName;
    if (m_install.dataDir.empty() || isFile(installed))
        return installed;
    // Installed under another prefix than the build was made for (cmake --install
    // --prefix): the data folder stands where it does beside the bin folder.
    const fs::path moved =
        m_folder / m_install.dataDir.lexically_relative(m_install.binDir) / helpNoteName;
    return isFile(moved) ? moved.lexically_normal() : installed;
}

fs::path ProgramPlace::userFolder() {
#ifdef _WIN32
    if (const wchar_t* appData = ::_wgetenv(L"APPDATA"); appData && *appData)
        return fs::path(appData) / appFolderName;
#endif
    // Relative values of XDG_CONFIG_HOME are invalid and to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        fs::path base(config);
        if (base.is_absolute())
            return base / appFolderName;
    }
    return homeFolder() / ".config" / appFolderName;
}
