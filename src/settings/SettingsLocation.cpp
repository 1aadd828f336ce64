/*
 * Decides where the settings file and the history file lie. forExecutable keeps both beside the
 * executable when its folder is writable. Otherwise it uses the fallback folder, which it tries to
 * create with owner-only permissions, and ignores any error. inFolder builds both paths from
 * whichever folder is chosen. isWritableFolder asks a replaceable check first, held in a
 * function-local static and set by setWritableCheckForTesting.
 */
#include "settings/SettingsLocation.h"

#include <cstdlib>
#include <system_error>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* settingsFileName = "Folimar.ini";
constexpr const char* appFolderName = "Folimar";

// A function-local static, built on first use and shared by the setter and isWritableFolder.
std::function<bool(const fs::path&)>& writableCheck() {
    static std::function<bool(const fs::path&)> check;
    return check;
}

bool isWritableFolder(const fs::path& folder) {
    if (writableCheck())
        return writableCheck()(folder);
#ifdef _WIN32
    (void)folder;
    return true; // the files always stay beside the executable there
#else
    // Any failure of access, not only a missing write bit, counts as not writable.
    return ::access(folder.c_str(), W_OK) == 0;
#endif
}

fs::path homeFolder() {
    // An empty HOME counts as unset; then the password database, then the current directory.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
#ifndef _WIN32
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
#endif
    return fs::current_path();
}

} // namespace

SettingsLocation SettingsLocation::inFolder(const fs::path& folder,
                                            const std::string& executableName) {
    SettingsLocation location;
    location.settingsFile = folder / settingsFileName;
    // replace_extension swaps or appends: "tool.bin" gives "tool.ini", and "tool" with no
    // extension gives "tool.ini" too.
    location.historyFile = folder / fs::path(executableName).replace_extension(".ini");
    return location;
}

SettingsLocation SettingsLocation::forExecutable(const fs::path& executable) {
    fs::path folder = executable.parent_path();
    // An executable given by bare name has an empty parent path; "." then checks the current
    // directory.
    if (folder.empty())
        folder = ".";
    const std::string name = executable.filename().string();
    if (isWritableFolder(folder))
        return inFolder(folder, name);

    const fs::path fallback = fallbackFolder();
    std::error_code error;
    // create_directories is true only when it made a folder, so an existing folder keeps its
    // permissions; errors are dropped and the paths are returned anyway.
    if (fs::create_directories(fallback, error))
        fs::permissions(fallback, fs::perms::owner_all, fs::perm_options::replace, error);
    return inFolder(fallback, name);
}

fs::path SettingsLocation::fallbackFolder() {
    // Relative values of XDG_CONFIG_HOME are invalid and to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        fs::path base(config);
        if (base.is_absolute())
            return base / appFolderName;
    }
    return homeFolder() / ".config" / appFolderName;
}

void SettingsLocation::setWritableCheckForTesting(std::function<bool(const fs::path&)> check) {
    writableCheck() = std::move(check);
}
