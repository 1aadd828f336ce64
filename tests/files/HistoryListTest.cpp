#include "files/HistoryList.h"

#include "platform/FileIo.h"
#include "platform/IniWriteError.h"
#include "support/core/TestFiles.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

using Slots = HistoryList::Slots;

class HistoryListTest : public ::testing::Test {
protected:
    void TearDown() override { FileIo::setWriteFaultForTesting(std::nullopt); }

    // Stores the slots as a hand-edited file would hold them.
    void store(const Slots& slots) {
        std::ofstream out(m_path, std::ios::binary);
        out << "[History]\r\n";
        for (std::size_t i = 0; i < slots.size(); ++i)
            out << "File" << i << '=' << slots[i] << "\r\n";
    }

    TempDir m_dir;
    fs::path m_path = m_dir.path() / "Folimar.ini";
    HistoryList m_history{m_path};
};

} // namespace

TEST_F(HistoryListTest, FirstRebuildWritesTenEmptyKeys) {
    EXPECT_EQ(m_history.read(), Slots{});
    EXPECT_EQ(m_history.record(""), Slots{});
    EXPECT_EQ(readBytes(m_path), "[History]\r\nFile0=\r\nFile1=\r\nFile2=\r\nFile3=\r\nFile4=\r\n"
                                 "File5=\r\nFile6=\r\nFile7=\r\nFile8=\r\nFile9=\r\n");
}

TEST_F(HistoryListTest, OpeningAThenBListsBAboveA) {
    m_history.record("/d/A.txt");
    const Slots expected{"/d/B.txt", "/d/A.txt"};
    EXPECT_EQ(m_history.record("/d/B.txt"), expected);
    EXPECT_EQ(m_history.read(), expected);
    EXPECT_EQ(readBytes(m_path), "[History]\r\nFile0=/d/B.txt\r\nFile1=/d/A.txt\r\nFile2=\r\n"
                                 "File3=\r\nFile4=\r\nFile5=\r\nFile6=\r\nFile7=\r\nFile8=\r\n"
                                 "File9=\r\n");
}

TEST_F(HistoryListTest, RecordsAPathAtTheFront) {
    struct Case {
        const char* name;
        Slots stored;
        const char* opened;
        Slots expected;
    };
    const Case cases[] = {
        {"slot 3 in other letter case moves to the front with its new case",
         {"a", "b", "c", "/Docs/Memo.txt", "e", "f", "g", "h", "i", "j"},
         "/docs/MEMO.TXT",
         {"/docs/MEMO.TXT", "a", "b", "c", "e", "f", "g", "h", "i", "j"}},
        {"an eleventh path drops slot 9",
         {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"},
         "new",
         {"new", "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}},
        {"free slots keep their places", {"A", "", "B"}, "C", {"C", "A", "", "B"}},
        {"only the first copy goes", {"X", "A", "x"}, "X", {"X", "A", "x"}},
        {"the current path again", {"A", "B"}, "A", {"A", "B"}},
        {"no document", {"A", "", "B"}, "", {"A", "", "B"}},
        {"a path with a line break is not recorded", {"A"}, "/tmp/a\nB=x", {"A"}},
        // Trail bytes 0x41 and 0x61 are not letters: these are two different names.
        {"double-byte names differ", {"\x83\x41", "B"}, "\x83\x61", {"\x83\x61", "\x83\x41", "B"}},
    };
    for (const Case& c : cases) {
        store(c.stored);
        EXPECT_EQ(m_history.record(c.opened), c.expected) << c.name;
        EXPECT_EQ(m_history.read(), c.expected) << c.name;
    }
}

TEST_F(HistoryListTest, UsesTheCallersComparison) {
    store({"/d/a.txt", "/d/A.TXT"});
    int calls = 0;
    auto exact = [&calls](std::string_view a, std::string_view b) {
        ++calls;
        return a == b;
    };
    EXPECT_EQ(m_history.record("/d/A.TXT", exact), (Slots{"/d/A.TXT", "/d/a.txt"}));
    EXPECT_GT(calls, 0);
}

TEST_F(HistoryListTest, ClearWritesTenEmptyKeysAndKeepsTheRest) {
    {
        std::ofstream out(m_path, std::ios::binary);
        out << "[Form]\r\nTop=5\r\n[History]\r\nFile0=/d/A.txt\r\nFile1=/d/B.txt\r\n";
    }
    m_history.clearSlots();
    EXPECT_EQ(readBytes(m_path), "[Form]\r\nTop=5\r\n[History]\r\nFile0=\r\nFile1=\r\nFile2=\r\n"
                                 "File3=\r\nFile4=\r\nFile5=\r\nFile6=\r\nFile7=\r\nFile8=\r\n"
                                 "File9=\r\n");
    EXPECT_EQ(m_history.read(), Slots{});
}

// The ten keys go to disk in one rewrite of the file: a write refused before the end of
// the file writes none of them, and the file stays as it was.
TEST_F(HistoryListTest, TheTenKeysAreWrittenInOneRewriteOrNotAtAll) {
    const std::string before = "[Form]\r\nTop=5\r\n";
    {
        std::ofstream out(m_path, std::ios::binary);
        out << before;
    }
    const std::string after = before +
                              "[History]\r\nFile0=/d/A.txt\r\nFile1=\r\nFile2=\r\nFile3=\r\n"
                              "File4=\r\nFile5=\r\nFile6=\r\nFile7=\r\nFile8=\r\nFile9=\r\n";
    FileIo::setWriteFaultForTesting(FileIo::WriteFault{after.size() - 1, ENOSPC});
    try {
        m_history.record("/d/A.txt");
        FAIL() << "no error";
    } catch (const IniWriteError& e) {
        EXPECT_EQ(std::string(e.what()), m_path.string() + " に書き込めません");
    }
    EXPECT_EQ(readBytes(m_path), before);
    FileIo::setWriteFaultForTesting(std::nullopt);
    m_history.record("/d/A.txt");
    EXPECT_EQ(readBytes(m_path), after);
}

// Only the values change: every other byte of the file stays where and as it was, the
// keys' own spelling, the blanks around "=" and the lines between them included.
TEST_F(HistoryListTest, ARebuildChangesTheValuesAndNothingElse) {
    {
        std::ofstream out(m_path, std::ios::binary);
        out << "; notes\r\n[history]\r\nfile1 = /d/B.txt\r\n\r\n; kept\r\nFILE0=/d/A.txt\r\n"
               "Other=1\r\n[Form]\r\nTop=5";
    }
    EXPECT_EQ(m_history.record("/d/C.txt"), (Slots{"/d/C.txt", "/d/A.txt", "/d/B.txt"}));
    EXPECT_EQ(readBytes(m_path), "; notes\r\n[history]\r\nfile1 = /d/A.txt\r\n\r\n; kept\r\n"
                                 "FILE0=/d/C.txt\r\nOther=1\r\nFile2=/d/B.txt\r\nFile3=\r\n"
                                 "File4=\r\nFile5=\r\nFile6=\r\nFile7=\r\nFile8=\r\nFile9=\r\n"
                                 "[Form]\r\nTop=5");
}

// A path longer than a settings value may be would read back cut, as another path:
// such a stored path is a free slot, and such a path is not recorded.
TEST_F(HistoryListTest, APathTooLongForAValueIsNeverOffered) {
    const std::string longest = "/" + std::string(IniFile::maxValueBytes - 1, 'a');
    const std::string tooLong = longest + "b";
    store({"/d/A.txt", tooLong, longest});
    EXPECT_EQ(m_history.read(), (Slots{"/d/A.txt", "", longest}));
    EXPECT_EQ(m_history.record(tooLong), (Slots{"/d/A.txt", "", longest}));
    EXPECT_EQ(m_history.record("/d/B.txt"), (Slots{"/d/B.txt", "/d/A.txt", "", longest}));
}

TEST_F(HistoryListTest, ARebuildThatChangesNothingLeavesTheFileAlone) {
    store({"/m/a.txt", "/m/b.txt"});
    m_history.record("/m/a.txt");
    const auto stamp = FileIo::stampOf(m_path);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(m_history.record("/m/a.txt"), (Slots{"/m/a.txt", "/m/b.txt"}));
    EXPECT_EQ(m_history.record(""), (Slots{"/m/a.txt", "/m/b.txt"}));
    EXPECT_EQ(FileIo::stampOf(m_path), stamp);
}

// A path the settings reader would trim or unquote is stored inside double quotes, so
// that it reads back as itself; any other path is stored as it is.
TEST_F(HistoryListTest, EveryPathReadsBackAsItWasRecorded) {
    struct Case {
        const char* path;
        const char* stored;
    };
    const Case cases[] = {
        {"/m/memo.txt", "/m/memo.txt"},
        {"/m/memo.txt ", "\"/m/memo.txt \""},
        {" memo.txt", "\" memo.txt\""},
        {"/m/tab\t", "\"/m/tab\t\""},
        {"\"memo.txt\"", "\"\"memo.txt\"\""},
        {"'memo.txt'", "\"'memo.txt'\""},
        {"/m/\"q\"", "/m/\"q\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IniFile::storedForm(c.path), c.stored);
        m_history.record(c.path);
        EXPECT_EQ(m_history.read()[0], c.path);
        // Recorded again, it is found and moves to the front instead of a copy.
        const Slots again = m_history.record(c.path);
        EXPECT_EQ(again[0], c.path);
        EXPECT_NE(again[1], c.path);
    }
}
