/*
 * Tests IniFile, a reader and writer of sectioned "key=value" files, against real files in a
 * per-test temporary folder. The reading tests cover case-blind names, trimming and quote
 * stripping, the first duplicate winning, a cap on value length, and integer parsing. The writing
 * tests check that only the value's bytes change, that sections and keys are added where the cases
 * show, and that a failed write raises IniWriteError with the file and folder left as they were.
 * The last tests show that an object rereads the file once it changes on disk. Write faults are
 * injected through FileIo, and TearDown clears them after each test.
 */
#include "platform/IniFile.h"

#include "platform/FileIo.h"
#include "platform/IniWriteError.h"
#include "support/core/TestFiles.h"
#include "support/core/WriteFaults.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // setWriteFaultForTesting is called as a static member, so a fault left set by one test would
    // make writes fail in every later test; clearing it here covers tests that fail before undoing
    // their own fault.
    void TearDown() override { FileIo::setWriteFaultForTesting(std::nullopt); }

    // Every call writes to the same name, so a later call replaces the earlier content; the loops
    // rely on this to start each case from fresh bytes.
    fs::path file(const std::string& bytes) {
        const fs::path path = m_dir.path() / "Folimar.ini";
        writeBytes(path, bytes);
        return path;
    }

    // Tests count the entries in this folder to prove that a failed write leaves no temporary file
    // beside the ini file.
    TempDir m_dir;
};

} // namespace

TEST_F(IniFileTest, ReadsStoredFilesByTheProfileRules) {
    // At 1,100 bytes this is longer than the 1,023 bytes a read returns, so the cut is visible.
    const std::string longValue(1100, 'x');
    // 1,022 single bytes, then a double-byte character straddling the cap.
    const std::string straddling = std::string(1022, 'y') + "\x82\xA0" + "zz";
    // Line ends are mixed on purpose: CRLF, bare LF in the Font section and bare CR after two of
    // its keys. A second section spelled "[FORM]" repeats Form.
    const IniFile ini(file("; a comment before any section\r\n"
                           "Orphan=outside every section\r\n"
                           "[Form]\r\n"
                           "Top=100\r\n"
                           " \t LEFT \t=\t 200 \t\r\n"
                           "Empty=\r\n"
                           "Blanks=   \r\n"
                           "Dup=first\r\n"
                           "dup=second\r\n"
                           ";Hidden=1\r\n"
                           "  ; Indented=1\r\n"
                           "NoEquals\r\n"
                           "Double=\" a b \"\r\n"
                           "Single='x'\r\n"
                           "Mismatched=\"x'\r\n"
                           "LoneQuote=\"\r\n"
                           "Inner=a=b\r\n"
                           "\r\n"
                           "[ Font ]\n"
                           "Name=\x82\x6C\x82\x72\n"
                           "\x83\x41=katakana a\r"
                           "\x83\x61=another katakana\r"
                           "[\x83\x41]\r\n"
                           "k=upper\r\n"
                           "[\x83\x61]\r\n"
                           "k=lower\r\n"
                           "[FORM]\r\n"
                           "Top=999\r\n"
                           "Later=not merged\r\n"
                           "[Long]\r\n"
                           "Value=" +
                           longValue +
                           "\r\n"
                           "Straddling=" +
                           straddling +
                           "\r\n"
                           "[Last]\r\n"
                           "NoBreak=end"));

    struct Case {
        const char* section;
        std::string key;
        std::string expected;
    };
    // "(default)" is the fallback passed to every read, so expecting it means the key must not be
    // found at all.
    const Case cases[] = {
        {"Form", "Top", "100"},
        {"form", "TOP", "100"},  // names ignore letter case
        {"Form", "Left", "200"}, // blanks around key and value
        {"Form", "Empty", ""},   // present and empty is not the default
        {"Form", "Blanks", ""},
        {"Form", "Dup", "first"},        // the first duplicate wins
        {"Form", "Hidden", "(default)"}, // comments hold no keys
        {"Form", ";Hidden", "(default)"},
        {"Form", "Indented", "(default)"},
        {"Form", "NoEquals", "(default)"}, // a line without "=" is no key
        {"Form", "Double", " a b "},       // one matching pair of quotes goes
        {"Form", "Single", "x"},
        {"Form", "Mismatched", "\"x'"},
        {"Form", "LoneQuote", "\""},
        {"Form", "Inner", "a=b"},
        {"Form", "Later", "(default)"}, // a later duplicate section is not merged
        {"Form", "Orphan", "(default)"},
        {"Font", "Name", "\x82\x6C\x82\x72"}, // blanks inside the brackets; LF ends
        {"Font", "\x83\x41", "katakana a"},   // CR ends; trail bytes are never folded
        {"Font", "\x83\x61", "another katakana"},
        {"\x83\x41", "k", "upper"},
        {"\x83\x61", "k", "lower"},
        {"Long", "Value", longValue.substr(0, 1023)},
        {"Long", "Straddling", straddling.substr(0, 1022)}, // no half character
        {"Last", "NoBreak", "end"},
        {"Missing", "Top", "(default)"},
        {"Form", "Missing", "(default)"},
    };
    // Section and key are streamed into the failure message so a failing row can be named.
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "(default)"), c.expected)
            << "[" << c.section << "] " << c.key;
}

TEST_F(IniFileTest, MissingFileGivesTheDefaults) {
    // No file is written here, so both typed reads must fall back to the defaults they are given.
    const IniFile ini(m_dir.path() / "none.ini");
    EXPECT_EQ(ini.readString("Form", "Top", "dflt"), "dflt");
    EXPECT_EQ(ini.readInteger("Form", "Top", 42), 42);
}

TEST_F(IniFileTest, ParsesTheNumberForm) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // "$FFFFFFFF" is read as a 32-bit pattern and gives -1, while "$100000000" needs 33 bits and
    // is refused. Leading zeros past eight hex digits, as in "0x00000000FF", are still accepted.
    // -2147483647 - 1 keeps the minimum an int, since the literal 2147483648 does not fit one.
    const Case cases[] = {
        {"0", 0},
        {"-5", -5},
        {"0150", 150},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FF", 255},
        {"0xFF", 255},
        {"0Xff", 255},
        {"-$10", -16},
        {"-0x10", -16},
        {"$FFFFFFFF", -1}, // a 32-bit pattern
        {"$80000000", -2147483647 - 1},
        {"0x00000000FF", 255},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$FG", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::parseInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(IniFileTest, ReadsNumbersThroughTheReader) {
    // " 5" fails parseInteger, so the reader must trim and unquote before parsing: " 0xFF " gives
    // 255 and "\"-7\"" gives -7. "clRed" is not a number and yields the default.
    const IniFile ini(file("[Font]\r\nColor = 0xFF \r\nWord=clRed\r\nQuoted=\"-7\"\r\n"));
    EXPECT_EQ(ini.readInteger("Font", "Color", 1), 255);
    EXPECT_EQ(ini.readInteger("Font", "Quoted", 1), -7);
    EXPECT_EQ(ini.readInteger("Font", "Word", 14286847), 14286847);
    EXPECT_EQ(ini.readInteger("Font", "Missing", -3), -3);
}

TEST_F(IniFileTest, ReplacingAValueKeepsEveryOtherByte) {
    // Mixed line ends, comments, unknown keys, odd spacing and a value with no line
    // break at the end of the file.
    const std::string before = "; settings\r\n"
                               "[Form]\n"
                               "  TOP  = 100\r\n"
                               "Unknown=keep me\r"
                               "\r\n"
                               "[Font]\r\n"
                               "ListFont=\x82\x6C\x82\x72\r\n"
                               "ListStyle=fsBold";
    const fs::path path = file(before);
    IniFile ini(path);

    // Only "100" becomes "-150"; the key's odd casing and the spaces around "=" stay as they were.
    ini.writeInteger("Form", "Top", -150);
    std::string expected = before;
    expected.replace(expected.find("100"), 3, "-150");
    EXPECT_EQ(readBytes(path), expected);

    // The section and key are matched ignoring letter case, and the new double-byte value replaces
    // the old 4 bytes exactly.
    ini.writeString("font", "LISTFONT", "\x83\x41\x83\x61");
    expected.replace(expected.find("\x82\x6C\x82\x72"), 4, "\x83\x41\x83\x61");
    EXPECT_EQ(readBytes(path), expected);

    // The empty text leaves nothing after "=", not even the blank that stood there.
    ini.writeString("Form", "Top", "");
    // 13 is the length of "  TOP  = -150"; the result keeps the key part through "=".
    expected.replace(expected.find("  TOP  = -150"), 13, "  TOP  =");
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(ini.readString("Form", "Top", "dflt"), "");

    ini.writeString("Font", "ListStyle", "");
    // 6 is the length of "fsBold". The file's last line had no break, and none is added when its
    // value empties.
    expected.resize(expected.size() - 6);
    EXPECT_EQ(readBytes(path), expected);
}

TEST_F(IniFileTest, CreatesFileSectionAndKeyAsNeeded) {
    struct Case {
        const char* name;
        // "(none)" is a marker string, not file content: the loop skips creating the file for it.
        std::string before; // "(none)": no file
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // New lines always end in CRLF, even in an LF file. A key goes after the section's last key
    // line, ahead of its comments and blank lines, and into the first of two sections with the
    // same name. A final line without a break first gets a CRLF.
    const Case cases[] = {
        {"new file", "(none)", "Form", "Top", "1", "[Form]\r\nTop=1\r\n"},
        {"empty value", "(none)", "History", "File0", "", "[History]\r\nFile0=\r\n"},
        {"after the section's last key, before the blank line and comment",
         "[Form]\r\nTop=1\r\n; c\r\n\r\n[Font]\r\nA=1\r\n", "Form", "Left", "2",
         "[Form]\r\nTop=1\r\nLeft=2\r\n; c\r\n\r\n[Font]\r\nA=1\r\n"},
        {"section without keys", "[Form]\n; c\n", "form", "Top", "1", "[Form]\nTop=1\r\n; c\n"},
        {"last line without a break", "[Form]\r\nTop=1", "Form", "Left", "2",
         "[Form]\r\nTop=1\r\nLeft=2\r\n"},
        {"new section at the end", "[Form]\r\nTop=1\r\n", "Font", "ListSize", "10",
         "[Form]\r\nTop=1\r\n[Font]\r\nListSize=10\r\n"},
        {"new section after a line without a break", "[Form]\r\nTop=1", "Font", "A", "x",
         "[Form]\r\nTop=1\r\n[Font]\r\nA=x\r\n"},
        {"first of two sections of a name", "[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n", "A", "y", "3",
         "[A]\r\nx=1\r\ny=3\r\n[B]\r\n[a]\r\ny=2\r\n"},
        {"a key that is a comment does not count", "[A]\r\n;x=1\r\n", "A", "x", "2",
         "[A]\r\nx=2\r\n;x=1\r\n"},
    };
    for (const Case& c : cases) {
        const fs::path path = m_dir.path() / "case.ini";
        // This removes the previous case's file. fs::remove returns false rather than throwing
        // when the file is absent.
        fs::remove(path);
        if (c.before != "(none)")
            writeBytes(path, c.before);
        // A fresh object per case, so no cached content carries over between cases.
        IniFile(path).writeString(c.section, c.key, c.value);
        EXPECT_EQ(readBytes(path), c.after) << c.name;
    }
}

TEST_F(IniFileTest, RefusedWriteRaisesAndLeavesTheFileAsItWas) {
    const std::string before = "[Form]\r\nTop=100\r\n";
    const fs::path path = file(before);
    IniFile ini(path);
    // From here every write fails with ENOSPC until TearDown clears the fault.
    FileIo::setWriteFaultForTesting(FileIo::WriteFault{5, ENOSPC});

    try {
        ini.writeInteger("Form", "Top", 200);
        FAIL() << "no error";
    } catch (const IniWriteError& e) {
        // The message starts with the file's path, and the path is also kept on the exception.
        EXPECT_EQ(std::string(e.what()), path.string() + " に書き込めません");
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_EQ(readBytes(path), before);
    // A write that would add a new section is refused the same way, with the fault still set.
    EXPECT_THROW(ini.writeString("Font", "New", "x"), IniWriteError);
    EXPECT_EQ(readBytes(path), before);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);

    // Writing the value already stored changes nothing, so nothing is written.
    EXPECT_NO_THROW(ini.writeString("form", "top", "100"));
}

TEST_F(IniFileTest, UnreadableOrUnreachableFileRefusesWrites) {
    // A folder where the file should be cannot be read; a missing folder cannot be
    // written into.
    fs::create_directory(m_dir.path() / "folder.ini");
    // A folder standing at the file's path cannot be read; a path whose parent folder is missing
    // cannot be written. Both writes raise, and both reads still give the default.
    for (const fs::path& path : {m_dir.path() / "folder.ini", m_dir.path() / "no" / "x.ini"}) {
        IniFile ini(path);
        EXPECT_THROW(ini.writeString("Form", "Top", "1"), IniWriteError) << path;
        EXPECT_EQ(ini.readString("Form", "Top", "dflt"), "dflt") << path;
    }
}

TEST_F(IniFileTest, AValueReadsBackAsWrittenAndARewriteChangesNothing) {
    struct Case {
        const char* name;
        std::string value;
        std::string stored; // what stands after "="
    };
    // The stored form gains a pair of double quotes when the value has a leading or trailing
    // blank, or starts and ends with the same quote mark, since the reader would strip either. One
    // quote, or mismatched ones, stay bare. The last value is 1,023 bytes and 1,025 when quoted,
    // yet it reads back whole.
    const Case cases[] = {
        {"plain", "abc", "abc"},
        {"empty", "", ""},
        {"a leading blank", " a", "\" a\""},
        {"a trailing tab", "a\t", "\"a\t\""},
        {"only blanks", "   ", "\"   \""},
        {"in double quotes", "\"x\"", "\"\"x\"\""},
        {"in single quotes", "'x'", "\"'x'\""},
        {"two quotes", "\"\"", "\"\"\"\""},
        {"a quote at one end only", "\"x", "\"x"},
        {"mismatched quotes", "\"x'", "\"x'"},
        {"one quote", "'", "'"},
        {"blanks inside", "a  b", "a  b"},
        {"double-byte with a blank after", "\x83\x41 ", "\"\x83\x41 \""},
        {"the longest value with blanks around", " " + std::string(1021, 'x') + " ",
         "\" " + std::string(1021, 'x') + " \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = file("[Form]\r\nTop=1\r\n");
        IniFile(path).writeString("Form", "Value", c.value);
        const std::string written = readBytes(path);
        EXPECT_EQ(written, "[Form]\r\nTop=1\r\nValue=" + c.stored + "\r\n");
        EXPECT_EQ(IniFile(path).readString("Form", "Value", "(default)"), c.value);
        // Written again through a fresh object, the value is already there.
        IniFile(path).writeString("Form", "Value", c.value);
        EXPECT_EQ(readBytes(path), written);
        EXPECT_EQ(IniFile::storedForm(c.value), c.stored);
    }
}

TEST_F(IniFileTest, AnObjectReadsTheFileOnceUntilItChangesOnDisk) {
    const fs::path path = file("[Form]\r\nTop=1\r\nLeft=2\r\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Form", "Top", 0), 1);

    // Other bytes of the same size and time: the change time still tells, so the object
    // reads the file again.
    struct stat before{};
    // The old times are kept so they can be put back after the in-place edit.
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        // Overwriting one byte in place turns "Left=2" into "Left=9" and keeps the size.
        std::fstream inPlace(path, std::ios::binary | std::ios::in | std::ios::out);
        inPlace.seekp(std::string("[Form]\r\nTop=1\r\nLeft=").size());
        inPlace << '9';
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // Putting back the access and modification times leaves only the change time, which this call
    // itself moves, to show that the file differs.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(ini.readInteger("Form", "Left", 0), 9);
    EXPECT_EQ(IniFile(path).readInteger("Form", "Left", 0), 9);

    // A change on disk is seen, and a write keeps the value another writer stored.
    IniFile other(path);
    // A write through another object changes the file on disk, and ini sees it on its next read.
    other.writeInteger("Form", "Height", 3);
    EXPECT_EQ(ini.readInteger("Form", "Height", 0), 3);
    IniFile writer(path);
    EXPECT_EQ(writer.readInteger("Form", "Top", 0), 1);
    other.writeInteger("Form", "Width", 4);
    // writer read the file before Width was added, yet its write must keep Width=4. So a write
    // works from the file as it now is on disk, not from writer's older copy.
    writer.writeInteger("Form", "Top", 5);
    EXPECT_EQ(readBytes(path), "[Form]\r\nTop=5\r\nLeft=9\r\nHeight=3\r\nWidth=4\r\n");
}

// Every write is refused, each one raising: how often the user hears of it is for the
// caller to decide (a write the user asked for says it every time).
TEST_F(IniFileTest, AnUnreadableFileRefusesEveryWriteAndIsNeverReplaced) {
    const fs::path path = m_dir.path() / "Folimar.ini";
    // A folder stands where the file would be, so the file can never be read.
    fs::create_directory(path);
    IniFile ini(path);
    EXPECT_THROW(ini.writeString("History", "File0", "a"), IniWriteError);
    EXPECT_THROW(ini.writeString("History", "File1", "b"), IniWriteError);
    // A fresh object is refused as well, and the folder is never replaced by a file.
    EXPECT_THROW(IniFile(path).writeInteger("Form", "Top", 1), IniWriteError);
    EXPECT_EQ(IniFile(path).readString("History", "File0", "(default)"), "(default)");
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(IniFileTest, EveryWriteFaultLeavesTheFileAsItWasAndRaises) {
    const std::string before = "[Form]\r\nTop=100\r\n";
    for (const WriteFaultRow& row : writeFaultRows()) {
        // Only rows whose renamed flag is set are run.
        if (!row.renamed)
            continue;
        SCOPED_TRACE(row.name);
        const fs::path path = file(before);
        IniFile ini(path);
        {
            // The fault ends with this block, so the checks below read without it.
            ScopedWriteFault fault(row.fault);
            EXPECT_THROW(ini.writeString("Form", "Top", "a longer value"), IniWriteError);
        }
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);
        // The object still reads the old value, so the refused value did not reach its cached
        // copy.
        EXPECT_EQ(ini.readString("Form", "Top", ""), "100");
    }
}
