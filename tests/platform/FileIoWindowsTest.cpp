// What a save meets on Windows alone: the read-only attribute, a file another program
// holds open without sharing, names outside the ANSI code page, and leftovers of killed
// saves, which no lock marks there. The cases all systems share are in FileIoTest.
#include "platform/FileIo.h"

#include "platform/IoError.h"
#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kDenied = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";

std::set<std::wstring> listing(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.insert(item.path().filename().wstring());
    return names;
}

std::string failureOf(const fs::path& path, std::string_view text) {
    try {
        FileIo::replaceAtomically(path, text);
    } catch (const IoError& e) {
        return e.what();
    }
    return "(no error)";
}

// A handle of another program on the file, closed when it goes.
class OtherHandle {
public:
    OtherHandle(const fs::path& path, DWORD access, DWORD share)
        : m_h(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~OtherHandle() { ::CloseHandle(m_h); }
    OtherHandle(const OtherHandle&) = delete;
    OtherHandle& operator=(const OtherHandle&) = delete;
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_h; }

private:
    HANDLE m_h;
};

class FileIoWindowsTest : public ::testing::Test {
protected:
    fs::path at(const std::wstring& name) const { return m_dir.path() / name; }
    TempDir m_dir;
};

} // namespace

TEST_F(FileIoWindowsTest, AFileMarkedReadOnlyIsRefusedAndKeepsItsTextAndMark) {
    const fs::path path = at(L"memo.txt");
    writeBytes(path, "old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(failureOf(path, "new\r\n"), kDenied);
    EXPECT_EQ(readBytes(path), "old\r\n");
    EXPECT_TRUE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(listing(m_dir.path()), std::set<std::wstring>{L"memo.txt"});
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program holds the file open and shares nothing: the save fails and says so,
// the file keeps its text, no temporary is left, and once the file is free the same
// save works.
TEST_F(FileIoWindowsTest, AFileHeldOpenWithoutSharingIsNotReplacedUntilFreed) {
    const fs::path path = at(L"memo.txt");
    writeBytes(path, "old\r\n");
    for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_READ | GENERIC_WRITE}}) {
        SCOPED_TRACE(access);
        {
            OtherHandle other(path, access, 0);
            ASSERT_TRUE(other.valid());
            EXPECT_EQ(failureOf(path, "new\r\n"), kDenied);
            EXPECT_EQ(listing(m_dir.path()), std::set<std::wstring>{L"memo.txt"});
        }
        EXPECT_EQ(readBytes(path), "old\r\n");
    }
    FileIo::replaceAtomically(path, "new\r\n");
    EXPECT_EQ(readBytes(path), "new\r\n");
}

// Names outside the ANSI code page reach the wide-character calls whole: the folder,
// the file, its read, its stamp and its replace.
TEST_F(FileIoWindowsTest, JapaneseNamesAreReadAndReplaced) {
    const fs::path folder =
        at(L"\u65e5\u672c\u8a9e\u306e\u30d5\u30a9\u30eb\u30c0"); // 日本語のフォルダ
    fs::create_directory(folder);
    const fs::path path = folder / L"\u30e1\u30e2\u5e33\u2460.txt"; // メモ帳①.txt
    FileIo::replaceAtomically(path, "one\r\n");
    EXPECT_EQ(FileIo::readAll(path), "one\r\n");
    const FileStamp written = FileIo::replaceAtomically(path, "two\r\n");
    FileStamp read;
    EXPECT_EQ(FileIo::readAll(path, read), "two\r\n");
    EXPECT_EQ(read, written);
    EXPECT_EQ(FileIo::stampOf(path), written);
    EXPECT_EQ(listing(folder), std::set<std::wstring>{path.filename().wstring()});
}

// A killed save leaves its temporary file; the next save in that folder removes it. A
// save at work holds its temporary open without sharing, so it stays.
TEST_F(FileIoWindowsTest, ASaveRemovesLeftoversOfKilledSavesButNoSaveInProgress) {
    const std::wstring leftover = L".folimar-0123456789.tmp";
    const std::wstring inProgress = L".folimar-abcdefghij.tmp";
    const std::set<std::wstring> notOurs = {L".folimar-short.tmp", L".folimar-0123456789.bak",
                                            L"notes.tmp"};
    writeBytes(at(leftover), "half a text");
    writeBytes(at(inProgress), "being written");
    for (const std::wstring& name : notOurs)
        writeBytes(at(name), "someone else's");
    {
        OtherHandle held(at(inProgress), GENERIC_WRITE, 0);
        ASSERT_TRUE(held.valid());
        FileIo::replaceAtomically(at(L"memo.txt"), "text\r\n");
    }
    std::set<std::wstring> expected = notOurs;
    expected.insert({L"memo.txt", inProgress});
    EXPECT_EQ(listing(m_dir.path()), expected);
    EXPECT_EQ(readBytes(at(inProgress)), "being written");
    EXPECT_EQ(readBytes(at(L"memo.txt")), "text\r\n");
}

#endif
