/*
 * Tests how SettingsLocation chooses the settings file, which is shared under one fixed name, and
 * the history file, which is named after the executable. The fixture replaces the folder-writable
 * check with a lambda that gives a fixed answer and records every folder it is asked about.
 * TearDown hands back an empty check after each test. EnvVar sets HOME and XDG_CONFIG_HOME for one
 * scope and then puts back what was there before. The cases cover a writable executable folder, a
 * read-only one that falls back to the user config folder, and a folder given directly.
 */
#include "settings/SettingsLocation.h"

#include "support/core/TestFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvVar {
public:
    // The old value is read before set() overwrites it, so the destructor can put it back. If the
    // variable was unset, m_old stays nullopt and the destructor unsets it again.
    EnvVar(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ~EnvVar() { set(m_old); }

private:
    // The overwrite flag 1 replaces an existing value. nullopt removes the variable, which is not
    // the same as setting it to an empty string.
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

    // Only the pointer is kept, not a copy, so the name must outlive the object; the tests pass
    // string literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

class SettingsLocationTest : public ::testing::Test {
protected:
    void TearDown() override { SettingsLocation::setWritableCheckForTesting({}); }

    // Every folder counts as writable or not, and the folders asked about are kept.
    void folderWritable(bool writable) {
        // The lambda captures this, so it writes into this fixture's m_asked until TearDown
        // replaces the check.
        SettingsLocation::setWritableCheckForTesting([this, writable](const fs::path& folder) {
            m_asked.push_back(folder);
            return writable;
        });
    }

    TempDir m_dir;
    std::vector<fs::path> m_asked;
};

} // namespace

TEST_F(SettingsLocationTest, FilesLieBesideAWritableExecutable) {
    folderWritable(true);
    const fs::path bin = m_dir.path() / "bin";
    struct Case {
        const char* executable;
        const char* history;
    };
    const Case cases[] = {
        {"Folimar", "Folimar.ini"},   // one file while the program keeps its name
        {"Folimar.exe", "Folimar.ini"},
        {"memo", "memo.ini"},         // a renamed copy keeps its own history
        {"memo.exe", "memo.ini"},
    };
    for (const Case& c : cases) {
        const SettingsLocation location = SettingsLocation::forExecutable(bin / c.executable);
        // The settings file is always Folimar.ini, whatever the executable is called. The history
        // file takes the executable's stem: "memo.exe" gives "memo.ini".
        EXPECT_EQ(location.settingsFile, bin / "Folimar.ini") << c.executable;
        EXPECT_EQ(location.historyFile, bin / c.history) << c.executable;
    }
    // Each of the four forExecutable calls consults the check exactly once, and always for the
    // executable's folder, so the answer is not cached between calls.
    EXPECT_EQ(m_asked, std::vector<fs::path>(std::size(cases), bin));
    // When the executable's folder is writable, nothing is created there; only the paths are
    // computed.
    EXPECT_FALSE(fs::exists(bin));
}

TEST_F(SettingsLocationTest, ReadOnlyExecutableFolderMovesBothFilesToTheUserConfig) {
    folderWritable(false);
    const fs::path home = m_dir.path() / "home";
    const fs::path config = m_dir.path() / "config";
    // HOME must be set because the fallback builds home/.config/Folimar whenever XDG_CONFIG_HOME
    // is unset, empty or relative.
    EnvVar homeVar("HOME", home.string());
    struct Case {
        std::optional<std::string> xdgConfigHome;
        fs::path folder;
    };
    const Case cases[] = {
        {config.string(), config / "Folimar"},
        {std::nullopt, home / ".config" / "Folimar"},
        {"", home / ".config" / "Folimar"},
        {"relative/config", home / ".config" / "Folimar"}, // not absolute: ignored
    };
    for (const Case& c : cases) {
        // The variable is declared inside the loop, so each case's value is undone before the next
        // case sets its own.
        EnvVar xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        const SettingsLocation location = SettingsLocation::forExecutable("/usr/bin/memo");
        EXPECT_EQ(location.settingsFile, c.folder / "Folimar.ini") << c.folder;
        EXPECT_EQ(location.historyFile, c.folder / "memo.ini") << c.folder;
        // Unlike the writable case, the fallback folder is created on disk.
        EXPECT_TRUE(fs::is_directory(c.folder)) << c.folder;
    }
    // Only the first query is checked: it is for /usr/bin, the parent folder of the executable.
    EXPECT_EQ(m_asked.front(), fs::path("/usr/bin"));
}

TEST_F(SettingsLocationTest, AGivenFolderTakesBothFiles) {
    const SettingsLocation memo = SettingsLocation::inFolder(m_dir.path(), "memo");
    EXPECT_EQ(memo.settingsFile, m_dir.path() / "Folimar.ini");
    EXPECT_EQ(memo.historyFile, m_dir.path() / "memo.ini");
    const SettingsLocation own = SettingsLocation::inFolder(m_dir.path());
    // With no executable name given, history and settings share the one file.
    EXPECT_EQ(own.historyFile, own.settingsFile);
}
