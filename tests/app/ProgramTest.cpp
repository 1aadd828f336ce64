// The real program's command line, run as a user would run it, without a display:
// help, version and a wrong option answer at once and touch no file.
#include "support/core/TestFiles.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments (shell words) from a portable folder of its own,
// with no display to reach and a home of the test's: the toolkit would abort if it
// tried to open a window.
ProgramRun runProgram(const TempDir& dir, const std::string& arguments) {
    const fs::path folder = dir.path() / "portable";
    fs::create_directories(folder);
    fs::create_directories(dir.path() / "home");
    fs::copy_file(FOLIMAR_PROGRAM, folder / "Folimar", fs::copy_options::overwrite_existing);
    writeBytes(folder / "Help.flm", "help\r\n");
    const std::string command =
        "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME" +
        " HOME='" + (dir.path() / "home").string() + "' QT_QPA_PLATFORM=xcb ./Folimar " +
        arguments + " >'" + (dir.path() / "out").string() + "' 2>'" +
        (dir.path() / "err").string() + "'";
    ProgramRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readBytes(dir.path() / "out");
    run.err = readBytes(dir.path() / "err");
    return run;
}

// Every file under the folder, by its path relative to the folder.
std::vector<std::string> filesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(entry.path().lexically_relative(folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(Program, HelpVersionAndAWrongOptionAnswerWithoutADisplayAndWriteNothing) {
    struct Case {
        const char* arguments;
        int status;
        const char* out; // what standard output starts with ("" for nothing)
        const char* err;
    };
    const Case cases[] = {
        {"--help", 0, "使い方: Folimar [オプション] [ファイル]\n", ""},
        {"-h note.txt", 0, "使い方: Folimar", ""},
        {"--version", 0, "Folimar 1.3\n", ""},
        {"-v", 0, "Folimar 1.3\n", ""},
        {"--bogus note.txt", 2, "", "Folimar: 不明なオプションです: --bogus\n"},
        {"-x", 2, "", "Folimar: 不明なオプションです: -x\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const ProgramRun run = runProgram(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << c.arguments << "\n" << run.out;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.arguments << "\n" << run.err;
        if (!*c.out) {
            EXPECT_EQ(run.out, "") << c.arguments;
        }
        // Neither a settings file beside the program nor anything in the home.
        EXPECT_EQ(filesUnder(dir.path() / "portable"),
                  (std::vector<std::string>{"Folimar", "Help.flm"}))
            << c.arguments;
        EXPECT_TRUE(filesUnder(dir.path() / "home").empty()) << c.arguments;
    }
}
