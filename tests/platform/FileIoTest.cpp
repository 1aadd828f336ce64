#include "platform/FileIo.h"

#include "platform/IoError.h"
#include "support/core/TestFiles.h"
#include "support/core/WriteFaults.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kNotRegular = "通常のﾌｧｲﾙではありません (ﾃﾞﾊﾞｲｽやﾊﾟｲﾌﾟは扱えません)";
const std::string kFolder = "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです";

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// The text of the IoError the call raises.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const IoError& e) {
        return e.what();
    }
    return "(no error)";
}

// A file of `size` bytes that takes no room on disk.
void makeSparse(const fs::path& path, std::uint64_t size) {
    writeBytes(path, "");
    fs::resize_file(path, size);
}

class FileIoTest : public ::testing::Test {
protected:
    void TearDown() override {
        FileIo::setWriteFaultForTesting(std::nullopt);
        FileIo::setReadLimitForTesting(std::nullopt);
    }

    fs::path at(const std::string& name) const { return m_dir.path() / name; }

    TempDir m_dir;
};

} // namespace

TEST_F(FileIoTest, RefusesAtOnceWhatIsNoRegularFileOrTooLargeToHold) {
    fs::create_directory(at("folder"));
    makeSparse(at("large.txt"), FileIo::maxReadBytes + 1);
    struct Case {
        const char* name;
        fs::path path;
        std::string message;
    };
    std::vector<Case> cases = {
        {"a folder", at("folder"), kFolder},
        {"a file beyond the limit", at("large.txt"),
         "ﾌｧｲﾙが大きすぎます (開けるのは 1 GB までです)"},
    };
#ifdef _WIN32
    cases.push_back({"the device that is always empty", "NUL", kNotRegular});
#else
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    cases.push_back({"a pipe nobody writes to", at("pipe"), kNotRegular});
    cases.push_back({"a device without end", "/dev/zero", kNotRegular});
    cases.push_back({"a device that is always empty", "/dev/null", kNotRegular});
#endif
    // Both readers: into a string, and into memory of their own.
    const std::function<void(const fs::path&)> readers[] = {
        [](const fs::path& p) { FileIo::readAll(p); },
        [](const fs::path& p) {
            FileStamp stamp;
            FileIo::readBytes(p, stamp);
        },
    };
    for (const Case& c : cases) {
        for (const auto& read : readers) {
            SCOPED_TRACE(c.name);
            auto reading =
                std::async(std::launch::async, [&] { return failureOf([&] { read(c.path); }); });
            if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
#ifndef _WIN32
                // Free a reader stuck on the pipe, or the test would never end.
                ::close(::open(at("pipe").c_str(), O_WRONLY | O_NONBLOCK));
#endif
                ADD_FAILURE() << "the read blocked";
            }
            EXPECT_EQ(reading.get(), c.message);
        }
    }
}

TEST_F(FileIoTest, ReadsAFileOfTheLargestSizeItHolds) {
    constexpr std::uint64_t limit = std::uint64_t{1} << 20;
    FileIo::setReadLimitForTesting(limit);
    makeSparse(at("limit.txt"), limit);
    makeSparse(at("over.txt"), limit + 1);
    EXPECT_EQ(FileIo::readAll(at("limit.txt")).size(), limit);
    EXPECT_EQ(failureOf([&] { FileIo::readAll(at("over.txt")); }),
              "ﾌｧｲﾙが大きすぎます (開けるのは 1 MB までです)");
    FileStamp stamp;
    EXPECT_EQ(FileIo::readBytes(at("limit.txt"), stamp).size(), limit);
    EXPECT_EQ(failureOf([&] { FileIo::readBytes(at("over.txt"), stamp); }),
              "ﾌｧｲﾙが大きすぎます (開けるのは 1 MB までです)");
}

// A file of several parts: each part is told as it comes in, every byte arrives in
// order, and the room asked for follows the bytes.
TEST_F(FileIoTest, ReadsIntoMemoryOfItsOwnAPartAtATime) {
    std::string bytes(FileIo::readPartBytes * 5 / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    writeBytes(at("parts.txt"), bytes);
    std::vector<std::size_t> told;
    bool prefixes = true;
    FileStamp stamp;
    FileBuffer read = FileIo::readBytes(
        at("parts.txt"), stamp, 2, [&](std::string_view soFar, std::uint64_t expected) {
            told.push_back(soFar.size());
            prefixes = prefixes && expected == bytes.size() &&
                       soFar == std::string_view(bytes).substr(0, soFar.size());
        });
    EXPECT_EQ(read.view(), bytes);
    EXPECT_GE(read.capacity(), bytes.size() + 2);
    EXPECT_EQ(stamp, FileIo::stampOf(at("parts.txt")));
    EXPECT_TRUE(prefixes);
    ASSERT_GE(told.size(), 3u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), bytes.size());

    writeBytes(at("empty.txt"), "");
    EXPECT_EQ(FileIo::readBytes(at("empty.txt"), stamp).size(), 0u);
}

TEST_F(FileIoTest, StampsTellWhetherAFileChangedOnDisk) {
    const fs::path path = at("memo.txt");
    writeBytes(path, "one\r\n");
    FileStamp read;
    EXPECT_EQ(FileIo::readAll(path, read), "one\r\n");
    EXPECT_EQ(FileIo::stampOf(path), read);
    EXPECT_EQ(FileIo::stampOf(path), FileIo::stampOf(path));

    // A replace gives the stamp of what it left on disk: a new file, also where the
    // size stays the same.
    const FileStamp written = FileIo::replaceAtomically(path, "two\r\n");
    EXPECT_EQ(FileIo::stampOf(path), written);
    EXPECT_NE(written, read);

    struct Case {
        const char* name;
        std::function<void(fs::file_time_type)> change; // given the file's time before
    };
    const Case cases[] = {
        {"grown by another program", [&](fs::file_time_type) { writeBytes(path, "three\r\n"); }},
        {"touched",
         [&](fs::file_time_type was) { fs::last_write_time(path, was + std::chrono::seconds(1)); }},
        {"swapped for another file of the same size and time",
         [&](fs::file_time_type was) {
             writeBytes(at("other.txt"), "six\r\n");
             fs::last_write_time(at("other.txt"), was);
             fs::rename(at("other.txt"), path);
         }},
        // cp -p, touch -r, rsync --inplace -t: the same file, size and time.
        {"rewritten in place, its time put back",
         [&](fs::file_time_type was) {
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             writeBytes(path, "six\r\n");
             fs::last_write_time(path, was);
         }},
        {"deleted", [&](fs::file_time_type) { fs::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, "one\r\n");
        const FileStamp before = FileIo::stampOf(path).value();
        c.change(fs::last_write_time(path));
        EXPECT_NE(FileIo::stampOf(path), before);
    }
    EXPECT_EQ(FileIo::stampOf(at("missing.txt")), std::nullopt);
}

TEST_F(FileIoTest, RefusesToReplaceWhatIsNoRegularFileItMayWrite) {
    fs::create_directory(at("folder"));
    writeBytes(at("locked.txt"), "old\r\n");

    struct Case {
        const char* name;
        fs::path path;
        std::optional<FileIo::WriteFault> fault;
        std::string message;
    };
    std::vector<Case> cases = {
        {"a folder", at("folder"), std::nullopt, kFolder},
        // The seam stands in for whatever else may forbid writing.
        {"a file the user may not write", at("locked.txt"),
         FileIo::WriteFault{0, EACCES, FileIo::Step::Permission}, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        // Its own mode counts whoever runs the program, root too (on Windows: its
        // read-only attribute, which these give it).
        {"a file only its owner may read", at("owner-read.txt"), std::nullopt,
         "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {"a file everyone may read and none write", at("read-only.txt"), std::nullopt,
         "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
    };
#ifndef _WIN32
    // Pipes and symlinks as Linux has them (a Windows user needs a right for symlinks).
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    fs::create_symlink("loop2", at("loop1"));
    fs::create_symlink("loop1", at("loop2"));
    fs::create_symlink("self", at("self"));
    fs::create_symlink(at("folder"), at("link to folder"));
    const std::string loop = "ｼﾝﾎﾞﾘｯｸﾘﾝｸが循環しています";
    cases.insert(cases.end(),
                 {
                     {"a link to a folder", at("link to folder"), std::nullopt, kFolder},
                     {"a pipe", at("pipe"), std::nullopt, kNotRegular},
                     {"a symlink loop", at("loop1"), std::nullopt, loop},
                     {"a symlink to itself", at("self"), std::nullopt, loop},
                     {"a folder inside a loop", at("loop1") / "memo.txt", std::nullopt, loop},
                 });
#endif
    writeBytes(at("owner-read.txt"), "old\r\n");
    fs::permissions(at("owner-read.txt"), fs::perms::owner_read, fs::perm_options::replace);
    writeBytes(at("read-only.txt"), "old\r\n");
    fs::permissions(at("read-only.txt"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const std::set<std::string> before = listing(m_dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::optional<ScopedWriteFault> fault;
            if (c.fault)
                fault.emplace(*c.fault);
            EXPECT_EQ(failureOf([&] { FileIo::replaceAtomically(c.path, "new\r\n"); }), c.message);
        }
        EXPECT_EQ(listing(m_dir.path()), before);
    }
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(at("loop1")));
    EXPECT_TRUE(fs::is_fifo(at("pipe")));
#endif
    for (const char* name : {"locked.txt", "owner-read.txt", "read-only.txt"})
        EXPECT_EQ(readBytes(at(name)), "old\r\n") << name;
}

// Every row of the fault table, on a new file, on an existing one (renamed over) and on
// one with a second name (written in place): the old file (or no file) stays under
// every name, no temporary file is left, and the same replace works afterwards. Where
// putting the old text back failed too, the backup holds it and the error names it.
TEST_F(FileIoTest, AFailedReplaceLeavesTheOldFileOrNoneAndNoTemporary) {
    const fs::path path = at("memo.txt");
    const fs::path link = at("link.txt");
    const std::string old = "old text\r\n\r\n";
    const std::string text = "a new text\r\n\r\n";
    enum class Kind { New, Renamed, InPlace };
#ifdef _WIN32
    // No save in place there: the system's own replace keeps what the file is.
    const std::vector<Kind> kinds = {Kind::New, Kind::Renamed};
#else
    const std::vector<Kind> kinds = {Kind::New, Kind::Renamed, Kind::InPlace};
#endif
    for (const WriteFaultRow& row : writeFaultRows()) {
        for (const Kind kind : kinds) {
            const bool inPlace = kind == Kind::InPlace;
            // Only an existing file has a protection of its own.
            if (!row.happens(inPlace) ||
                (kind == Kind::New && row.fault.step == FileIo::Step::Permission))
                continue;
            SCOPED_TRACE(std::string(row.name) + (kind == Kind::New ? ", new file"
                                                  : kind == Kind::Renamed
                                                      ? ", existing file"
                                                      : ", a file of two names"));
            // The text whole, and in pieces of one to three bytes (some empty), so that
            // every fault falls inside a piece or on its edge.
            for (const bool inPieces : {false, true}) {
                SCOPED_TRACE(inPieces ? "in pieces" : "whole");
                fs::remove(path);
                fs::remove(link);
                std::set<std::string> names;
                if (kind != Kind::New) {
                    writeBytes(path, old);
                    names.insert("memo.txt");
                }
                if (inPlace) {
                    fs::create_hard_link(path, link);
                    names.insert("link.txt");
                }
                std::vector<std::string_view> pieces;
                for (std::size_t at = 0, n = 1; at < text.size(); at += n, n = n % 3 + 1) {
                    pieces.push_back(std::string_view(text).substr(at, n));
                    pieces.push_back({});
                }
                std::string failure;
                {
                    ScopedWriteFault fault(row.fault);
                    failure = failureOf([&] {
                        if (inPieces)
                            FileIo::replaceAtomically(path, pieces);
                        else
                            FileIo::replaceAtomically(path, text);
                    });
                }
                std::set<std::string> left = listing(m_dir.path());
                if (inPlace && row.inPlace == WriteFaultRow::InPlace::BackupKept) {
                    // The file is part-written; the whole old text is in the backup.
                    const auto backup =
                        std::find_if(left.begin(), left.end(), [](const std::string& name) {
                            return FileIo::isInPlaceBackupName(name);
                        });
                    ASSERT_NE(backup, left.end());
                    EXPECT_EQ(failure, row.messageFor(true, at(*backup).string()));
                    EXPECT_EQ(readBytes(at(*backup)), old);
                    fs::remove(at(*backup));
                    left.erase(backup);
                } else {
                    EXPECT_EQ(failure, row.messageFor(inPlace));
                    if (kind != Kind::New) {
                        EXPECT_EQ(readBytes(path), old);
                    }
                    if (inPlace) {
                        EXPECT_EQ(readBytes(link), old);
                    }
                }
                EXPECT_EQ(left, names);

                std::uint64_t told = 0;
                FileIo::replaceAtomically(path, pieces,
                                          [&](std::uint64_t done, std::uint64_t total) {
                                              EXPECT_EQ(total, text.size());
                                              told = done;
                                          });
                EXPECT_EQ(readBytes(path), text);
                if (inPlace) {
                    EXPECT_EQ(readBytes(link), text);
                }
                EXPECT_EQ(told, text.size());
                names.insert("memo.txt");
                EXPECT_EQ(listing(m_dir.path()), names);
            }
        }
    }
}

// Another program makes the target while the save writes: the save still puts its text
// there, as the rename (the move on Windows) replaces what it finds.
TEST_F(FileIoTest, ATargetMadeWhileTheSaveWritesIsReplaced) {
    const fs::path path = at("memo.txt");
    const std::string text(3 << 20, 'x');
    bool made = false;
    const std::string_view pieces[] = {std::string_view(text).substr(0, 1 << 20),
                                       std::string_view(text).substr(1 << 20)};
    FileIo::replaceAtomically(path, pieces, [&](std::uint64_t, std::uint64_t) {
        if (!std::exchange(made, true))
            writeBytes(path, "someone else's\r\n");
    });
    EXPECT_TRUE(made);
    EXPECT_EQ(readBytes(path), text);
    EXPECT_EQ(listing(m_dir.path()), std::set<std::string>{"memo.txt"});
}

TEST_F(FileIoTest, SavesUnderTheLongestNameTheFileSystemAllows) {
    const std::string name = std::string(251, 'a') + ".txt";
    ASSERT_EQ(name.size(), 255u);
    FileIo::replaceAtomically(at(name), "one\r\n");
    FileIo::replaceAtomically(at(name), "two\r\n");
    EXPECT_EQ(readBytes(at(name)), "two\r\n");
    EXPECT_EQ(listing(m_dir.path()), std::set<std::string>{name});
}

// A name without a folder is saved in the current folder, its temporary file beside it,
// also where it is a link to another such name.
TEST_F(FileIoTest, SavesABareNameInTheCurrentFolder) {
    struct InFolder {
        explicit InFolder(const fs::path& folder) : before(fs::current_path()) {
            fs::current_path(folder);
        }
        ~InFolder() { fs::current_path(before); }
        fs::path before;
    } inFolder(m_dir.path());

    writeBytes(at("memo.txt"), "old\r\n");
    FileIo::replaceAtomically("memo.txt", "new\r\n");
    EXPECT_EQ(readBytes(at("memo.txt")), "new\r\n");
#ifndef _WIN32
    fs::create_symlink("memo.txt", at("link.txt"));
    FileIo::replaceAtomically("link.txt", "through\r\n");
    EXPECT_TRUE(fs::is_symlink(at("link.txt")));
    EXPECT_EQ(readBytes(at("memo.txt")), "through\r\n");
    EXPECT_EQ(listing(m_dir.path()), (std::set<std::string>{"link.txt", "memo.txt"}));
#else
    EXPECT_EQ(listing(m_dir.path()), std::set<std::string>{"memo.txt"});
#endif
}

#ifndef _WIN32
// Linux: a save in progress is known by its lock (Windows: FileIoWindowsTest).
TEST_F(FileIoTest, ASaveRemovesLeftoversOfKilledSavesButNoSaveInProgress) {
    const std::string leftover = ".folimar-0123456789.tmp";
    const std::string inProgress = ".folimar-abcdefghij.tmp";
    const std::set<std::string> notOurs = {".folimar-short.tmp", ".folimar-ABCDEFGHIJ.tmp",
                                           "notes.tmp", ".memo.txt.tmp0a1b2c3d"};
    writeBytes(at(leftover), "half a text");
    writeBytes(at(inProgress), "being written");
    for (const std::string& name : notOurs)
        writeBytes(at(name), "someone else's");
    // A save at work holds a lock on its temporary file.
    const int held = ::open(at(inProgress).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    FileIo::replaceAtomically(at("memo.txt"), "text\r\n");
    std::set<std::string> expected = notOurs;
    expected.insert({"memo.txt", inProgress});
    EXPECT_EQ(listing(m_dir.path()), expected);
    EXPECT_EQ(readBytes(at(inProgress)), "being written");

    ::close(held);
    EXPECT_TRUE(FileIo::isTemporaryName(leftover));
    EXPECT_FALSE(FileIo::isTemporaryName(".folimar-short.tmp"));
}
#endif
