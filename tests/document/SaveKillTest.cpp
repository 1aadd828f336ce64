// A save killed at any moment. Renamed over: the file holds the whole old text or the
// whole new one, never a mixture or a part, and what the killed save left behind goes
// with the next. Written in place (the file has a second name): the old text is never
// lost, since the whole of it is in the backup until the new text is whole in the file,
// and the backup of a killed save is kept, never taken by a later one.
#include "document/MemoDocument.h"

#include "platform/FileIo.h"

#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A canonical document of about `bytes` bytes, its lines made of `letter`.
std::string largeDocument(char letter, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 128);
    for (int i = 0; text.size() < bytes; ++i) {
        text.append("Entry " + std::to_string(i) + "\r\n");
        text.append(std::string(70, letter));
        text.append("\r\n\r\n");
    }
    return text;
}

// Saves the document in a child process; returns the child's id.
pid_t saveInChild(MemoDocument& doc, const fs::path& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            doc.WriteMemoFile(path);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return pid;
}

// The killed save's bytes: the file under both of its names, and the backups made.
struct AfterKill {
    std::string file;
    std::vector<std::string> backups;
};

AfterKill afterKill(const fs::path& folder, const fs::path& path) {
    AfterKill seen{readBytes(path), {}};
    for (const auto& item : fs::directory_iterator(folder))
        if (FileIo::isInPlaceBackupName(item.path().filename().string()))
            seen.backups.push_back(readBytes(item.path()));
    return seen;
}

void killSavesAtRandom(bool inPlace) {
    TempDir dir;
    const fs::path path = dir.path() / "memo.flm";
    const fs::path link = dir.path() / "second name.flm";
    const std::string texts[2] = {largeDocument('a', 6u << 20), largeDocument('b', 9u << 20)};
    MemoDocument docs[2];
    for (int i = 0; i < 2; ++i) {
        docs[i].setFileLines(FileLines::fromWrittenText(texts[i]));
        docs[i].ParseDocument();
        ASSERT_EQ(docs[i].writtenText().size(), texts[i].size());
    }
    writeBytes(path, texts[0]);
    if (inPlace)
        fs::create_hard_link(path, link);

    // One whole save first, to learn how long a save takes here.
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = saveInChild(docs[1], path);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(readBytes(path) == texts[1]);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Kills fall anywhere from before the save starts to after it ended.
    std::uniform_int_distribution<long> moment(0, saveTime.count() * 6 / 5);
    int current = 1;
    std::size_t backupsKept = 0;
    for (int round = 0; round < 20; ++round) {
        const int next = 1 - current;
        pid = saveInChild(docs[next], path);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const AfterKill seen = afterKill(dir.path(), path);
        // Every backup is a whole text; one made by this round's save holds the old one.
        for (const std::string& backup : seen.backups)
            ASSERT_TRUE(backup == texts[0] || backup == texts[1]) << "round " << round;
        if (inPlace) {
            ASSERT_TRUE(readBytes(link) == seen.file) << "round " << round;
        }
        if (seen.file.size() == texts[next].size() && seen.file == texts[next]) {
            current = next;
        } else if (seen.file != texts[current]) {
            ASSERT_TRUE(inPlace) << "round " << round << ": " << seen.file.size() << " bytes";
            ASSERT_GT(seen.backups.size(), backupsKept)
                << "round " << round << ": the old text is lost";
            // The next save in place puts a whole text in again.
            docs[current].WriteMemoFile(path);
            ASSERT_TRUE(readBytes(path) == texts[current]);
        }
        backupsKept = seen.backups.size();
    }

    // Killed at chosen points of the write, where random moments seldom fall when
    // the backup and the syncs take most of a save's time: the child stops itself there.
    for (const double part : {0.0, 0.3, 0.7, 1.0}) {
        const int next = 1 - current;
        const auto at = static_cast<std::size_t>(static_cast<double>(texts[next].size()) * part);
        SCOPED_TRACE("stopped after " + std::to_string(at) + " bytes");
        pid = ::fork();
        if (pid == 0) {
            FileIo::setWriteFaultForTesting(FileIo::WriteFault{at, 0, FileIo::Step::Stop});
            try {
                docs[next].WriteMemoFile(path);
            } catch (...) {
            }
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status));
        const AfterKill stopped = afterKill(dir.path(), path);
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const AfterKill seen = afterKill(dir.path(), path);
        EXPECT_TRUE(seen.file == stopped.file);
        if (inPlace) {
            // The new text so far over the old one; the old one whole in a backup.
            std::string expected = texts[next].substr(0, at);
            if (at < texts[current].size())
                expected += texts[current].substr(at);
            EXPECT_TRUE(seen.file == expected);
            EXPECT_TRUE(readBytes(link) == expected);
            EXPECT_EQ(std::count(seen.backups.begin(), seen.backups.end(), texts[current]),
                      std::count(stopped.backups.begin(), stopped.backups.end(), texts[current]));
            EXPECT_GT(seen.backups.size(), backupsKept);
            docs[current].WriteMemoFile(path);
            backupsKept = seen.backups.size();
        } else {
            EXPECT_TRUE(seen.file == texts[current]);
        }
        ASSERT_TRUE(readBytes(path) == texts[current]);
    }

    docs[0].WriteMemoFile(path);
    EXPECT_TRUE(readBytes(path) == texts[0]);
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir.path()))
        if (!FileIo::isInPlaceBackupName(item.path().filename().string()))
            names.insert(item.path().filename().string());
    if (inPlace) {
        EXPECT_TRUE(readBytes(link) == texts[0]);
        EXPECT_EQ(names, (std::set<std::string>{"memo.flm", "second name.flm"}));
    } else {
        EXPECT_EQ(names, std::set<std::string>{"memo.flm"});
        EXPECT_EQ(afterKill(dir.path(), path).backups.size(), 0u);
    }
}

} // namespace

TEST(SaveKill, AKilledSaveLeavesTheWholeOldOrTheWholeNewText) {
    killSavesAtRandom(false);
}

TEST(SaveKill, AKilledSaveInPlaceNeverLosesTheOldText) {
    killSavesAtRandom(true);
}
