// New, open, save, save as and closing through the real main window, every dialog
// answered from a script.
#include "support/MainWindowFixture.h"

#include "files/HistoryList.h"
#include "gui/QtText.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <thread>

namespace {

using Answer = UiServices::Answer;

// Two entries, A with body line a1 and B with no body, each ending in an empty line, all in CRLF.
// Saving writes a document back in exactly this shape, so tests compare the file on disk with this
// string. Opened, it shows the titles A and B and "0 / 2" in panel 1.
const std::string kTwo = "A\r\na1\r\n\r\nB\r\n\r\n";
// kTwo after the line "Z" was typed at the end of entry A.
const std::string kEdited = "A\r\na1\r\nZ\r\n\r\nB\r\n\r\n";
// A one-entry file used as "the other file": once it is opened, titles(w) is {"X"}, which is how
// the tests tell that the command went on and replaced the document.
const std::string kOther = "X\r\n\r\n";
// The exact text of the unsaved-changes prompt. Every prompt test compares boxes[0].text with it,
// so a change to the window's wording must be made here too.
const QString kPrompt = QStringLiteral("ファイルが変更されています。\r\n変更しますか？");
// The text of the warning shown before plain text is written under a lower-case .ang name. It is
// compared whole, line breaks included, in the .ang save tests.
const QString kAngWarning =
    QStringLiteral("拡張子が暗号化ファイルです。\r\n"
                   "このまま保存すると、暗号化されていない普通のテキストとして書き込まれます。\r\n"
                   "このまま保存しますか？");
// The filter handed to both the open and the save dialog: six label and pattern pairs joined by
// '|'. filterIndex counts these pairs from 1, which is why index 4 can be remembered later in the
// dialog test.
const QString kMemoFilter = QStringLiteral(
    "txt (テキスト)|*.txt|log (Logファイル)|*.log|pas (Delphiファイル)|*.pas|"
    "flm (Folimarファイル)|*.flm|ini (INIファイル)|*.ini|all (すべてのファイル)|*.*");
// The reason text expected inside saveFailure(...) when a write fails with ENOSPC under the
// DiskFull guard.
const QString kDiskFull = QStringLiteral("ﾃﾞｨｽｸがいっぱいです");

// Writes fail as on a full disk while the guard lives.
class DiskFull {
public:
    // The constructor installs a fault through FileIo's test hook, and the destructor clears it
    // with nullopt. Without the clear, later writes in the same process would keep failing.
    DiskFull() { FileIo::setWriteFaultForTesting(FileIo::WriteFault{3, ENOSPC}); }
    ~DiskFull() { FileIo::setWriteFaultForTesting(std::nullopt); }
    // Copying is deleted so that exactly one guard clears the fault. A copy's destructor would
    // clear it while the original is still alive.
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;
};

// Types a line at the end of an entry in the browse editor, as the user edits it.
void appendLine(TMainFm& w, int index, const QString& text) {
    // Selecting first loads that entry into the browse editor. End puts the cursor after its body,
    // and the Return ends the typed line. With index 0 and "Z", kTwo becomes kEdited, and
    // IsModified turns true.
    w.selectEntry(index);
    w.REdit->moveCursor(QTextCursor::End);
    typeInto(w.REdit, text);
    QTest::keyClick(w.REdit, Qt::Key_Return);
}

std::filesystem::path iniPath(const MainWindowFixture& f) {
    // The settings file lives in the fixture's own directory, so every test starts from its own
    // copy.
    return f.dir() / "Folimar.ini";
}

bool historyWritten(const MainWindowFixture& f) {
    // Looks only for the section header in the raw file. Tests use it to show that a command did
    // not record any history, since the fixture starts without that section.
    return f.readFile("Folimar.ini").find("[History]") != std::string::npos;
}

QString historySlot(const MainWindowFixture& f, std::size_t slot) {
    // The names are stored in cp932 and converted back for comparison. Slot 0 holds the newest
    // name: opening doc after three leaves doc in slot 0 and three in slot 1.
    return fromCp932(HistoryList(iniPath(f)).read()[slot]);
}

// Stored geometry that differs from the window's, so that any write shows.
void storeGeometry(const MainWindowFixture& f) {
    // Writes 1 to 5 into the five Form keys, values the window never has. A close that stores its
    // geometry then both changes the file and puts w.width() into Width.
    IniFile ini(iniPath(f));
    ini.writeInteger("Form", "Top", 1);
    ini.writeInteger("Form", "Left", 2);
    ini.writeInteger("Form", "Height", 3);
    ini.writeInteger("Form", "Width", 4);
    ini.writeInteger("Form", "SplitWidth", 5);
}

QStringList filesIn(const MainWindowFixture& f) {
    // Hidden files are included so that a temporary file left by a failed save shows up. Sorting
    // by name makes two listings compare equal when nothing changed.
    return QDir(fromPath(f.dir())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

} // namespace

// ---------------------------------------------------------------------------
// What each command leaves on the screen

TEST(FileScreen, NewLeavesAnEmptyUnnamedDocumentInAddMode) {
    MainWindowFixture f;
    // The document is unmodified, so New drops it without a prompt. It leaves FileLines present
    // but empty, and leaves doc.txt on disk as it was.
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    w.selectEntry(1);
    w.M_New->trigger();
    EXPECT_EQ(w.windowTitle(), "Folimar");
    EXPECT_EQ(w.statusText(1), "0 / 0");
    EXPECT_EQ(w.statusText(2), "ﾃﾞｰﾀ追加ﾓｰﾄﾞ");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_TRUE(w.REdit2->isVisible());
    EXPECT_TRUE(w.FileName.isEmpty());
    EXPECT_EQ(w.ListBox1->model()->rowCount(), 0);
    EXPECT_TRUE(w.REdit->toPlainText().isEmpty());
    ASSERT_TRUE(w.document().hasFileLines());
    EXPECT_TRUE(w.document().fileLines()->empty());
    EXPECT_FALSE(w.IsModified());
    EXPECT_FALSE(historyWritten(f));
    EXPECT_TRUE(f.ui.boxes.empty());
    EXPECT_EQ(f.readFile("doc.txt"), kTwo);

    // Without any document there is nothing to ask about; text typed into the add
    // editor stays, and FileLines still does not exist.
    MainWindowFixture g;
    // With no file at start-up FileLines does not exist. New then keeps it absent and does not
    // touch the add editor's text.
    TMainFm& v = g.start();
    typeInto(v.REdit2, "memo");
    v.M_New->trigger();
    EXPECT_TRUE(g.ui.boxes.empty());
    EXPECT_EQ(v.REdit2->toPlainText(), "memo");
    EXPECT_FALSE(v.document().hasFileLines());
    EXPECT_EQ(v.windowTitle(), "Folimar");
}

TEST(FileScreen, OpenShowsTheChosenFileByNameInBrowseModeAndRecordsIt) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    const QString three = f.writeFile("three.txt", "X\r\n\r\nY\r\n\r\nZ\r\nz\r\n\r\n");
    // start() opens doc without recording it, which is why slot 1 is empty after the first open
    // below.
    TMainFm& w = f.start({doc});
    w.selectEntry(1);
    f.ui.openChoices = {three};
    w.M_Open->trigger();
    EXPECT_EQ(w.windowTitle(), "Folimar - three.txt");
    // Panel 1 is the selected index plus one over the entry count. No selection after an open
    // gives "0 / 3", and selectedIndex() is -1.
    EXPECT_EQ(w.statusText(1), "0 / 3");
    EXPECT_EQ(w.statusText(2), "");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    EXPECT_TRUE(w.REdit->isVisible());
    EXPECT_TRUE(w.REdit->toPlainText().isEmpty());
    EXPECT_EQ(w.selectedIndex(), -1);
    EXPECT_EQ(titles(w), QStringList({"X", "Y", "Z"}));
    EXPECT_EQ(w.FileName, three);
    EXPECT_FALSE(w.IsModified());
    EXPECT_EQ(historySlot(f, 0), three);
    EXPECT_EQ(historySlot(f, 1), "");

    // ShowPath puts the whole path into the name-first title.
    w.BarTitleMode = "ShowPath";
    f.ui.openChoices = {doc};
    w.M_Open->trigger();
    EXPECT_EQ(w.windowTitle(), "Folimar - " + doc);
    EXPECT_EQ(historySlot(f, 0), doc);
    EXPECT_EQ(historySlot(f, 1), three);
    EXPECT_TRUE(f.ui.errors.isEmpty());
    EXPECT_EQ(f.ui.unexpected, 0);
}

// Text typed in add mode and not stored yet; the open dialog is cancelled. The document
// stays as it was; a plain open still enters browse mode and rebuilds the history, a
// scrambled open keeps add mode. The typed text waits in the add editor either way.
TEST(FileOpen, ACancelledDialogKeepsTheDocumentAndTheTypedText) {
    // The member pointer to the QAction lets one loop trigger either menu item on the same setup.
    struct Case {
        const char* command;
        QAction* TMainFm::* item;
        TMainFm::Mode modeAfter;
    };
    const Case cases[] = {
        {"open", &TMainFm::M_Open, TMainFm::Mode::Browse},
        {"scrambled open", &TMainFm::M_AngOpen, TMainFm::Mode::Add},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        MainWindowFixture f;
        const QString doc = f.writeFile("doc.txt", kTwo);
        TMainFm& w = f.start({doc});
        // Add mode with text typed but not stored as an entry, so IsModified stays false and no
        // prompt comes.
        w.M_ListNew->trigger();
        typeInto(w.REdit2, "typed");
        // A title rebuilt by either rule would now show the path.
        w.BarTitleMode = "ShowPath";
        // A nullopt choice makes the scripted open dialog return as cancelled.
        f.ui.openChoices = {std::nullopt};
        (w.*c.item)->trigger();
        // The title still shows only the name although ShowPath is now set, so neither rule
        // rebuilt it on a cancel.
        EXPECT_EQ(w.windowTitle(), "Folimar - doc.txt");
        EXPECT_EQ(w.statusText(1), "0 / 2");
        EXPECT_EQ(w.FileName, doc);
        EXPECT_EQ(historySlot(f, 0), doc);
        EXPECT_EQ(w.EditMode, c.modeAfter);
        const bool adding = c.modeAfter == TMainFm::Mode::Add;
        EXPECT_EQ(w.REdit2->isVisible(), adding);
        EXPECT_EQ(w.REdit->isVisible(), !adding);
        EXPECT_TRUE(f.ui.boxes.empty());
        EXPECT_TRUE(f.ui.messages.isEmpty());
        EXPECT_TRUE(f.ui.inputRequests.empty());
        EXPECT_EQ(f.ui.unexpected, 0);
        // Browse mode hides the add editor, so the test returns to add mode to see that the typed
        // text survived.
        if (!adding)
            w.M_ListNew->trigger();
        EXPECT_EQ(w.REdit2->toPlainText(), "typed");
    }
}

TEST(FileScreen, ReloadShowsThePathFirstAndKeepsTheMode) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    TMainFm& w = f.start({doc});
    // The file is rewritten behind the window's back. ReloadFile must then show three entries read
    // from disk, not the two held in memory.
    f.writeFile("doc.txt", "X\r\n\r\nY\r\n\r\nZ\r\n\r\n");
    w.M_ListNew->trigger();
    // Reload keeps add mode and writes no history. With the default title mode the path comes
    // first; HidePath below shows the name only.
    w.ReloadFile();
    EXPECT_EQ(w.windowTitle(), "Folimar - " + doc);
    EXPECT_EQ(w.statusText(1), "0 / 3");
    EXPECT_EQ(titles(w), QStringList({"X", "Y", "Z"}));
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_TRUE(w.REdit2->isVisible());
    EXPECT_FALSE(historyWritten(f));

    w.BarTitleMode = "HidePath";
    w.ReloadFile();
    EXPECT_EQ(w.windowTitle(), "Folimar - doc.txt");
    EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(FileScreen, SaveWritesAndChangesNothingOnScreen) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    // Entry 0 stays selected after the edit. That gives "1 / 2" in panel 1, and the save must keep
    // that selection and both panels as they were.
    appendLine(w, 0, "Z");
    ASSERT_TRUE(w.IsModified());
    const QString title = w.windowTitle();
    const QString panel1 = w.statusText(1);
    const QString panel2 = w.statusText(2);
    w.M_Save->trigger();
    EXPECT_EQ(f.readFile("doc.txt"), kEdited);
    EXPECT_FALSE(w.IsModified());
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.statusText(1), panel1);
    EXPECT_EQ(w.statusText(2), panel2);
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    EXPECT_EQ(w.selectedIndex(), 0);
    EXPECT_FALSE(historyWritten(f));

    // Add mode stays add mode, and the typed text stays unstored.
    w.M_ListNew->trigger();
    typeInto(w.REdit2, "N");
    w.M_Save->trigger();
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_EQ(w.REdit2->toPlainText(), "N");
    EXPECT_EQ(f.readFile("doc.txt"), kEdited);
    EXPECT_TRUE(f.ui.boxes.empty());
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(FileScreen, SaveAsShowsTheNewPathFirstAndKeepsTheRest) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    TMainFm& w = f.start({doc});
    appendLine(w, 0, "Z");
    const QString copy = f.path("copy.txt");
    f.ui.saveChoices = {copy};
    // Save as writes the edited text to copy.txt only; doc.txt keeps kTwo. The document is
    // renamed, and panel 1 still shows entry 0 selected out of 2.
    w.M_SaveAs->trigger();
    EXPECT_EQ(f.readFile("copy.txt"), kEdited);
    EXPECT_EQ(f.readFile("doc.txt"), kTwo);
    EXPECT_EQ(w.FileName, copy);
    EXPECT_EQ(w.windowTitle(), "Folimar - " + copy);
    EXPECT_EQ(w.statusText(1), "1 / 2");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    EXPECT_FALSE(w.IsModified());
    EXPECT_FALSE(historyWritten(f));

    // The new path enters the history at the next opening of the file menu.
    w.M_FileClick();
    EXPECT_EQ(historySlot(f, 0), copy);

    // A cancelled dialog changes nothing.
    appendLine(w, 1, "b");
    f.ui.saveChoices = {std::nullopt};
    w.M_SaveAs->trigger();
    EXPECT_EQ(w.FileName, copy);
    EXPECT_EQ(f.readFile("copy.txt"), kEdited);
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(f.ui.unexpected, 0);
}

// ---------------------------------------------------------------------------
// The unsaved-changes prompt

namespace {

// The four commands that would drop the current document and so must ask first.
enum class Command { New, Open, HistoryItem, Close };
// Each value is one path through the prompt. The Yes values differ in what happens during the save
// that the Yes starts.
enum class Reply {
    YesSaved,           // saved to the document's file
    YesSavedAs,         // unnamed document, saved through the save dialog
    YesDialogCancelled, // unnamed document, save dialog cancelled
    YesWarningDeclined, // ".ang" document, the warning answered No
    YesSaveFailed,      // the disk is full
    No,
    Cancel,
    Closed, // the box closed without a button
};

const char* name(Command c) {
    switch (c) {
    case Command::New:
        return "new";
    case Command::Open:
        return "open";
    case Command::HistoryItem:
        return "history item";
    case Command::Close:
        return "close";
    }
    return "";
}

const char* name(Reply r) {
    switch (r) {
    case Reply::YesSaved:
        return "Yes, saved";
    case Reply::YesSavedAs:
        return "Yes, saved as";
    case Reply::YesDialogCancelled:
        return "Yes, save dialog cancelled";
    case Reply::YesWarningDeclined:
        return "Yes, .ang warning declined";
    case Reply::YesSaveFailed:
        return "Yes, save failed";
    case Reply::No:
        return "No";
    case Reply::Cancel:
        return "Cancel";
    case Reply::Closed:
        return "closed";
    }
    return "";
}

// These two replies start without a file, so a Yes has to pass through the save dialog, and the
// setup builds an unnamed, modified document.
bool unnamed(Reply r) {
    return r == Reply::YesSavedAs || r == Reply::YesDialogCancelled;
}

} // namespace

TEST(FilePrompt, EveryDiscardingCommandAsksAndFollowsTheAnswer) {
    // 4 commands by 8 replies gives 32 cases. Each gets a fresh fixture, so no state carries from
    // one to the next.
    const Command commands[] = {Command::New, Command::Open, Command::HistoryItem, Command::Close};
    const Reply replies[] = {Reply::YesSaved,
                             Reply::YesSavedAs,
                             Reply::YesDialogCancelled,
                             Reply::YesWarningDeclined,
                             Reply::YesSaveFailed,
                             Reply::No,
                             Reply::Cancel,
                             Reply::Closed};
    for (const Command command : commands) {
        for (const Reply reply : replies) {
            SCOPED_TRACE(std::string(name(command)) + " / " + name(reply));
            MainWindowFixture f;
            const QString other = f.writeFile("other.txt", kOther);
            // Seeding File0 with other's path, in cp932 as the history stores it, gives the
            // history menu an item that opens the other file.
            IniFile(iniPath(f)).writeString("History", "File0", toCp932(other));

            // A modified document: an edited file, or an unnamed one with an edited entry.
            const QString docName = reply == Reply::YesWarningDeclined ? "doc.ang" : "doc.txt";
            QString doc;
            if (unnamed(reply)) {
                // The unnamed document: "N" stored as entry 0 through M_ListAdd, then the line "n"
                // added to it. Saved, this gives "N\r\nn\r\n\r\n", as checked for new.txt below.
                f.start();
                typeInto(f.window().REdit2, "N");
                f.window().M_ListAdd->trigger();
                appendLine(f.window(), 0, "n");
            } else {
                doc = f.writeFile(docName, kTwo);
                f.start({doc});
                appendLine(f.window(), 0, "Z");
            }
            TMainFm& w = f.window();
            ASSERT_TRUE(w.IsModified());

            int historyItem = -1;
            if (command == Command::HistoryItem) {
                // Opening the file menu fills HistMenus. The loop scans all 10 items for the
                // visible one showing other, and the last match wins.
                w.M_FileClick();
                for (int i = 0; i < 10; ++i)
                    if (w.HistMenus[static_cast<std::size_t>(i)]->isVisible() &&
                        w.HistMenus[static_cast<std::size_t>(i)]->text() == other)
                        historyItem = i;
                ASSERT_GE(historyItem, 0);
            }
            // The odd geometry is stored before the snapshot, so only a close that writes settings
            // changes iniBefore.
            storeGeometry(f);
            const std::string iniBefore = f.readFile("Folimar.ini");
            const std::string textBefore = w.document().writtenText();
            const QString titleBefore = w.windowTitle();
            const QString panelBefore = w.statusText(1);
            const QString fileBefore = w.FileName;
            const TMainFm::Mode modeBefore = w.EditMode;
            const QStringList filesBefore = filesIn(f);

            // Scripted answers are used in order. The declined-warning case needs two: Yes to the
            // prompt, then No to the .ang warning. The unnamed cases also queue the save dialog's
            // choice.
            switch (reply) {
            case Reply::YesSaved:
            case Reply::YesSaveFailed:
                f.ui.answers = {Answer::Yes};
                break;
            case Reply::YesSavedAs:
                f.ui.answers = {Answer::Yes};
                f.ui.saveChoices = {f.path("new.txt")};
                break;
            case Reply::YesDialogCancelled:
                f.ui.answers = {Answer::Yes};
                f.ui.saveChoices = {std::nullopt};
                break;
            case Reply::YesWarningDeclined:
                f.ui.answers = {Answer::Yes, Answer::No};
                break;
            case Reply::No:
                f.ui.answers = {Answer::No};
                break;
            case Reply::Cancel:
                f.ui.answers = {Answer::Cancel};
                break;
            case Reply::Closed:
                f.ui.answers = {Answer::Closed};
                break;
            }
            {
                // The guard is engaged only for the failing save. Its scope ends right after the
                // command, so the checks below run with writes working again.
                std::optional<DiskFull> full;
                if (reply == Reply::YesSaveFailed)
                    full.emplace();
                switch (command) {
                case Command::New:
                    w.M_New->trigger();
                    break;
                case Command::Open:
                    f.ui.openChoices = {other};
                    w.M_Open->trigger();
                    break;
                case Command::HistoryItem:
                    w.HistMenus[static_cast<std::size_t>(historyItem)]->trigger();
                    break;
                case Command::Close:
                    w.close();
                    break;
                }
            }

            // In all 32 cases the first box is the prompt. Empty answers and saveChoices show that
            // every scripted reply was used, with no dialog too many or too few.
            ASSERT_FALSE(f.ui.boxes.empty());
            EXPECT_EQ(f.ui.boxes[0].text, kPrompt);
            EXPECT_EQ(f.ui.boxes[0].type, UiServices::MessageType::Information);
            EXPECT_EQ(f.ui.boxes[0].buttons, UiServices::Buttons::YesNoCancel);
            EXPECT_EQ(f.ui.unexpected, 0);
            EXPECT_TRUE(f.ui.answers.empty());
            EXPECT_TRUE(f.ui.saveChoices.empty());

            // What reached the disk.
            if (!doc.isEmpty()) {
                // doc changes only on a completed save. The failed write and the declined warning
                // both leave kTwo.
                EXPECT_EQ(f.readPath(doc), reply == Reply::YesSaved ? kEdited : kTwo);
            }
            if (reply == Reply::YesSavedAs) {
                EXPECT_EQ(f.readFile("new.txt"), "N\r\nn\r\n\r\n");
            }
            if (reply == Reply::YesDialogCancelled || reply == Reply::YesSaveFailed) {
                // No file was created: no new.txt, no temporary file, nothing else in the folder.
                EXPECT_EQ(filesIn(f), filesBefore);
            }
            // Only the failed save reports an error, and it names the file it tried to write, doc
            // here, since failing cases always have one.
            EXPECT_EQ(
                f.ui.errors,
                reply == Reply::YesSaveFailed
                    ? QStringList({saveFailure(doc.isEmpty() ? f.path("new.txt") : doc, kDiskFull)})
                    : QStringList());

            // The command continues only after a save that completed or after No. Dialog cancel,
            // declined warning, failed save, Cancel and a closed box all stop it.
            const bool goesOn =
                reply == Reply::YesSaved || reply == Reply::YesSavedAs || reply == Reply::No;
            if (!goesOn) {
                // Nothing discarded, nothing changed, nothing written to the settings.
                EXPECT_EQ(w.document().writtenText(), textBefore);
                EXPECT_TRUE(w.IsModified());
                EXPECT_EQ(w.FileName, fileBefore);
                EXPECT_EQ(w.windowTitle(), titleBefore);
                EXPECT_EQ(w.statusText(1), panelBefore);
                EXPECT_EQ(w.EditMode, modeBefore);
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(f.readFile("Folimar.ini"), iniBefore);
                // A stopped command is fully checked above, so the per-command checks that follow
                // are skipped.
                continue;
            }
            switch (command) {
            case Command::New:
                EXPECT_TRUE(w.FileName.isEmpty());
                EXPECT_EQ(w.ListBox1->model()->rowCount(), 0);
                EXPECT_EQ(w.windowTitle(), "Folimar");
                EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
                EXPECT_FALSE(w.IsModified());
                break;
            case Command::Open:
            case Command::HistoryItem:
                EXPECT_EQ(w.FileName, other);
                EXPECT_EQ(titles(w), QStringList({"X"}));
                EXPECT_FALSE(w.IsModified());
                break;
            case Command::Close:
                EXPECT_FALSE(w.isVisible());
                // A completed close stores the geometry, so Width now holds the window's width
                // instead of the stored 4.
                EXPECT_EQ(IniFile(iniPath(f)).readInteger("Form", "Width", -1), w.width());
                EXPECT_NE(f.readFile("Folimar.ini"), iniBefore);
                break;
            }
        }
    }
}

// With nothing changed, open, new and close all go through without any box at all.
TEST(FilePrompt, NoPromptWithoutChanges) {
    MainWindowFixture f;
    const QString other = f.writeFile("other.txt", kOther);
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    f.ui.openChoices = {other};
    w.M_Open->trigger();
    EXPECT_EQ(w.FileName, other);
    w.M_New->trigger();
    EXPECT_TRUE(w.FileName.isEmpty());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(f.ui.boxes.empty());
    EXPECT_EQ(f.ui.unexpected, 0);
}

// Text typed in add mode and not stored is unsaved work for every command that would
// discard the document: the prompt asks, Yes stores it and saves, Cancel keeps it all,
// No goes on as the command does without it.
TEST(FilePrompt, TypedButUnstoredTextIsUnsavedWork) {
    const Command commands[] = {Command::New, Command::Open, Command::HistoryItem, Command::Close};
    const Answer answers[] = {Answer::Yes, Answer::No, Answer::Cancel, Answer::Closed};
    for (const Command command : commands) {
        for (const Answer answer : answers) {
            // Answers have no name() overload, so the trace shows their numeric value.
            SCOPED_TRACE(std::string(name(command)) + " / " +
                         std::to_string(static_cast<int>(answer)));
            MainWindowFixture f;
            const QString other = f.writeFile("other.txt", kOther);
            IniFile(iniPath(f)).writeString("History", "File0", toCp932(other));
            const QString doc = f.writeFile("doc.txt", kTwo);
            TMainFm& w = f.start({doc});
            // Opening the file menu records doc in slot 0 and moves other down, so HistMenus[1]
            // below is the item for other.
            w.M_FileClick();
            w.M_ListNew->trigger();
            typeInto(w.REdit2, "N");
            QTest::keyClick(w.REdit2, Qt::Key_Return);
            typeInto(w.REdit2, "n");
            // IsModified is false here, yet the prompt must still come: unstored typed text counts
            // as unsaved work on its own.
            ASSERT_FALSE(w.IsModified());

            f.ui.answers = {answer};
            switch (command) {
            case Command::New:
                w.M_New->trigger();
                break;
            case Command::Open:
                f.ui.openChoices = {other};
                w.M_Open->trigger();
                break;
            case Command::HistoryItem:
                w.HistMenus[1]->trigger();
                break;
            case Command::Close:
                w.close();
                break;
            }
            ASSERT_EQ(f.ui.boxes.size(), 1u);
            EXPECT_EQ(f.ui.boxes[0].text, kPrompt);
            EXPECT_EQ(f.ui.unexpected, 0);
            // Yes stores the typed lines as a new entry and saves, appending "N\r\nn\r\n\r\n"
            // after kTwo. No leaves the file as it was.
            EXPECT_EQ(f.readFile("doc.txt"),
                      answer == Answer::Yes ? kTwo + "N\r\nn\r\n\r\n" : kTwo);

            if (answer == Answer::Cancel || answer == Answer::Closed) {
                EXPECT_EQ(w.FileName, doc);
                EXPECT_EQ(titles(w), QStringList({"A", "B"}));
                EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
                // The editor's plain text separates lines with '\n', not CRLF.
                EXPECT_EQ(w.REdit2->toPlainText(), "N\nn");
                EXPECT_TRUE(w.isVisible());
                continue;
            }
            // The command went on; the typed text was stored (Yes) or stays where the
            // command leaves the add editor's text (No).
            const bool kept =
                answer == Answer::No && (command == Command::New || command == Command::Open);
            if (command != Command::Close) {
                EXPECT_EQ(w.REdit2->toPlainText(), kept ? "N\nn" : "");
            }
            switch (command) {
            case Command::New:
                EXPECT_TRUE(w.FileName.isEmpty());
                EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
                break;
            case Command::Open:
            case Command::HistoryItem:
                EXPECT_EQ(w.FileName, other);
                EXPECT_EQ(titles(w), QStringList({"X"}));
                EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
                break;
            case Command::Close:
                EXPECT_FALSE(w.isVisible());
                break;
            }
        }
    }

    // An empty add editor is nothing to ask about.
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    w.M_ListNew->trigger();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(FileClose, ARefusedGeometryWriteIsReportedAndTheWindowClosesAnyway) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    {
        // Close stores the geometry in the settings file, and here that write fails. The error
        // names the settings file, and the window still closes without any prompt.
        DiskFull full;
        w.close();
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.ui.errors,
              QStringList({fromPath(iniPath(f)) + QStringLiteral(" に書き込めません")}));
    EXPECT_TRUE(f.ui.boxes.empty());
}

// ---------------------------------------------------------------------------
// Saving

TEST(FileSave, OnlyALowerCaseAngExtensionWarns) {
    struct Case {
        const char* name;
        bool warns;
    };
    // Only the exact lower-case suffix warns. "memo.ang/a" is a file named a inside a folder named
    // memo.ang, so the folder's name must not count.
    const Case cases[] = {{"a.ang", true}, {"a.ANG", false}, {"memo.ang/a", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        // The folder has to exist before writeFile can create "memo.ang/a".
        QDir(fromPath(f.dir())).mkdir("memo.ang");
        const QString doc = f.writeFile(c.name, kTwo);
        TMainFm& w = f.start({doc});
        appendLine(w, 0, "Z");
        if (c.warns) {
            // A copy of the held lines, to show that a declined warning changes nothing in memory
            // either.
            const FileLines before = *w.document().fileLines();
            f.ui.answers = {Answer::No};
            w.M_Save->trigger();
            ASSERT_EQ(f.ui.boxes.size(), 1u);
            EXPECT_EQ(f.ui.boxes[0].text, kAngWarning);
            EXPECT_EQ(f.ui.boxes[0].type, UiServices::MessageType::Warning);
            // No is the default: plain text under the scrambled extension only on a Yes.
            EXPECT_EQ(f.ui.boxes[0].buttons, UiServices::Buttons::YesNoDefaultNo);
            EXPECT_EQ(f.readPath(doc), kTwo);
            EXPECT_EQ(*w.document().fileLines(), before);
            EXPECT_TRUE(w.IsModified());
            // Closing the box is no Yes either.
            f.ui.answers = {Answer::Closed};
            w.M_Save->trigger();
            EXPECT_EQ(f.readPath(doc), kTwo);
            EXPECT_TRUE(w.IsModified());
            // Yes writes the plain memo text.
            f.ui.answers = {Answer::Yes};
            w.M_Save->trigger();
            EXPECT_EQ(f.readPath(doc), kEdited);
            EXPECT_FALSE(w.IsModified());
            // Three saves, three warnings. The warning is asked again on each save and is not
            // remembered after a No.
            EXPECT_EQ(f.ui.boxes.size(), 3u);
        } else {
            w.M_Save->trigger();
            EXPECT_TRUE(f.ui.boxes.empty());
            EXPECT_EQ(f.readPath(doc), kEdited);
        }
        EXPECT_EQ(f.ui.unexpected, 0);
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}

TEST(FileSave, SaveAsToAnAngPathDeclinedNamesThatPathAndWritesNothing) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    appendLine(w, 0, "Z");
    const QString target = f.path("new.ang");
    f.ui.saveChoices = {target};
    f.ui.answers = {Answer::No};
    // Declining the warning still leaves the new name and title in place, but nothing is written:
    // the new file does not exist and the document stays modified.
    w.M_SaveAs->trigger();
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, kAngWarning);
    EXPECT_FALSE(exists(target));
    EXPECT_EQ(w.FileName, target);
    EXPECT_EQ(w.windowTitle(), "Folimar - " + target);
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(f.readFile("doc.txt"), kTwo);
}

TEST(FileSave, ADocumentWithoutEntriesIsAZeroByteFile) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    TMainFm& w = f.start({doc});
    f.ui.answers = {Answer::Yes, Answer::Yes};
    // Each delete asks for a confirmation, answered by one of the two queued Yes replies. Both
    // deletes remove index 0, since B moves up after A is gone.
    for (int i = 0; i < 2; ++i) {
        w.selectEntry(0);
        w.M_ListDel->trigger();
    }
    ASSERT_EQ(w.ListBox1->model()->rowCount(), 0);
    w.M_Save->trigger();
    // A document with no entries still writes its file, as zero bytes, and its held lines become
    // empty.
    EXPECT_TRUE(exists(doc));
    EXPECT_EQ(f.readPath(doc), "");
    EXPECT_TRUE(w.document().fileLines()->empty());
    EXPECT_FALSE(w.IsModified());

    // A new document saved through the dialog, too.
    w.M_New->trigger();
    const QString empty = f.path("empty.txt");
    f.ui.saveChoices = {empty};
    w.M_Save->trigger();
    EXPECT_TRUE(exists(empty));
    EXPECT_EQ(f.readPath(empty), "");
    EXPECT_EQ(w.FileName, empty);
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(FileSave, SaveEditAndSaveAgainWritesEachStateExactly) {
    MainWindowFixture f;
    // Not in the written form: two empty lines between, none after the last entry.
    const QString doc = f.writeFile("doc.txt", "A\r\na1\r\n\r\n\r\nB");
    TMainFm& w = f.start({doc});
    ASSERT_TRUE(w.IsModified());
    w.M_Save->trigger();
    EXPECT_EQ(f.readPath(doc), "A\r\na1\r\n\r\nB\r\n\r\n");
    EXPECT_FALSE(w.IsModified());

    appendLine(w, 1, "b");
    EXPECT_TRUE(w.IsModified());
    w.M_Save->trigger();
    EXPECT_EQ(f.readPath(doc), "A\r\na1\r\n\r\nB\r\nb\r\n\r\n");

    // An entry stored after a save joins the saved ones.
    w.M_ListNew->trigger();
    typeInto(w.REdit2, "C");
    w.M_ListAdd->trigger();
    EXPECT_EQ(titles(w), QStringList({"A", "B", "C"}));
    w.M_Save->trigger();
    EXPECT_EQ(f.readPath(doc), "A\r\na1\r\n\r\nB\r\nb\r\n\r\nC\r\n\r\n");
    EXPECT_FALSE(w.IsModified());
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(FileSave, AFailedSaveKeepsTheOldFileAndTheChanges) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    TMainFm& w = f.start({doc});
    appendLine(w, 0, "Z");
    const QString title = w.windowTitle();
    {
        DiskFull full;
        w.M_Save->trigger();
    }
    EXPECT_EQ(f.ui.errors, QStringList({saveFailure(doc, kDiskFull)}));
    EXPECT_EQ(f.readPath(doc), kTwo);
    // Only doc.txt remains, so the failed write left no temporary file beside it.
    EXPECT_EQ(filesIn(f), QStringList({"doc.txt"})); // no temporary file left behind
    EXPECT_TRUE(w.IsModified());
    // The lines held as on disk stay the old ones, so the change check and the prompt still see
    // unsaved work.
    EXPECT_EQ(w.document().fileLines()->text(), kTwo);
    EXPECT_EQ(w.windowTitle(), title);

    // The changes are still unsaved work.
    f.ui.answers = {Answer::Cancel};
    w.close();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, kPrompt);
    f.ui.answers = {Answer::Yes};
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.readPath(doc), kEdited);
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(FileSave, AFailedSaveAsStillNamesTheNewPath) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    appendLine(w, 0, "Z");
    const QString copy = f.path("copy.txt");
    f.ui.saveChoices = {copy};
    {
        DiskFull full;
        w.M_SaveAs->trigger();
    }
    // The failure names the new path. That path is kept as the document's name and title even
    // though copy.txt was never created.
    EXPECT_EQ(f.ui.errors, QStringList({saveFailure(copy, kDiskFull)}));
    EXPECT_FALSE(exists(copy));
    EXPECT_EQ(w.FileName, copy);
    EXPECT_EQ(w.windowTitle(), "Folimar - " + copy);
    EXPECT_TRUE(w.IsModified());
}

// Save as and the scrambled save never replace another file without asking; No (the
// default) shows the dialog again. The document's own file, under any of its names,
// is not another file.
TEST(FileSave, ReplacingAnotherFileIsAskedAndNoChoosesAgain) {
    using Save = void (*)(TMainFm&);
    struct Case {
        const char* what;
        Save save;
        const char* chosen;              // the name chosen first
        std::vector<Answer> answers;     // to the question, in turn
        std::optional<const char*> then; // the name chosen after a No (nullopt: cancel)
        const char* named;               // the document's name afterwards ("": unchanged)
        const char* written;             // the file written ("": none)
    };
    // Lambdas without captures convert to the plain function pointer type Save.
    const Save saveAs = [](TMainFm& w) { w.M_SaveAs->trigger(); };
    const Save saveScrambled = [](TMainFm& w) { w.M_AngSave->trigger(); };
    const Case cases[] = {
        {"save as, Yes",
         saveAs,
         "other.txt",
         {Answer::Yes},
         std::nullopt,
         "other.txt",
         "other.txt"},
        {"save as, No, then a new name",
         saveAs,
         "other.txt",
         {Answer::No},
         "new.txt",
         "new.txt",
         "new.txt"},
        {"save as, No, then cancelled", saveAs, "other.txt", {Answer::No}, std::nullopt, "", ""},
        {"save as, the box closed", saveAs, "other.txt", {Answer::Closed}, std::nullopt, "", ""},
        {"save as, the document's own file",
         saveAs,
         "doc.txt",
         {},
         std::nullopt,
         "doc.txt",
         "doc.txt"},
        {"save as, the document's own file by another name",
         saveAs,
         "link.txt",
         {},
         std::nullopt,
         "link.txt",
         "doc.txt"},
        {"save as, a new name", saveAs, "new.txt", {}, std::nullopt, "new.txt", "new.txt"},
        {"scrambled, Yes",
         saveScrambled,
         "other.txt",
         {Answer::Yes},
         std::nullopt,
         "other.txt",
         "other.txt"},
        {"scrambled, No, then cancelled",
         saveScrambled,
         "other.txt",
         {Answer::No},
         std::nullopt,
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowFixture f;
        const QString doc = f.writeFile("doc.txt", kTwo);
        const QString other = f.writeFile("other.txt", kOther);
        // link.txt is a symlink to doc.txt, so choosing it selects the document's own file under
        // another name. No question is asked, and the write lands in doc.txt.
        std::filesystem::create_symlink(toPath(doc), f.dir() / "link.txt");
        TMainFm& w = f.start({doc});
        appendLine(w, 0, "Z");
        const QString chosen = f.path(c.chosen);
        f.ui.saveChoices = {chosen};
        // Any answer other than Yes, a closed box included, reopens the dialog. Its second choice
        // comes from then, and nullopt cancels it.
        const bool chooseAgain = !c.answers.empty() && c.answers[0] != Answer::Yes;
        if (chooseAgain)
            f.ui.saveChoices.push_back(c.then ? std::optional(f.path(*c.then)) : std::nullopt);
        f.ui.answers.assign(c.answers.begin(), c.answers.end());
        c.save(w);

        // One replace question per scripted answer, and each names the first chosen path. A second
        // choice of new.txt does not exist, so it asks nothing more.
        ASSERT_EQ(f.ui.boxes.size(), c.answers.size());
        for (const auto& box : f.ui.boxes) {
            EXPECT_EQ(box.text, chosen + QStringLiteral("は既に存在します。\r\n上書きしますか？"));
            EXPECT_EQ(box.type, UiServices::MessageType::Warning);
            EXPECT_EQ(box.buttons, UiServices::Buttons::YesNoDefaultNo);
        }
        EXPECT_TRUE(f.ui.saveChoices.empty());
        EXPECT_EQ(f.ui.saveRequests.size(), chooseAgain ? 2u : 1u);
        // other.txt keeps its contents unless it is the very file written.
        if (std::string_view(c.written) != "other.txt") {
            EXPECT_EQ(f.readPath(other), kOther);
        }
        // When something was written, the written file holds the edit and the document takes the
        // named path. Otherwise doc, its name and its changes all stay as they were.
        if (*c.written) {
            EXPECT_NE(f.readFile(c.written), kTwo);
            EXPECT_EQ(w.FileName, f.path(c.named));
            EXPECT_FALSE(w.IsModified());
        } else {
            EXPECT_EQ(f.readPath(doc), kTwo);
            EXPECT_EQ(w.FileName, doc);
            EXPECT_TRUE(w.IsModified());
        }
        EXPECT_EQ(f.ui.unexpected, 0);
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}

// A file whose own mode lets nobody write it is refused whoever runs the program, root
// included, with the file's name and the reason.
TEST(FileSave, AReadOnlyFileIsRefusedToEveryone) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    // Only the owner-read bit remains. The save must fail with the access reason whoever runs the
    // test, root included.
    std::filesystem::permissions(toPath(doc), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    TMainFm& w = f.start({doc});
    appendLine(w, 0, "Z");
    w.M_Save->trigger();
    EXPECT_EQ(f.ui.errors,
              QStringList({saveFailure(doc, QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました"))}));
    EXPECT_EQ(f.readPath(doc), kTwo);
    EXPECT_TRUE(w.IsModified());
}

// ---------------------------------------------------------------------------
// A file changed on disk since it was read or written

namespace {

QString changedQuestion(const QString& path) {
    // The expected text: the path followed by the changed-on-disk question, joined with CRLF.
    return path + QStringLiteral("\r\nこのファイルは読み込み後または前回の保存後にほかで"
                                 "変更されています。\r\n上書きしますか？");
}

namespace fs = std::filesystem;

// What another program did to the file. Each way changes one thing the stamp holds.
void rewriteLonger(const fs::path& p) {
    // Appends an entry and puts the old time back, so only the size differs from what was read.
    const auto time = fs::last_write_time(p);
    std::ofstream(p, std::ios::binary | std::ios::app) << "C\r\n\r\n";
    fs::last_write_time(p, time);
}
void rewriteSameSize(const fs::path& p) {
    // The new contents are as long as kTwo, and the time moves by one second, so only the time
    // differs.
    const auto time = fs::last_write_time(p);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << "Q\r\nq1\r\n\r\nB\r\n\r\n";
    fs::last_write_time(p, time + std::chrono::seconds(1));
}
// cp -p, touch -r, rsync --inplace -t: the same file, its size and time as they were.
void rewriteInPlaceKeepingSizeAndTime(const fs::path& p) {
    const auto time = fs::last_write_time(p);
    // The pause puts the rewrite measurably after the read. Opening in|out writes "Q" over the
    // first byte without truncating, so the size stays, and the time is then put back.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(p, std::ios::binary | std::ios::in | std::ios::out) << "Q";
    fs::last_write_time(p, time);
}
void replaceByAnotherFile(const fs::path& p) {
    // A new file with the same size and copied time is renamed over p. Only the identity of the
    // file on disk is different.
    const fs::path other = p.parent_path() / "other.new";
    std::ofstream(other, std::ios::binary) << "Q\r\nq1\r\n\r\nB\r\n\r\n";
    fs::last_write_time(other, fs::last_write_time(p));
    fs::rename(other, p);
}

} // namespace

TEST(FileChangedOnDisk, ASaveOverItAsksAndNoKeepsTheirFileAndOurChanges) {
    struct Case {
        const char* what;
        void (*change)(const fs::path&);
    };
    // Each case changes one thing the window recorded when it read the file, and each alone must
    // trigger the question.
    const Case cases[] = {
        {"longer, same time", rewriteLonger},
        {"same size, other time", rewriteSameSize},
        {"another file, same size and time", replaceByAnotherFile},
        {"the same file rewritten, its size and time put back", rewriteInPlaceKeepingSizeAndTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowFixture f;
        const QString doc = f.writeFile("doc.txt", kTwo);
        TMainFm& w = f.start({doc});
        appendLine(w, 0, "Z");
        c.change(toPath(doc));
        // Kept to show that a No leaves the other program's contents exactly as they were.
        const std::string theirs = f.readPath(doc);

        f.ui.answers = {Answer::No};
        w.M_Save->trigger();
        ASSERT_EQ(f.ui.boxes.size(), 1u);
        EXPECT_EQ(f.ui.boxes[0].text, changedQuestion(doc));
        EXPECT_EQ(f.ui.boxes[0].type, UiServices::MessageType::Warning);
        EXPECT_EQ(f.ui.boxes[0].buttons, UiServices::Buttons::YesNoDefaultNo);
        EXPECT_EQ(f.readPath(doc), theirs);
        EXPECT_TRUE(w.IsModified());

        // Declined through the unsaved-changes prompt, it keeps the window open.
        f.ui.answers = {Answer::Yes, Answer::No};
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(f.readPath(doc), theirs);

        // Yes writes; the file is then ours again and the next save asks nothing.
        f.ui.answers = {Answer::Yes};
        w.M_Save->trigger();
        EXPECT_EQ(f.readPath(doc), kEdited);
        EXPECT_FALSE(w.IsModified());
        appendLine(w, 1, "b");
        w.M_Save->trigger();
        EXPECT_EQ(f.readPath(doc), "A\r\na1\r\nZ\r\n\r\nB\r\nb\r\n\r\n");
        // Four boxes: the first question, the prompt with its question, and the question answered
        // Yes. The last save, after our own write, asked nothing.
        EXPECT_EQ(f.ui.boxes.size(), 4u);
        EXPECT_EQ(f.ui.unexpected, 0);
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}

TEST(FileChangedOnDisk, OnlyTheFileLastReadOrWrittenIsCompared) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    TMainFm& w = f.start({doc});
    appendLine(w, 0, "Z");

    // A file that has gone since is simply created again.
    fs::remove(toPath(doc));
    w.M_Save->trigger();
    EXPECT_EQ(f.readPath(doc), kEdited);

    // Save as to another name asks only whether to replace that file, whatever became
    // of the one read ...
    const QString copy = f.writeFile("copy.txt", kOther);
    // doc is changed, but save as to copy compares nothing with doc. It asks only the replace
    // question for copy.
    rewriteLonger(toPath(doc));
    f.ui.saveChoices = {copy};
    f.ui.answers = {Answer::Yes};
    w.M_SaveAs->trigger();
    EXPECT_EQ(f.readPath(copy), kEdited);
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, copy + QStringLiteral("は既に存在します。\r\n上書きしますか？"));
    // ... and from then on the new file is the one compared; being the document's own,
    // it is not asked about as another file.
    rewriteLonger(toPath(copy));
    appendLine(w, 1, "b");
    f.ui.saveChoices = {copy};
    f.ui.answers = {Answer::No};
    w.M_SaveAs->trigger();
    ASSERT_EQ(f.ui.boxes.size(), 2u);
    EXPECT_EQ(f.ui.boxes[1].text, changedQuestion(copy));
    EXPECT_EQ(f.readPath(copy), kEdited + "C\r\n\r\n");

    // What is read is the new baseline.
    f.ui.answers = {Answer::No};
    f.ui.openChoices = {doc};
    w.M_Open->trigger();
    appendLine(w, 0, "Z");
    w.M_Save->trigger();
    EXPECT_EQ(f.ui.boxes.size(), 3u); // the unsaved-changes prompt only

    // New forgets the file: nothing is compared with it any more; it is another file
    // of that name now, replaced on a Yes.
    w.M_New->trigger();
    rewriteLonger(toPath(doc));
    typeInto(w.REdit2, "N");
    w.M_ListAdd->trigger();
    f.ui.saveChoices = {doc};
    f.ui.answers = {Answer::Yes};
    w.M_Save->trigger();
    EXPECT_EQ(f.readPath(doc), "N\r\n\r\n");
    ASSERT_EQ(f.ui.boxes.size(), 4u);
    EXPECT_EQ(f.ui.boxes[3].text, doc + QStringLiteral("は既に存在します。\r\n上書きしますか？"));

    // A file named at start-up that did not exist then but does now was never ours.
    MainWindowFixture g;
    // The named file was missing at start-up and has no recorded state, so the save treats the
    // file that appeared as changed on disk, and No keeps it.
    const QString later = g.path("later.txt");
    TMainFm& v = g.start({later});
    g.writeFile("later.txt", kOther);
    typeInto(v.REdit2, "N");
    v.M_ListAdd->trigger();
    g.ui.answers = {Answer::No};
    v.M_Save->trigger();
    ASSERT_EQ(g.ui.boxes.size(), 1u);
    EXPECT_EQ(g.ui.boxes[0].text, changedQuestion(later));
    EXPECT_EQ(g.readPath(later), kOther);
    EXPECT_EQ(f.ui.unexpected + g.ui.unexpected, 0);
}

// ---------------------------------------------------------------------------
// Opening

TEST(FileOpen, AMissingFileChangesNothingOfTheCurrentDocument) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    TMainFm& w = f.start({doc});
    w.selectEntry(1);
    f.ui.openChoices = {f.path("missing.txt")};
    w.M_Open->trigger();
    // The error ends the command before anything is replaced. Entry B stays selected ("2 / 2") and
    // no history is written.
    EXPECT_EQ(f.ui.errors, QStringList({"ﾌｧｲﾙが見つかりません"}));
    EXPECT_EQ(w.FileName, doc);
    EXPECT_EQ(titles(w), QStringList({"A", "B"}));
    EXPECT_EQ(w.windowTitle(), "Folimar - doc.txt");
    EXPECT_EQ(w.statusText(1), "2 / 2");
    EXPECT_EQ(w.REdit->toPlainText(), "B\n");
    EXPECT_FALSE(historyWritten(f)); // the command ended at the error

    // Changes the user agreed to drop are still there when the new file cannot be read.
    appendLine(w, 0, "Z");
    // No agrees to drop the edit, but since the new file cannot be read, the edited text and the
    // modified state survive.
    f.ui.answers = {Answer::No};
    f.ui.openChoices = {f.path("missing.txt")};
    w.M_Open->trigger();
    EXPECT_EQ(f.ui.errors.size(), 2);
    EXPECT_EQ(w.document().writtenText(), kEdited);
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(w.FileName, doc);
    EXPECT_EQ(f.ui.unexpected, 0);
}

// ---------------------------------------------------------------------------
// The file dialogs

TEST(FileDialogs, GetTheMemoFilterTheTxtExtensionAndTheSettingsFolder) {
    MainWindowFixture f;
    const QString folder = f.path("メモ");
    // The PathName option, stored in cp932 and here a non-ASCII name, becomes the initial folder
    // of both dialogs.
    IniFile(iniPath(f)).writeString("Option", "PathName", toCp932(folder));
    const QString doc = f.writeFile("doc.txt", kTwo);
    TMainFm& w = f.start();

    // The second open is cancelled, so only its request is checked.
    f.ui.openChoices = {doc, std::nullopt};
    w.M_Open->trigger();
    // The pair the user chose last time stays chosen.
    w.OpenDialog1.filterIndex = 4;
    w.M_Open->trigger();
    ASSERT_EQ(f.ui.openRequests.size(), 2u);
    for (const auto& request : f.ui.openRequests) {
        EXPECT_EQ(request.filter, kMemoFilter);
        EXPECT_EQ(request.defaultExt, "txt");
        EXPECT_EQ(request.initialDir, folder);
    }
    EXPECT_EQ(f.ui.openRequests[0].filterIndex, 1);
    EXPECT_TRUE(f.ui.openRequests[0].fileName.isEmpty());
    EXPECT_EQ(f.ui.openRequests[1].filterIndex, 4);
    EXPECT_EQ(f.ui.openRequests[1].fileName, doc); // the name last chosen in it

    // Save on an unnamed document and save as use the save dialog with its own memory.
    w.M_New->trigger();
    // The save dialog keeps its own memory, so its requests start with no name even though the
    // open dialog remembered doc.
    f.ui.saveChoices = {std::nullopt, std::nullopt};
    w.M_Save->trigger();
    w.M_SaveAs->trigger();
    ASSERT_EQ(f.ui.saveRequests.size(), 2u);
    for (const auto& request : f.ui.saveRequests) {
        EXPECT_EQ(request.filter, kMemoFilter);
        EXPECT_EQ(request.defaultExt, "txt");
        EXPECT_EQ(request.initialDir, folder);
        EXPECT_TRUE(request.fileName.isEmpty());
    }
    EXPECT_EQ(TMainFm::memoFilter(), kMemoFilter);
    EXPECT_EQ(f.ui.unexpected, 0);
}
