// What a save keeps of the file it replaces: mode bits, owner and group, ACLs, extended
// attributes, other hard links; also when another user saves it, in a shared folder or
// in a folder that user may not write. Features the file system lacks are skipped.
#include "platform/FileIo.h"

#include "platform/IoError.h"
#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOwner = 4242;    // the file's owner ...
constexpr uid_t kSaver = 4244;    // ... and another user who saves it
constexpr gid_t kShared = 4343;   // the group both are in
constexpr gid_t kSaverOwn = 4244; // the saver's own group

struct stat statOf(const fs::path& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// The value of an extended attribute; nullopt when the file has none of that name.
std::optional<std::string> attribute(const fs::path& path, const char* name) {
    char value[4096];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    if (n < 0)
        return std::nullopt;
    return std::string(value, static_cast<std::size_t>(n));
}

bool unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// An access ACL that lets one more user read the file, in the form the system keeps it
// as an extended attribute (version 2, then tag, permissions and id per entry, in order),
// so that no ACL library is needed.
std::string aclReadableBy(uid_t reader) {
    std::string blob;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            blob.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        blob.push_back(static_cast<char>(tag & 0xFF));
        blob.push_back(static_cast<char>(tag >> 8));
        blob.push_back(static_cast<char>(perm & 0xFF));
        blob.push_back(static_cast<char>(perm >> 8));
        put32(id);
    };
    constexpr std::uint32_t undefined = 0xFFFFFFFF;
    put32(2);
    entry(0x01, 6, undefined); // the owner: read and write
    entry(0x02, 4, reader);    // the named user: read
    entry(0x04, 4, undefined); // the owning group: read
    entry(0x10, 4, undefined); // the mask
    entry(0x20, 0, undefined); // others: nothing
    return blob;
}

// Runs `save` in a child process as the saver, a member of the shared group; returns
// what it raised ("" when it went through).
std::string saveAsTheOtherUser(const std::function<void()>& save) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "(no pipe)";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        std::string result;
        const gid_t groups[] = {kShared};
        if (::setgroups(1, groups) != 0 || ::setresgid(kSaverOwn, kSaverOwn, kSaverOwn) != 0 ||
            ::setresuid(kSaver, kSaver, kSaver) != 0) {
            result = "(cannot become the other user)";
        } else {
            try {
                save();
            } catch (const std::exception& e) {
                result = e.what();
            }
        }
        const ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
}

class FileKeptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Other users must reach the folders made here.
        fs::permissions(m_dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    }
    void TearDown() override { FileIo::setBackupFolderForTesting(std::nullopt); }

    fs::path at(const std::string& name) const { return m_dir.path() / name; }

    TempDir m_dir;
};

} // namespace

// Each property of a file, set on it before a save: the save keeps it, and the file
// holds the new text under every name.
TEST_F(FileKeptTest, ASaveKeepsWhatTheFileIs) {
    const fs::path path = at("memo.txt");
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        // Sets the property up; false: the system here cannot have it, skip.
        std::function<bool()> setUp;
        // Checks that it is still there.
        std::function<void()> check;
    };
    struct stat before{};
    std::optional<std::string> acl;
    const Case cases[] = {
        {"mode bits, set-user-ID and set-group-ID included",
         [&] { return ::chmod(path.c_str(), 06754) == 0; },
         [&] { EXPECT_EQ(statOf(path).st_mode & 07777, 06754u); }},
        {"owner and group", [&] { return root && ::chown(path.c_str(), kOwner, kShared) == 0; },
         [&] {
             EXPECT_EQ(statOf(path).st_uid, kOwner);
             EXPECT_EQ(statOf(path).st_gid, kShared);
         }},
        {"an extended attribute",
         [&] {
             return ::setxattr(path.c_str(), "user.folimar.note", "kept", 4, 0) == 0 ||
                    !unsupported(errno);
         },
         [&] { EXPECT_EQ(attribute(path, "user.folimar.note"), "kept"); }},
        {"an access control list",
         [&] {
             const std::string blob = aclReadableBy(kOwner);
             if (::setxattr(path.c_str(), "system.posix_acl_access", blob.data(), blob.size(), 0) !=
                 0)
                 return !unsupported(errno);
             acl = attribute(path, "system.posix_acl_access");
             return true;
         },
         [&] {
             EXPECT_TRUE(acl.has_value());
             EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
         }},
        {"a second hard link",
         [&] { return ::link(path.c_str(), at("second name.txt").c_str()) == 0; },
         [&] {
             EXPECT_EQ(readBytes(at("second name.txt")), "new\r\n");
             EXPECT_EQ(statOf(path).st_ino, before.st_ino);
             EXPECT_EQ(statOf(path).st_nlink, 2u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& item : fs::directory_iterator(m_dir.path()))
            fs::remove(item.path());
        writeBytes(path, "old\r\n");
        if (!c.setUp()) {
            std::cout << "[  SKIPPED ] " << c.name << ": not on this system\n";
            continue;
        }
        before = statOf(path);
        const std::set<std::string> names = listing(m_dir.path());
        FileIo::replaceAtomically(path, "new\r\n");
        EXPECT_EQ(readBytes(path), "new\r\n");
        c.check();
        EXPECT_EQ(listing(m_dir.path()), names);
    }
}

// Another user's file in a folder their group shares: the saver writes it, and it stays
// the owner's, with its group and mode, so that the owner can still read it.
TEST_F(FileKeptTest, AnotherUsersFileInASharedFolderStaysTheirs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    const fs::path shared = at("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), 0, kShared), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 02770), 0);
    const fs::path path = shared / "memo.txt";
    writeBytes(path, "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), kOwner, kShared), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    const ino_t inode = statOf(path).st_ino;

    EXPECT_EQ(saveAsTheOtherUser([&] { FileIo::replaceAtomically(path, "new\r\n"); }), "");
    EXPECT_EQ(readBytes(path), "new\r\n");
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_uid, kOwner);
    EXPECT_EQ(after.st_gid, kShared);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(after.st_ino, inode); // written in place
    EXPECT_EQ(listing(shared), std::set<std::string>{"memo.txt"});
}

// A file the user may write in a folder the user may not: written in place, the backup
// made in the user's own backup folder and gone afterwards.
TEST_F(FileKeptTest, AFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const fs::path closed = at("closed");
    fs::create_directory(closed);
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    const fs::path path = closed / "memo.txt";
    writeBytes(path, "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), kSaver, kSaverOwn), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const fs::path backups = at("backups");
    fs::create_directory(backups);
    ASSERT_EQ(::chown(backups.c_str(), kSaver, kSaverOwn), 0);

    EXPECT_EQ(saveAsTheOtherUser([&] {
                  FileIo::setBackupFolderForTesting(backups);
                  FileIo::replaceAtomically(path, "a longer new text\r\n");
              }),
              "");
    EXPECT_EQ(readBytes(path), "a longer new text\r\n");
    EXPECT_EQ(statOf(path).st_uid, kSaver);
    EXPECT_EQ(listing(closed), std::set<std::string>{"memo.txt"});
    EXPECT_TRUE(listing(backups).empty());

    // A new file there cannot be made at all.
    EXPECT_EQ(saveAsTheOtherUser([&] { FileIo::replaceAtomically(closed / "new.txt", "x\r\n"); }),
              "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
}
