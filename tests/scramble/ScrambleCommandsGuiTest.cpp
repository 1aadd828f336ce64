// Saving and opening scrambled files through the real main window, every dialog and
// the password box answered from a script.
#include "support/MainWindowFixture.h"

#include "files/HistoryList.h"
#include "gui/QtText.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "scramble/Password.h"
#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"
#include "scramble/SecretBytes.h"
#include "support/core/WriteFaults.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

using Answer = UiServices::Answer;
using Mode = TMainFm::Mode;

const std::string kTwo = "A\r\na1\r\n\r\nB\r\n\r\n";
const QString kFilter = QStringLiteral("暗号化ファイル Files (*.ang)|*.ang|All Files (*.*)|*.*|");
const QString kPrompt = QStringLiteral("ファイルが変更されています。\r\n変更しますか？");
const QString kNoPassword = QStringLiteral("パスワードが設定してありません。");
const QString kWrongPassword = QStringLiteral("パスワードが違います。");
const QString kNoFile = QStringLiteral("保存するファイルがありません。");
const QString kPassword = QStringLiteral("pass");

std::string scrambled(std::string_view text) {
    return Scramble(text, ScrambleKeys::fileKeyDefault);
}

// Made once: each digest takes a noticeable moment.
const std::string& passwordDigest() {
    static const std::string digest = EncodePassword(SecretBytes(std::string_view("pass")));
    return digest;
}

std::filesystem::path iniPath(const MainWindowFixture& f) {
    return f.dir() / "Folimar.ini";
}

void setOption(const MainWindowFixture& f, std::string_view key, std::string_view value) {
    IniFile(iniPath(f)).writeString("Option", key, value);
}

bool historyWritten(const MainWindowFixture& f) {
    return f.readFile("Folimar.ini").find("[History]") != std::string::npos;
}

QString historySlot(const MainWindowFixture& f, std::size_t slot) {
    return fromCp932(HistoryList(iniPath(f)).read()[slot]);
}

std::vector<std::string> fileLines(const TMainFm& w) {
    return w.document().hasFileLines() ? w.document().fileLines()->lines()
                                       : std::vector<std::string>{};
}

std::vector<std::pair<std::string, std::string>> entries(const TMainFm& w) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < w.document().entryCount(); ++i)
        out.emplace_back(w.document().entry(i).Title, w.document().entry(i).Body);
    return out;
}

QStringList filesIn(const MainWindowFixture& f) {
    return QDir(fromPath(f.dir())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void saveScrambled(MainWindowFixture& f, const QString& path) {
    f.ui.saveChoices = {path};
    f.window().M_AngSave->trigger();
}

void openScrambled(MainWindowFixture& f, const QString& path,
                   std::optional<QString> password = kPassword) {
    f.ui.openChoices = {path};
    f.ui.inputs = {std::move(password)};
    f.window().M_AngOpen->trigger();
}

// A scrambled file of the one entry X.
QString writeScrambledX(const MainWindowFixture& f) {
    return f.writeFile("x.ang", scrambled("X\r\n") + "\r\n");
}

// Types a line at the end of an entry in the browse editor, as the user edits it.
void appendLine(TMainFm& w, int index, const QString& text) {
    w.selectEntry(index);
    w.REdit->moveCursor(QTextCursor::End);
    typeInto(w.REdit, text);
    QTest::keyClick(w.REdit, Qt::Key_Return);
}

} // namespace

// ---------------------------------------------------------------------------
// Saving scrambled, then opening again

TEST(ScrambledRoundTrip, SaveThenOpenGivesTheSameEntries) {
    struct Case {
        const char* name;
        std::string memo;
        std::optional<std::string> file; // the scrambled bytes, where spelled out
    };
    const Case cases[] = {
        {"two entries", kTwo, scrambled("A\r\na1\r\n") + "\r\n" + scrambled("B\r\n") + "\r\n"},
        // A TAB at each of the key's three positions, Japanese, a lone LF.
        {"tabs and Japanese", "\tA\r\n\t\t\t\r\n\r\n\x93\xFA\x96\x7B\tx\ny\r\n\r\n"s, std::nullopt},
        {"no entries", "", ""s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        setOption(f, "PathWord", passwordDigest());
        TMainFm& w = f.start({f.writeFile("doc.txt", c.memo)});
        const auto before = entries(w);
        const std::vector<std::string> plainLines = fileLines(w);
        const QString panel1 = w.statusText(1);

        const QString ang = f.path("x.ang");
        saveScrambled(f, ang);
        ASSERT_TRUE(f.ui.errors.isEmpty());
        ASSERT_EQ(f.ui.saveRequests.size(), 1u);
        EXPECT_EQ(f.ui.saveRequests[0].filter, kFilter);
        EXPECT_EQ(f.ui.saveRequests[0].defaultExt, "ang");
        if (c.file) {
            EXPECT_EQ(f.readPath(ang), *c.file);
        }
        EXPECT_EQ(f.readFile("doc.txt"), c.memo);
        EXPECT_EQ(w.FileName, ang);
        EXPECT_EQ(w.windowTitle(), "Folimar - " + ang);
        EXPECT_EQ(fileLines(w), plainLines);
        EXPECT_FALSE(w.IsModified());
        EXPECT_EQ(w.statusText(1), panel1);
        EXPECT_FALSE(historyWritten(f));

        // From an empty document in add mode, as after New.
        w.M_New->trigger();
        openScrambled(f, ang);
        EXPECT_EQ(entries(w), before);
        EXPECT_EQ(fileLines(w), plainLines);
        EXPECT_FALSE(w.IsModified());
        EXPECT_EQ(w.FileName, ang);
        EXPECT_EQ(w.windowTitle(), "Folimar - " + ang);
        EXPECT_EQ(w.statusText(1), QStringLiteral("0 / %1").arg(before.size()));
        EXPECT_EQ(w.statusText(2), "");
        EXPECT_EQ(w.EditMode, Mode::Browse);
        EXPECT_TRUE(w.REdit->isVisible());
        EXPECT_EQ(historySlot(f, 0), ang);
        ASSERT_EQ(f.ui.openRequests.size(), 1u);
        EXPECT_EQ(f.ui.openRequests[0].filter, kFilter);
        EXPECT_EQ(f.ui.openRequests[0].defaultExt, "ang");
        ASSERT_EQ(f.ui.inputRequests.size(), 1u);
        EXPECT_EQ(f.ui.inputRequests[0].caption, "パスワード");
        EXPECT_EQ(f.ui.inputRequests[0].prompt, "パスワードを入力して下さい。");
        EXPECT_EQ(f.ui.inputRequests[0].initial, "");
        EXPECT_TRUE(f.ui.inputRequests[0].masked);
        EXPECT_TRUE(f.ui.messages.isEmpty());
        EXPECT_TRUE(f.ui.boxes.empty());
        EXPECT_TRUE(f.ui.errors.isEmpty());
        EXPECT_EQ(f.ui.unexpected, 0);
    }
}

TEST(ScrambledRoundTrip, TheAcceptedExampleReadsBackAsItsPlainLines) {
    MainWindowFixture f;
    setOption(f, "PathWord", passwordDigest());
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    const QString ang = f.path("two.ang");
    saveScrambled(f, ang);
    const std::string bytes = f.readPath(ang);
    // Two lines, nothing inside either that would end it or the text.
    const std::size_t firstEnd = bytes.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(bytes.find_first_of("\r\n\x1A"s), firstEnd);
    EXPECT_EQ(bytes.find_first_of("\r\n\x1A"s, firstEnd + 2), bytes.size() - 2);

    w.M_New->trigger();
    w.BarTitleMode = "HidePath";
    openScrambled(f, ang);
    EXPECT_EQ(fileLines(w), (std::vector<std::string>{"A", "a1", "", "B", ""}));
    EXPECT_EQ(titles(w), QStringList({"A", "B"}));
    EXPECT_EQ(w.windowTitle(), "Folimar - two.ang");
}

TEST(ScrambledOpen, APlainMemoFileShowsEveryLineScrambledAndKeepsItsEntries) {
    MainWindowFixture f;
    setOption(f, "PathWord", passwordDigest());
    const std::vector<std::string> lines = {"T1", "\x93\xFA\x96\x7B memo", "", "T2", ""};
    std::string memo;
    for (const std::string& line : lines)
        memo += line + "\r\n";
    TMainFm& w = f.start();
    f.ui.openChoices = {f.writeFile("plain.txt", memo)};
    f.ui.inputs = {kPassword};
    w.M_AngOpen->trigger();

    std::vector<std::string> expected;
    for (const std::string& line : lines) {
        expected.push_back(scrambled(line));
        for (std::size_t i = 0; i < line.size(); ++i)
            EXPECT_NE(expected.back()[i], line[i]) << line << " at " << i;
    }
    EXPECT_EQ(fileLines(w), expected);
    const std::vector<std::pair<std::string, std::string>> shown = {
        {expected[0], expected[0] + "\r\n" + expected[1] + "\r\n"},
        {expected[3], expected[3] + "\r\n"}};
    EXPECT_EQ(entries(w), shown);
    EXPECT_FALSE(w.IsModified());
    EXPECT_TRUE(f.ui.messages.isEmpty());
}

// ---------------------------------------------------------------------------
// The password

TEST(ScrambledOpen, OpensOnlyWithTheStoredPassword) {
    struct Case {
        const char* name;
        std::string stored;
        std::optional<QString> typed;
        std::optional<QString> message; // none: the file opens
    };
    const std::string digest = passwordDigest();
    const std::string hostile =
        "$argon2id$v=19$m=8,t=4294967295,p=1" + digest.substr(digest.find('$', 29));
    const Case cases[] = {
        {"digest form", passwordDigest(), kPassword, std::nullopt},
        {"older form", Scramble("pass", ScrambleKeys::passKeyDefault), kPassword, std::nullopt},
        {"letter case counts", passwordDigest(), QStringLiteral("PASS"), kWrongPassword},
        {"older form, wrong", Scramble("pass", ScrambleKeys::passKeyDefault), QStringLiteral("pas"),
         kWrongPassword},
        {"empty answer", passwordDigest(), QString(), kWrongPassword},
        {"Cancel", passwordDigest(), std::nullopt, kWrongPassword},
        {"no password set", "", kPassword, kNoPassword},
        // Hours of work for the verifier: not tried, and no password asked for.
        {"a verifier beyond the program's limits", hostile, kPassword,
         QString::fromUtf8(unusablePasswordMessage.data(),
                           static_cast<qsizetype>(unusablePasswordMessage.size()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        setOption(f, "PathWord", c.stored);
        const QString doc = f.writeFile("doc.txt", kTwo);
        TMainFm& w = f.start({doc});
        const QString title = w.windowTitle();
        const QString ang = writeScrambledX(f);
        f.ui.openChoices = {ang};
        const bool asked = !c.stored.empty() && c.stored != hostile;
        if (asked)
            f.ui.inputs = {c.typed};
        w.M_AngOpen->trigger();
        EXPECT_EQ(f.ui.inputRequests.size(), asked ? 1u : 0u);
        EXPECT_TRUE(f.ui.errors.isEmpty());
        EXPECT_EQ(f.ui.unexpected, 0);
        if (!c.message) {
            EXPECT_TRUE(f.ui.messages.isEmpty());
            EXPECT_EQ(titles(w), QStringList({"X"}));
            EXPECT_EQ(w.FileName, ang);
            continue;
        }
        EXPECT_EQ(f.ui.messages, QStringList({*c.message}));
        EXPECT_EQ(titles(w), QStringList({"A", "B"}));
        EXPECT_EQ(w.FileName, doc);
        EXPECT_EQ(w.windowTitle(), title);
        // The command ended before its last steps.
        EXPECT_FALSE(historyWritten(f));
    }
}

// Each key is checked where it is used: the file key by both commands, before anything;
// the password key only by an open whose stored password is of the older form. A key
// the save does not use never stops it.
TEST(ScrambledCommands, AnUnusableKeyRefusesOnlyTheCommandsThatUseIt) {
    const std::string olderForm = Scramble("pass", ScrambleKeys::passKeyDefault);
    struct Case {
        const char* key;
        const char* value;
        std::string stored; // PathWord
        std::optional<std::string_view> saveRefused;
        std::optional<std::string_view> openRefused;
    };
    const Case cases[] = {
        {"FileKey", "HGx", passwordDigest(), ScrambleKeys::fileKeyMessage,
         ScrambleKeys::fileKeyMessage},
        {"FileKey", "Hk", passwordDigest(), ScrambleKeys::fileKeyMessage,
         ScrambleKeys::fileKeyMessage},
        {"FileKey", "Hkp", passwordDigest(), ScrambleKeys::fileKeyMessage,
         ScrambleKeys::fileKeyMessage},
        {"PassKey", "Q1m", passwordDigest(), std::nullopt, std::nullopt},
        {"PassKey", "Q1m", olderForm, std::nullopt, ScrambleKeys::passKeyMessage},
    };
    const auto utf8 = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    for (const Case& c : cases) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + "=" + c.value + (save ? " save" : " open") +
                         (isDigestPassword(c.stored) ? "" : " older form"));
            MainWindowFixture f;
            setOption(f, "PathWord", c.stored);
            setOption(f, c.key, c.value);
            const QString ang = writeScrambledX(f);
            TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
            const std::string iniBefore = f.readFile("Folimar.ini");
            const std::optional<std::string_view> refused = save ? c.saveRefused : c.openRefused;
            if (save)
                saveScrambled(f, f.path("new.ang"));
            else
                openScrambled(f, ang);
            EXPECT_TRUE(f.ui.errors.isEmpty());
            if (!refused) {
                EXPECT_TRUE(f.ui.messages.isEmpty());
                EXPECT_EQ(w.FileName, save ? f.path("new.ang") : ang);
                continue;
            }
            EXPECT_EQ(f.ui.messages, QStringList({utf8(*refused)}));
            EXPECT_TRUE(f.ui.openRequests.empty());
            EXPECT_TRUE(f.ui.saveRequests.empty());
            EXPECT_EQ(f.readFile("Folimar.ini"), iniBefore);
            EXPECT_EQ(filesIn(f), QStringList({"Folimar.ini", "doc.txt", "x.ang"}));
        }
    }
}

// Only G, P and W would turn the CR LF inside an entry into a line end or the end of the
// text: every other three-letter key opens and saves. A TAB that such a key turns into
// a line end is caught by the entry check, which names the entry and writes nothing.
TEST(ScrambledCommands, AnyKeyWithoutGPOrWOpensAndSaves) {
    struct Case {
        const char* key;
        std::string memo;
        std::optional<QString> refusedTitle; // none: the round trip gives the same entries
    };
    const Case cases[] = {
        {"Cds", kTwo, std::nullopt},
        {"CDS", "\x93\xFA\x96\x7B\r\nx\r\n\r\n"s, std::nullopt},
        // Position 1 takes key byte 1: D turns a TAB (09) into CR (0D).
        {"Cds", "A\r\n\r\n\tB\r\n\r\n"s, QStringLiteral("\tB")},
        // Position 2 takes key byte 2: S turns a TAB into Ctrl+Z (1A).
        {"AbS", "x\tT\r\n\r\n"s, QStringLiteral("x\tT")},
        // Position 3 takes key byte 0: C turns a TAB into LF (0A).
        {"Cab", "ab\tc\r\n\r\n"s, QStringLiteral("ab\tc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.memo);
        MainWindowFixture f;
        setOption(f, "PathWord", passwordDigest());
        setOption(f, "FileKey", c.key);
        TMainFm& w = f.start({f.writeFile("doc.txt", c.memo)});
        const auto before = entries(w);
        const QString ang = f.path("x.ang");
        saveScrambled(f, ang);
        EXPECT_TRUE(f.ui.errors.isEmpty());
        if (c.refusedTitle) {
            EXPECT_EQ(f.ui.messages,
                      QStringList({"「" + *c.refusedTitle +
                                   "」は暗号化して保存できません。\r\n暗号化すると改行などに"
                                   "変わってしまう制御文字が含まれています。"}));
            EXPECT_FALSE(QFileInfo::exists(ang));
            continue;
        }
        EXPECT_TRUE(f.ui.messages.isEmpty());
        EXPECT_EQ(f.readPath(ang).size(), c.memo.size());
        w.M_New->trigger();
        openScrambled(f, ang);
        EXPECT_EQ(entries(w), before);
        EXPECT_FALSE(w.IsModified());
    }
}

// ---------------------------------------------------------------------------
// Unsaved work and add mode

TEST(ScrambledOpen, UnsavedChangesAreAskedAboutBeforeThePassword) {
    struct Case {
        Answer answer;
        std::optional<QString> saveAs; // the name chosen when Yes opens the save dialog
        bool opens;
    };
    const Case cases[] = {
        {Answer::Yes, QStringLiteral("saved.txt"), true},
        // A Yes that saved nothing ends the command as Cancel does.
        {Answer::Yes, std::nullopt, false},
        {Answer::No, std::nullopt, true},
        {Answer::Cancel, std::nullopt, false},
        {Answer::Closed, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer) * 10 + (c.saveAs ? 1 : 0));
        MainWindowFixture f;
        setOption(f, "PathWord", passwordDigest());
        // An edited document that has never had a file.
        TMainFm& w = f.start();
        typeInto(w.REdit2, "A");
        w.M_ListAdd->trigger();
        appendLine(w, 0, "Z");
        ASSERT_TRUE(w.IsModified());
        const QString ang = writeScrambledX(f);

        f.ui.answers = {c.answer};
        if (c.answer == Answer::Yes)
            f.ui.saveChoices = {c.saveAs ? std::optional(f.path(*c.saveAs)) : std::nullopt};
        openScrambled(f, ang);
        ASSERT_EQ(f.ui.boxes.size(), 1u);
        EXPECT_EQ(f.ui.boxes[0].text, kPrompt);
        if (c.saveAs) {
            EXPECT_EQ(f.readFile(*c.saveAs), "A\r\nZ\r\n\r\n");
        }
        EXPECT_TRUE(f.ui.errors.isEmpty());
        if (c.opens) {
            EXPECT_EQ(titles(w), QStringList({"X"}));
            EXPECT_EQ(w.FileName, ang);
            EXPECT_FALSE(w.IsModified());
            continue;
        }
        EXPECT_TRUE(f.ui.inputRequests.empty());
        EXPECT_EQ(entries(w),
                  (std::vector<std::pair<std::string, std::string>>{{"A", "A\r\nZ\r\n"}}));
        EXPECT_TRUE(w.IsModified());
        EXPECT_TRUE(w.FileName.isEmpty());
        EXPECT_FALSE(historyWritten(f));
    }
}

TEST(ScrambledOpen, TextTypedInAddModeIsUnsavedWork) {
    struct Case {
        Answer answer;
        std::string docAfter;
        bool opens;
    };
    const Case cases[] = {
        {Answer::Yes, kTwo + "N\r\n\r\n", true},
        {Answer::No, kTwo, true},
        {Answer::Cancel, kTwo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        MainWindowFixture f;
        setOption(f, "PathWord", passwordDigest());
        const QString doc = f.writeFile("doc.txt", kTwo);
        TMainFm& w = f.start({doc});
        w.M_ListNew->trigger();
        typeInto(w.REdit2, "N");
        ASSERT_FALSE(w.IsModified());

        f.ui.answers = {c.answer};
        openScrambled(f, writeScrambledX(f));
        ASSERT_EQ(f.ui.boxes.size(), 1u);
        EXPECT_EQ(f.ui.boxes[0].text, kPrompt);
        EXPECT_EQ(f.readFile("doc.txt"), c.docAfter);
        if (c.opens) {
            EXPECT_EQ(titles(w), QStringList({"X"}));
            EXPECT_EQ(w.EditMode, Mode::Browse);
            EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());
        } else {
            EXPECT_TRUE(f.ui.inputRequests.empty());
            EXPECT_EQ(w.FileName, doc);
            EXPECT_EQ(w.EditMode, Mode::Add);
            EXPECT_EQ(w.REdit2->toPlainText(), "N");
        }
    }
}

TEST(ScrambledOpen, LeavesTheAddEditorEmptyAndWrapping) {
    MainWindowFixture f;
    setOption(f, "PathWord", passwordDigest());
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    // Text left in the hidden add editor by an earlier add mode.
    w.M_ListNew->trigger();
    typeInto(w.REdit2, "left");
    f.ui.openChoices = {std::nullopt};
    w.M_Open->trigger();
    ASSERT_EQ(w.EditMode, Mode::Browse);
    w.REdit2->setLineWrapMode(QPlainTextEdit::NoWrap);

    openScrambled(f, writeScrambledX(f));
    EXPECT_TRUE(f.ui.boxes.empty());
    EXPECT_EQ(fileLines(w), (std::vector<std::string>{"X", ""}));
    EXPECT_EQ(titles(w), QStringList({"X"}));
    EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());
    EXPECT_EQ(w.REdit2->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

// A name of no file, or of something that is no file, is said at once: before the
// unsaved-changes prompt and before the password.
TEST(ScrambledOpen, AFileThatCannotBeReadIsSaidBeforeAnythingIsAsked) {
    struct Case {
        const char* name;
        QString message;
    };
    const Case cases[] = {
        {"missing.ang", QStringLiteral("ﾌｧｲﾙが見つかりません")},
        {"folder.ang", QStringLiteral("ﾌｧｲﾙではなくﾌｫﾙﾀﾞです")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        setOption(f, "PathWord", passwordDigest());
        QDir(fromPath(f.dir())).mkdir("folder.ang");
        const QString doc = f.writeFile("doc.txt", kTwo);
        TMainFm& w = f.start({doc});
        appendLine(w, 0, "Z");
        w.M_ListNew->trigger();
        const QString title = w.windowTitle();
        f.ui.openChoices = {f.path(c.name)};
        w.M_AngOpen->trigger();
        EXPECT_EQ(f.ui.errors, QStringList({c.message}));
        EXPECT_TRUE(f.ui.boxes.empty());
        EXPECT_TRUE(f.ui.inputRequests.empty());
        EXPECT_EQ(w.FileName, doc);
        EXPECT_EQ(titles(w), QStringList({"A", "B"}));
        EXPECT_TRUE(w.IsModified());
        EXPECT_EQ(w.EditMode, Mode::Add);
        EXPECT_EQ(w.windowTitle(), title);
        EXPECT_FALSE(historyWritten(f));
        EXPECT_EQ(f.ui.unexpected, 0);
    }
}

// The older, reversible form of the password is replaced by the one-way verifier at
// the first right password; a wrong one changes nothing.
TEST(ScrambledOpen, TheOlderPasswordFormGoesAtTheFirstRightPassword) {
    MainWindowFixture f;
    const std::string older = Scramble("pass", ScrambleKeys::passKeyDefault);
    setOption(f, "PathWord", older);
    const auto pathWord = [&] { return IniFile(iniPath(f)).readString("Option", "PathWord", ""); };
    TMainFm& w = f.start();
    const QString ang = writeScrambledX(f);
    openScrambled(f, ang, QStringLiteral("Pass"));
    EXPECT_EQ(f.ui.messages, QStringList({kWrongPassword}));
    EXPECT_EQ(pathWord(), older);

    openScrambled(f, ang);
    EXPECT_EQ(titles(w), QStringList({"X"}));
    const std::string now = pathWord();
    EXPECT_TRUE(isDigestPassword(now));
    EXPECT_TRUE(
        CheckPassword(SecretBytes(std::string_view("pass")), now, ScrambleKeys::passKeyDefault));
    EXPECT_EQ(f.readFile("Folimar.ini").find(older), std::string::npos);
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

// The scrambled save says what scrambling is, in the title of its dialog.
TEST(ScrambledSave, TheDialogSaysThatScramblingIsNoEncryption) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    saveScrambled(f, f.path("x.ang"));
    ASSERT_EQ(f.ui.saveRequests.size(), 1u);
    EXPECT_EQ(f.ui.saveRequests[0].caption,
              QStringLiteral("暗号化して保存 - ") +
                  QString::fromUtf8(scrambleIsNoEncryption.data(),
                                    static_cast<qsizetype>(scrambleIsNoEncryption.size())));
    // The plain save's dialog keeps the system's own title.
    f.ui.saveChoices = {f.path("y.txt")};
    w.M_SaveAs->trigger();
    ASSERT_EQ(f.ui.saveRequests.size(), 2u);
    EXPECT_TRUE(f.ui.saveRequests[1].caption.isEmpty());
}

// ---------------------------------------------------------------------------
// Saves that write nothing

TEST(ScrambledSave, RefusalsAndCancelWriteNothing) {
    // The byte that the key turns into CR at body position 6 (the first byte after
    // "Bad" CR LF).
    const char breaking = static_cast<char>('\r' ^ (ScrambleKeys::fileKeyDefault[6 % 3] & 0x1F));
    const std::string longTitle(45, 'L');
    const QString cannot = QStringLiteral("」は暗号化して保存できません。\r\n暗号化すると改行などに"
                                          "変わってしまう制御文字が含まれています。");
    struct Case {
        const char* name;
        std::optional<std::string> memo; // none: a document without a file
        std::optional<QString> message;
        bool asksForName;
    };
    const Case cases[] = {
        {"no file", std::nullopt, kNoFile, false},
        {"entry that would not read back", "A\r\n\r\nBad\r\n"s + breaking + "\r\n\r\n",
         "「Bad" + cannot, false},
        {"long title cut short", "A\r\n\r\n" + longTitle + "\r\n" + breaking + "\r\n\r\n",
         "「" + QString(40, 'L') + "・・・" + cannot, false},
        {"dialog cancelled", kTwo, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        TMainFm& w = c.memo ? f.start({f.writeFile("doc.txt", *c.memo)}) : f.start();
        const QString fileName = w.FileName;
        const QString title = w.windowTitle();
        const std::vector<std::string> lines = fileLines(w);
        const QStringList files = filesIn(f);
        f.ui.saveChoices = {std::nullopt};
        w.M_AngSave->trigger();
        EXPECT_EQ(f.ui.messages, c.message ? QStringList({*c.message}) : QStringList());
        EXPECT_EQ(f.ui.saveRequests.size(), c.asksForName ? 1u : 0u);
        EXPECT_EQ(filesIn(f), files);
        EXPECT_EQ(w.FileName, fileName);
        EXPECT_EQ(w.windowTitle(), title);
        EXPECT_EQ(fileLines(w), lines);
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}

// Every way the write can fail (the writer's fault matrix), renamed over or written in
// place (the file has a second name), leaves the old file, the document and its name as
// they were, and the same save then goes through.
TEST(ScrambledSave, AFailedWriteLeavesTheOldFileAndTheDocumentAsTheyWere) {
    for (const bool inPlace : {false, true}) {
        for (const WriteFaultRow& row : writeFaultRows()) {
            if (!row.happens(inPlace) || row.inPlace == WriteFaultRow::InPlace::BackupKept)
                continue;
            SCOPED_TRACE(std::string(row.name) + (inPlace ? ", in place" : ""));
            MainWindowFixture f;
            const QString doc = f.writeFile("doc.txt", kTwo);
            const QString ang = f.writeFile("x.ang", "old");
            if (inPlace)
                std::filesystem::create_hard_link(toPath(ang), f.dir() / "y.ang");
            TMainFm& w = f.start({doc});
            appendLine(w, 0, "Z");
            ASSERT_TRUE(w.IsModified());
            const QString title = w.windowTitle();
            const std::vector<std::string> lines = fileLines(w);
            const QStringList files = filesIn(f);
            {
                ScopedWriteFault fault(row.fault);
                f.ui.answers = {Answer::Yes}; // x.ang is another file: replace it
                saveScrambled(f, ang);
            }
            EXPECT_EQ(
                f.ui.errors,
                QStringList({saveFailure(ang, QString::fromStdString(row.messageFor(inPlace)))}));
            EXPECT_EQ(f.readPath(ang), "old");
            EXPECT_EQ(filesIn(f), files);
            EXPECT_EQ(fileLines(w), lines);
            EXPECT_TRUE(w.IsModified());
            EXPECT_EQ(w.FileName, doc);
            EXPECT_EQ(w.windowTitle(), title);

            f.ui.answers = {Answer::Yes};
            saveScrambled(f, ang);
            const std::string saved =
                scrambled("A\r\na1\r\nZ\r\n") + "\r\n" + scrambled("B\r\n") + "\r\n";
            EXPECT_EQ(f.readPath(ang), saved);
            if (inPlace) {
                EXPECT_EQ(f.readFile("y.ang"), saved);
            }
            EXPECT_FALSE(w.IsModified());
            EXPECT_EQ(w.FileName, ang);
            EXPECT_EQ(f.ui.unexpected, 0);
        }
    }
}

// The bytes after a plain file's Ctrl+Z belong to that plain file: a scrambled save
// leaves the document unmodified and keeps them for the next plain save, and a
// scrambled file opened in its place brings none.
TEST(ScrambledFiles, APlainFilesEndOfTextMarkStaysWithPlainSaves) {
    MainWindowFixture f;
    setOption(f, "PathWord", passwordDigest());
    const std::string withMark = kTwo + "\x1A"
                                        "tail";
    TMainFm& w = f.start({f.writeFile("doc.txt", withMark)});
    saveScrambled(f, f.path("doc.ang"));
    EXPECT_FALSE(w.IsModified());

    f.ui.saveChoices = {f.path("again.txt")};
    w.M_SaveAs->trigger();
    EXPECT_EQ(f.readFile("again.txt"), withMark);

    openScrambled(f, f.path("doc.ang"));
    EXPECT_EQ(entries(w).size(), 2u);
    EXPECT_FALSE(w.IsModified());
    f.ui.saveChoices = {f.path("plain.txt")};
    w.M_SaveAs->trigger();
    EXPECT_EQ(f.readFile("plain.txt"), kTwo);
    EXPECT_EQ(f.ui.unexpected, 0);
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

// A scrambled file another program changed since it was opened or saved is replaced
// only when the user says so; No writes nothing and keeps the changes.
TEST(ScrambledFiles, SavingOverAScrambledFileChangedOnDiskAsks) {
    MainWindowFixture f;
    setOption(f, "PathWord", passwordDigest());
    TMainFm& w = f.start();
    openScrambled(f, writeScrambledX(f));
    appendLine(w, 0, "y");
    const std::string theirs = scrambled("X\r\nother\r\n") + "\r\n";
    f.writeFile("x.ang", theirs);

    f.ui.answers = {Answer::No};
    saveScrambled(f, f.path("x.ang"));
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].buttons, UiServices::Buttons::YesNoDefaultNo);
    EXPECT_EQ(f.readFile("x.ang"), theirs);
    EXPECT_TRUE(w.IsModified());

    // Yes writes it; the file is ours again, so the next save asks nothing.
    f.ui.answers = {Answer::Yes};
    saveScrambled(f, f.path("x.ang"));
    EXPECT_EQ(f.readFile("x.ang"), scrambled("X\r\ny\r\n") + "\r\n");
    EXPECT_FALSE(w.IsModified());
    saveScrambled(f, f.path("x.ang"));
    EXPECT_EQ(f.ui.boxes.size(), 2u);
    EXPECT_EQ(f.ui.unexpected, 0);
}

// An entry whose last line break the user removed gets the line end a plain save would
// give it, so it comes back apart from the next one.
TEST(ScrambledSave, AnEntryWithoutItsLastLineBreakStaysApart) {
    struct Case {
        const char* name;
        int entry;
        std::string file; // the scrambled bytes
    };
    const Case cases[] = {
        {"the first entry", 0, scrambled("A\r\na1\r\n") + "\r\n" + scrambled("B\r\n") + "\r\n"},
        {"the last entry", 1, scrambled("A\r\na1\r\n") + "\r\n" + scrambled("B\r\n") + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        setOption(f, "PathWord", passwordDigest());
        TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
        w.selectEntry(c.entry);
        w.REdit->moveCursor(QTextCursor::End);
        QTest::keyClick(w.REdit, Qt::Key_Backspace);
        ASSERT_FALSE(w.document().entry(static_cast<std::size_t>(c.entry)).Body.ends_with("\n"));
        saveScrambled(f, f.path("x.ang"));
        EXPECT_EQ(f.readFile("x.ang"), c.file);
        EXPECT_FALSE(w.IsModified());

        w.M_New->trigger();
        openScrambled(f, f.path("x.ang"));
        EXPECT_EQ(titles(w), QStringList({"A", "B"}));
        EXPECT_FALSE(w.IsModified());
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}

// What follows a scrambled file's end-of-text byte (0x1A) is kept and written back
// unchanged by the next scrambled save, wherever it goes.
TEST(ScrambledFiles, BytesAfterTheEndOfTextMarkAreKept) {
    const std::string text = scrambled("A\r\na1\r\n") + "\r\n" + scrambled("B\r\n") + "\r\n";
    const std::string tail = "\x1A"
                             "after\r\n\x00\xFF"s;
    for (const char* target : {"x.ang", "other.ang"}) {
        SCOPED_TRACE(target);
        MainWindowFixture f;
        setOption(f, "PathWord", passwordDigest());
        TMainFm& w = f.start();
        openScrambled(f, f.writeFile("x.ang", text + tail));
        EXPECT_EQ(titles(w), QStringList({"A", "B"}));
        EXPECT_FALSE(w.IsModified());
        saveScrambled(f, f.path(target));
        EXPECT_EQ(f.readFile(target), text + tail);
        // Edited, the entries change and the tail stays.
        appendLine(w, 1, "b");
        saveScrambled(f, f.path(target));
        EXPECT_EQ(f.readFile(target),
                  scrambled("A\r\na1\r\n") + "\r\n" + scrambled("B\r\nb\r\n") + "\r\n" + tail);
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}

// A 0x1A inside an entry (it can come from a scrambled file) would end a plain file's
// text there and hide every later entry: a plain save refuses it, names the entry and
// writes nothing. A scrambled save, which changes that byte, writes it.
TEST(PlainSave, RefusesAnEntryThatWouldEndTheText) {
    const QString refused = QStringLiteral(
        "「A」は保存できません。\r\nファイルの終わりを表す制御文字 (Ctrl+Z) が含まれています。");
    enum class How { SaveAs, SaveOverTheScrambledFile, YesAtThePrompt };
    for (const How how : {How::SaveAs, How::SaveOverTheScrambledFile, How::YesAtThePrompt}) {
        SCOPED_TRACE(static_cast<int>(how));
        MainWindowFixture f;
        setOption(f, "PathWord", passwordDigest());
        TMainFm& w = f.start();
        const std::string file =
            scrambled("A\r\nx\x1Ay\r\n") + "\r\n" + scrambled("B\r\n") + "\r\n";
        const QString ang = f.writeFile("x.ang", file);
        openScrambled(f, ang);
        ASSERT_EQ(titles(w), QStringList({"A", "B"}));
        ASSERT_EQ(w.document().entry(0).Body, "A\r\nx\x1Ay\r\n");
        switch (how) {
        case How::SaveAs:
            f.ui.saveChoices = {f.path("plain.txt")};
            w.M_SaveAs->trigger();
            EXPECT_TRUE(f.ui.saveRequests.empty()); // refused before a name is asked for
            break;
        case How::SaveOverTheScrambledFile:
            w.M_Save->trigger();
            break;
        case How::YesAtThePrompt:
            appendLine(w, 1, "b");
            f.ui.answers = {Answer::Yes};
            w.M_New->trigger();
            EXPECT_EQ(titles(w), QStringList({"A", "B"})); // New did not go on
            break;
        }
        EXPECT_EQ(f.ui.messages, QStringList({refused}));
        EXPECT_TRUE(f.ui.boxes.size() <= (how == How::YesAtThePrompt ? 1u : 0u));
        EXPECT_EQ(filesIn(f), QStringList({"Folimar.ini", "x.ang"}));
        EXPECT_EQ(f.readFile("x.ang"), file);
        EXPECT_EQ(w.FileName, ang);
        EXPECT_TRUE(f.ui.errors.isEmpty());

        saveScrambled(f, ang);
        EXPECT_EQ(f.ui.messages.size(), 1);
        openScrambled(f, ang);
        EXPECT_EQ(w.document().entry(0).Body, "A\r\nx\x1Ay\r\n");
    }
}
