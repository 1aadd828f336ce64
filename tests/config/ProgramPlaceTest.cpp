#include "config/ProgramPlace.h"

#include "support/core/TestFiles.h"

#include <sys/stat.h>

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ~EnvVar() { set(m_old); }

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

// A prefix laid out as an install of the build makes it, a build folder and a portable
// folder, each with its program; the user's configuration goes to a folder of the test.
class ProgramPlaceTest : public ::testing::Test {
protected:
    ProgramPlaceTest()
        : m_xdg("XDG_CONFIG_HOME", (m_dir.path() / "config").string()),
          m_install{m_dir.path() / "usr/bin", m_dir.path() / "usr/share/folimar"} {
        for (const char* folder : {"usr/bin", "usr/share/folimar", "build", "portable", "bare"})
            fs::create_directories(m_dir.path() / folder);
        for (const char* file :
             {"usr/share/folimar/Help.flm", "build/Help.flm", "portable/Help.flm"})
            writeBytes(m_dir.path() / file, "help");
    }

    fs::path userFolder() const { return m_dir.path() / "config" / "Folimar"; }

    TempDir m_dir;
    EnvVar m_xdg;
    ProgramPlace::InstallDirs m_install;
};

} // namespace

TEST_F(ProgramPlaceTest, AFolderOfItsOwnKeepsTheFilesBesideTheProgramAndAnInstallNever) {
    struct Case {
        const char* executable;
        bool installed;
        const char* folder;  // of the settings files, relative to the test's folder
        const char* history; // rule B's file name
        const char* helpNote;
    };
    const Case cases[] = {
        {"build/Folimar", false, "build", "Folimar.ini", "build/Help.flm"},
        {"portable/Folimar", false, "portable", "Folimar.ini", "portable/Help.flm"},
        {"portable/memo", false, "portable", "memo.ini", "portable/Help.flm"},
        // Installed as Debian names commands, rules A and B still name one file.
        {"usr/bin/folimar", true, "config/Folimar", "Folimar.ini", "usr/share/folimar/Help.flm"},
        {"usr/bin/memo", true, "config/Folimar", "memo.ini", "usr/share/folimar/Help.flm"},
        // The program alone (copied into ~/bin, say) is no portable folder.
        {"bare/folimar", true, "config/Folimar", "Folimar.ini", "usr/share/folimar/Help.flm"},
    };
    // A Help.flm dropped into the install's bin folder does not make it the program's own.
    writeBytes(m_dir.path() / "usr/bin/Help.flm", "help");
    for (const Case& c : cases) {
        const ProgramPlace place(m_dir.path() / c.executable, m_install);
        const SettingsLocation location = place.settings();
        const fs::path folder = m_dir.path() / c.folder;
        EXPECT_EQ(place.installed(), c.installed) << c.executable;
        EXPECT_EQ(location.settingsFile, folder / "Folimar.ini") << c.executable;
        EXPECT_EQ(location.historyFile, folder / c.history) << c.executable;
        EXPECT_EQ(place.helpNote(), m_dir.path() / c.helpNote) << c.executable;
    }
}

TEST_F(ProgramPlaceTest, TheUserFolderIsMadePrivateOnceNeededAndFollowsXdgConfigHome) {
    const fs::path home = m_dir.path() / "home";
    EnvVar homeVar("HOME", home.string());
    struct Case {
        std::optional<std::string> xdgConfigHome;
        fs::path folder;
    };
    const Case cases[] = {
        {(m_dir.path() / "xdg").string(), m_dir.path() / "xdg" / "Folimar"},
        {std::nullopt, home / ".config" / "Folimar"},
        {"", home / ".config" / "Folimar"},
        {"relative/config", home / ".config" / "Folimar"}, // not absolute: ignored
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        fs::remove_all(c.folder);
        const SettingsLocation location =
            ProgramPlace(m_dir.path() / "usr/bin/folimar", m_install).settings();
        EXPECT_EQ(location.settingsFile, c.folder / "Folimar.ini") << c.folder;
        struct stat info{};
        ASSERT_EQ(::stat(c.folder.c_str(), &info), 0) << c.folder;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << c.folder;
    }
    // A folder the user already has keeps the mode the user gave it.
    fs::create_directories(userFolder());
    fs::permissions(userFolder(), fs::perms(0750), fs::perm_options::replace);
    ProgramPlace(m_dir.path() / "usr/bin/folimar", m_install).settings();
    EXPECT_EQ(fs::status(userFolder()).permissions(), fs::perms(0750));
}

TEST_F(ProgramPlaceTest, AnInstallUnderAnotherPrefixFindsItsHelpNoteBesideItsBinFolder) {
    // cmake --install --prefix elsewhere: the build's own data folder holds no note.
    fs::remove(m_dir.path() / "usr/share/folimar/Help.flm");
    fs::create_directories(m_dir.path() / "home/.local/bin");
    fs::create_directories(m_dir.path() / "home/.local/share/folimar");
    writeBytes(m_dir.path() / "home/.local/share/folimar/Help.flm", "help");
    const ProgramPlace place(m_dir.path() / "home/.local/bin/folimar", m_install);
    EXPECT_TRUE(place.installed());
    EXPECT_EQ(place.helpNote(), m_dir.path() / "home/.local/share/folimar/Help.flm");
    // Nowhere to be found: the place the install should have put it.
    fs::remove(m_dir.path() / "home/.local/share/folimar/Help.flm");
    EXPECT_EQ(place.helpNote(), m_install.dataDir / "Help.flm");
}

TEST(SettingsLocation, AGivenFolderTakesBothFiles) {
    const fs::path folder = "/some/folder";
    const SettingsLocation memo = SettingsLocation::inFolder(folder, "memo.exe");
    EXPECT_EQ(memo.settingsFile, folder / "Folimar.ini");
    EXPECT_EQ(memo.historyFile, folder / "memo.ini");
    for (const char* name : {"Folimar", "folimar", "FOLIMAR.EXE", "Folimar.exe"})
        EXPECT_EQ(SettingsLocation::inFolder(folder, name).historyFile, folder / "Folimar.ini")
            << name;
    EXPECT_EQ(SettingsLocation::inFolder(folder, "Folimar2").historyFile, folder / "Folimar2.ini");
}
