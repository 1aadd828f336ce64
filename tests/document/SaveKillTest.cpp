// A save killed at any moment: the file holds the whole old text or the whole new one,
// never a mixture or a part, and what the killed save left behind goes with the next.
#include "document/MemoDocument.h"

#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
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

} // namespace

TEST(SaveKill, AKilledSaveLeavesTheWholeOldOrTheWholeNewText) {
    TempDir dir;
    const fs::path path = dir.path() / "memo.flm";
    const std::string texts[2] = {largeDocument('a', 6u << 20), largeDocument('b', 9u << 20)};
    MemoDocument docs[2];
    for (int i = 0; i < 2; ++i) {
        docs[i].setFileLines(FileLines::fromWrittenText(texts[i]));
        docs[i].ParseDocument();
        ASSERT_EQ(docs[i].writtenText().size(), texts[i].size());
    }
    writeBytes(path, texts[0]);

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
    for (int round = 0; round < 20; ++round) {
        const int next = 1 - current;
        pid = saveInChild(docs[next], path);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string now = readBytes(path);
        if (now.size() == texts[next].size() && now == texts[next])
            current = next;
        else
            ASSERT_TRUE(now == texts[current]) << "round " << round << ": " << now.size() << " bytes";
    }

    docs[0].WriteMemoFile(path);
    EXPECT_TRUE(readBytes(path) == texts[0]);
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir.path()))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"memo.flm"});
}
