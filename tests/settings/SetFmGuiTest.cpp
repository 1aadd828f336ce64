// The settings dialog as the user meets it: shown through the settings command, filled
// and pressed through its own controls, with the settings file and the main window
// checked afterwards.
#include "support/ProgramWindows.h"

#include "gui/QtAccessibility.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "scramble/Password.h"
#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"
#include "settings/TSetFm.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Answer = UiServices::Answer;

// Casts the dialog a script receives to the settings dialog type, so the scripts can reach its
// controls by name.
TSetFm& setFmOf(QDialog& d) {
    return static_cast<TSetFm&>(d);
}

// Runs the settings command with one scripted showing of the dialog.
void openSettings(ProgramWindows& p, MainWindowFixture& f, std::function<void(TSetFm&)> act) {
    // The script is queued before the command runs, because the command shows the dialog within
    // the call; each call adds one entry to f.ui.dialogsShown.
    f.ui.dialogScripts.push_back(whileShown([act](QDialog& d) { act(setFmOf(d)); }));
    p.main.M_SetClick();
}

// Picks an item from a list as the user does (the popup's choice).
void pick(QComboBox* combo, const QString& text) {
    // findText matches the whole text, case-sensitively by default; a miss gives -1, and the
    // ASSERT then ends this helper (not the test) with a failure.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted here to run what the dialog ties to a choice, such as the preview.
    emit combo->activated(index);
}

// Clears the editable combo and types character by character; unlike pick, nothing emits
// activated, so only the text changes, as when a user types without choosing from the list.
void type(QComboBox* combo, const QString& text) {
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), text);
}

// Reads one key straight from the settings file in the fixture folder; "<missing>" as the default
// tells an absent key apart from one written empty, as PathName is after an emptied folder.
std::string key(MainWindowFixture& f, const char* section, const char* name) {
    return IniFile(f.dir() / "Folimar.ini").readString(section, name, "<missing>");
}

// The window's place and size, plus the list's width, which follows the splitter; the defaulted ==
// and the << below let EXPECT_EQ compare two of them and print both on failure.
struct Geometry {
    int left, top, width, height, list;
    bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(TMainFm& w) {
    return {w.x(), w.y(), w.width(), w.height(), w.ListBox1->width()};
}

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.left << "," << g.top << " " << g.width << "x" << g.height << " list " << g.list;
}

// While one exists, the file writer fails with ENOSPC, as on a full disk; the destructor clears
// the fault, so it ends with the scope even when an assertion leaves early.
struct WriteFaultGuard {
    WriteFaultGuard() { FileIo::setWriteFaultForTesting(FileIo::WriteFault{0, ENOSPC}); }
    ~WriteFaultGuard() { FileIo::setWriteFaultForTesting(std::nullopt); }
};

} // namespace

TEST(SettingsDialog, CancelKeepsAChangedSizeForTheNextShowingAndOkAppliesIt) {
    MainWindowFixture f;
    ProgramWindows p(f);
    // Before any applied OK, the dialog keeps its design caption.
    EXPECT_EQ(p.setFm->windowTitle(), "SetFm");

    openSettings(p, f, [](TSetFm& d) {
        EXPECT_EQ(d.SizeCmbBox1->currentText(), "10");
        pick(d.SizeCmbBox1, "20");
        // A picked size reaches the preview at once, though nothing reaches the main window before
        // OK.
        EXPECT_EQ(TSetFm::chosenFont(d.ListPnl1).pointSize(), 20);
        d.Edit2->setText("secret");
        // EndBtn is Cancel: it hides the dialog but leaves "20" in the combo for the next showing.
        click(d.EndBtn);
        EXPECT_FALSE(d.isVisible());
    });
    // Cancel applied and wrote nothing: the list keeps its 10-point start-up size, and no settings
    // file exists yet.
    EXPECT_EQ(p.main.ListBox1->font().pointSize(), 10);
    EXPECT_FALSE(std::filesystem::exists(f.dir() / "Folimar.ini"));

    openSettings(p, f, [](TSetFm& d) {
        EXPECT_EQ(d.SizeCmbBox1->currentText(), "20");
        EXPECT_EQ(TSetFm::chosenFont(d.ListPnl1).pointSize(), 20);
        // Only the password fields are emptied at each showing.
        EXPECT_TRUE(d.Edit2->text().isEmpty());
        // OK applies what the combo still holds from the cancelled showing, so the list gets 20
        // points and the file gets its first key.
        click(d.OKBtn);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    EXPECT_EQ(p.main.ListBox1->font().pointSize(), 20);
    EXPECT_EQ(key(f, "Font", "ListSize"), "20");
    // With no document both captions end in nothing.
    EXPECT_EQ(p.main.windowTitle(), "Folimar - ");
    EXPECT_EQ(p.setFm->windowTitle(), "Folimar - ");

    // The close box is Cancel too, and the page last shown stays selected.
    openSettings(p, f, [](TSetFm& d) {
        // Page and size are changed, then the close box ends the showing as Cancel does: the list
        // stays at 20.
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        pick(d.SizeCmbBox1, "8");
        d.close();
    });
    EXPECT_EQ(p.main.ListBox1->font().pointSize(), 20);
    openSettings(p, f, [](TSetFm& d) {
        // The next showing opens on the page left last, with the size the close box did not apply.
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet3);
        EXPECT_EQ(d.SizeCmbBox1->currentText(), "8");
        click(d.EndBtn);
    });
    // Four showings, all of the settings dialog, and no dialog that no script expected.
    EXPECT_EQ(f.ui.dialogsShown, std::vector<QString>(4, "SetFm"));
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(SettingsDialog, StartOptionsWriteTheirWordAndMoveTheWindowByIt) {
    struct Case {
        const char* label;
        std::string ini;               // the settings file before start-up
        const char* shown;             // radio button selected when the dialog opens
        const char* choose;            // radio button chosen, nullptr: as shown
        const char* written;           // StartStyle afterwards
        std::optional<Geometry> after; // nullopt: where start-up put the window
    };
    // Stored geometry that Option1 and Option2 read back; Option3 and an unknown word ignore it.
    const std::string closed = "[Form]\r\nTop=30\r\nLeft=40\r\nHeight=500\r\nWidth=700\r\n"
                               "SplitWidth=220\r\n";
    // Each case's after value is worked from the 1024 x 768 test screen: Option1 takes the stored
    // 40,30 700x500 list 220; Option2 centres 700x500 at (1024-700)/2=162, (768-500)/2=134;
    // Option3 goes to 0,0 600x450 list 150 whatever is stored; with no file, Option1 falls back to
    // 200,100.
    const Case cases[] = {
        // Start-up used Option3 for want of a file, yet the dialog shows Option1.
        {"no file", "", "Option1", nullptr, "Option1", Geometry{200, 100, 600, 450, 150}},
        {"last close", closed + "StartStyle=Option3\r\n", "Option3", "Option1", "Option1",
         Geometry{40, 30, 700, 500, 220}},
        {"default place", closed + "StartStyle=Option1\r\n", "Option1", "Option3", "Option3",
         Geometry{0, 0, 600, 450, 150}},
        {"centred", closed + "StartStyle=Option1\r\n", "Option1", "Option2", "Option2",
         Geometry{(1024 - 700) / 2, (768 - 500) / 2, 700, 500, 220}},
        // A word the dialog does not know selects nothing, and OK then writes none.
        {"unknown word", closed + "StartStyle=option2\r\n", nullptr, nullptr, "option2",
         std::nullopt},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        if (!c.ini.empty())
            f.writeFile("Folimar.ini", c.ini);
        ProgramWindows p(f);
        // Moving the window away from every start-up place lets a case that applies nothing be
        // told apart: its geometry must stay at 333,222.
        p.main.move(333, 222);
        const Geometry before = geometryOf(p.main);
        openSettings(p, f, [&](TSetFm& d) {
            // Exactly the radio button named by shown is checked, or none at all when shown is
            // nullptr.
            for (QRadioButton* option : {d.Option1, d.Option2, d.Option3})
                EXPECT_EQ(option->isChecked(), c.shown && option->objectName() == c.shown)
                    << c.label << " " << option->objectName().toStdString();
            if (c.choose)
                click(d.findChild<QRadioButton*>(c.choose));
            click(d.OKBtn);
        });
        // For the unknown word, this shows that OK left the stored "option2" in the file.
        EXPECT_EQ(key(f, "Form", "StartStyle"), c.written) << c.label;
        // nullopt means OK moved nothing, so the window must still be where it was moved above.
        EXPECT_EQ(geometryOf(p.main), c.after.value_or(before)) << c.label;
    }
}

TEST(SettingsDialog, OptionsOfTheFileFillTheDialogAndOkWritesAndAppliesThem) {
    MainWindowFixture f;
    // 「/home/u/メモ」 as the default folder.
    f.writeFile("Folimar.ini", "[Option]\r\nIMEUse=IMEON\r\nBtnFlat=FlatON\r\n"
                               "PathName=/home/u/\x83\x81\x83\x82\r\nBarTitle=HidePath\r\n");
    ProgramWindows p(f);
    openSettings(p, f, [](TSetFm& d) {
        EXPECT_TRUE(d.IMECBox->isChecked());
        EXPECT_TRUE(d.BtnCBox->isChecked());
        EXPECT_TRUE(d.FileCBox->isChecked());
        EXPECT_EQ(d.PathEdit->text(), QStringLiteral("/home/u/メモ"));
        // Both boxes are turned off, so OK writes their OFF words; the title box is left alone and
        // keeps HidePath.
        click(d.IMECBox);
        click(d.BtnCBox);
        d.PathEdit->setText("/srv/notes");
        click(d.OKBtn);
    });
    EXPECT_EQ(key(f, "Option", "IMEUse"), "IMEOFF");
    EXPECT_EQ(key(f, "Option", "BtnFlat"), "FlatOFF");
    EXPECT_EQ(key(f, "Option", "PathName"), "/srv/notes");
    EXPECT_EQ(key(f, "Option", "BarTitle"), "HidePath");
    // With IME use off, both visible editors go back to "don't care"; with flat buttons off, no
    // tool button has autoRaise.
    EXPECT_EQ(p.main.REdit->property("imeMode").toString(), "don't care");
    EXPECT_EQ(p.main.REdit2->property("imeMode").toString(), "don't care");
    for (QToolButton* button : p.main.toolButtons())
        EXPECT_FALSE(button->autoRaise()) << button->objectName().toStdString();
    // A non-empty folder reaches both file dialogs as soon as OK is pressed.
    EXPECT_EQ(p.main.OpenDialog1.initialDir, "/srv/notes");
    EXPECT_EQ(p.main.SaveDialog1.initialDir, "/srv/notes");

    // An emptied folder is written empty; the dialogs keep their folder until the next
    // start.
    openSettings(p, f, [](TSetFm& d) {
        d.PathEdit->clear();
        click(d.IMECBox);
        click(d.BtnCBox);
        click(d.OKBtn);
    });
    EXPECT_EQ(key(f, "Option", "PathName"), "");
    EXPECT_EQ(p.main.OpenDialog1.initialDir, "/srv/notes");
    // Turned on again, IME use sets Hiragana at once, and flat buttons set autoRaise on every tool
    // button.
    EXPECT_EQ(p.main.REdit->property("imeMode").toString(), "Hiragana");
    for (QToolButton* button : p.main.toolButtons())
        EXPECT_TRUE(button->autoRaise()) << button->objectName().toStdString();
}

TEST(SettingsDialog, TheTitleBarBoxDecidesBothCaptionsButNotTheTitleMode) {
    MainWindowFixture f;
    const QString file = f.writeFile("a.txt", "A\r\n\r\n");
    // Started with a document, so the captions have a file name and path to show.
    ProgramWindows p(f, {file});
    openSettings(p, f, [](TSetFm& d) {
        // With no BarTitle key the title box starts unchecked; OK then writes ShowPath and both
        // captions show the full path.
        EXPECT_FALSE(d.FileCBox->isChecked());
        click(d.OKBtn);
    });
    EXPECT_EQ(key(f, "Option", "BarTitle"), "ShowPath");
    EXPECT_EQ(p.main.windowTitle(), "Folimar - " + file);
    EXPECT_EQ(p.setFm->windowTitle(), "Folimar - " + file);

    openSettings(p, f, [](TSetFm& d) {
        // Checking the box writes HidePath, and both captions drop to the bare file name.
        click(d.FileCBox);
        click(d.OKBtn);
    });
    EXPECT_EQ(key(f, "Option", "BarTitle"), "HidePath");
    EXPECT_EQ(p.main.windowTitle(), "Folimar - a.txt");
    EXPECT_EQ(p.setFm->windowTitle(), "Folimar - a.txt");
    // Later titles follow what start-up read.
    EXPECT_TRUE(p.main.BarTitleMode.isEmpty());
}

TEST(SettingsDialog, FontsApplyAsTheFieldsShowThemAndAgainAtTheNextStart) {
    MainWindowFixture f;
    ProgramWindows p(f);
    const QStringList families = [&] {
        QStringList items;
        // Collects the family list as the dialog filled it at construction, before any showing.
        for (int i = 0; i < p.setFm->FontCmbBox1->count(); ++i)
            items << p.setFm->FontCmbBox1->itemText(i);
        return items;
    }();
    ASSERT_FALSE(families.isEmpty());
    QStringList sorted = families;
    // Sorted without regard to case, e.g. "arial" before "Batang"; the dialog's own order must
    // already be this one.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(families, sorted);
    // Each family once, by its own name, whatever foundries make it.
    EXPECT_EQ(QStringList(families).removeDuplicates(), 0);
    // Qt's font database names a family offered by several foundries as "Family [Foundry]"; no
    // such suffixed name may appear.
    EXPECT_TRUE(families.filter(QRegularExpression(" \\[.*\\]$")).isEmpty());
    // Any listed family will do; the last one is the one picked for the editors.
    const QString picked = families.last();

    openSettings(p, f, [&](TSetFm& d) {
        // Without a settings file, the list font field opens on the default family and the memo
        // style field on 標準.
        EXPECT_EQ(d.FontCmbBox1->currentText(), QStringLiteral("ＭＳ ゴシック"));
        EXPECT_EQ(d.StyleCmbBox2->currentText(), "標準");
        pick(d.StyleCmbBox2, QStringLiteral("太字　斜体"));
        pick(d.FontCmbBox2, picked);
        pick(d.SizeCmbBox2, "14");
        // Typed without picking: the preview waits, OK applies what the fields show.
        type(d.FontCmbBox1, "Typed Face");
        type(d.SizeCmbBox1, "15");
        // The typed face has not reached the preview, which still shows the start-up family.
        EXPECT_EQ(TSetFm::chosenFont(d.ListPnl1).family(), QStringLiteral("ＭＳ ゴシック"));
        click(d.OKBtn);
    });
    // OK takes the fields' texts, whether typed or picked: the typed size 15 and face are written
    // and applied to the list.
    EXPECT_EQ(key(f, "Font", "ListSize"), "15");
    EXPECT_EQ(p.main.ListBox1->font().family(), "Typed Face");
    EXPECT_EQ(p.main.ListBox1->font().pointSize(), 15);
    // The picked bold-italic entry is written as two style words joined by a comma; the list
    // style, never changed from the start-up regular, is written empty.
    EXPECT_EQ(key(f, "Font", "MemoStyle"), "fsBold,fsItalic");
    EXPECT_EQ(key(f, "Font", "MemoSize"), "14");
    EXPECT_EQ(key(f, "Font", "ListFont"), "Typed Face");
    EXPECT_EQ(key(f, "Font", "ListStyle"), "");
    for (QPlainTextEdit* editor : {p.main.REdit, p.main.REdit2}) {
        EXPECT_TRUE(editor->font().bold());
        EXPECT_TRUE(editor->font().italic());
        EXPECT_EQ(editor->font().family(), picked);
        EXPECT_EQ(editor->font().pointSize(), 14);
    }
    // The hidden editor keeps its own font.
    EXPECT_FALSE(p.main.REdit3->font().bold());

    // A style the list does not hold is not written.
    openSettings(p, f, [](TSetFm& d) {
        // A typed style that matches no list entry leaves the stored style as it was.
        type(d.StyleCmbBox2, "Heavy");
        click(d.OKBtn);
    });
    EXPECT_EQ(key(f, "Font", "MemoStyle"), "fsBold,fsItalic");

    f.closeWindow();
    // A fresh fixture given the same options reads the same settings file, so its window shows
    // what OK wrote.
    MainWindowFixture again;
    again.options = f.options;
    TMainFm& next = again.start();
    EXPECT_TRUE(next.REdit->font().bold());
    EXPECT_TRUE(next.REdit->font().italic());
    EXPECT_EQ(next.ListBox1->font().family(), "Typed Face");
}

TEST(SettingsDialog, ColourButtonsOpenOnTheColourLastConfirmed) {
    MainWindowFixture f;
    ProgramWindows p(f);
    const QColor red(255, 0, 0), blue(0, 0, 255);
    const QColor listBack = p.main.ListBox1->palette().color(QPalette::Base);
    const QColor hiddenBack = p.main.REdit3->palette().color(QPalette::Base);
    // Answers for the colour chooser, in order: red, a cancel (nullopt), blue.
    f.ui.colors = {red, std::nullopt, blue};
    openSettings(p, f, [](TSetFm& d) {
        click(d.ListFColor);
        click(d.ListBColor); // cancelled
        click(d.MemoBColor);
        click(d.OKBtn);
    });
    // The chooser opens first on the list text's black, then on the last confirmed colour whatever
    // button opened it: red for the list background, and red again for the memo background,
    // because the cancel confirmed nothing.
    EXPECT_EQ(f.ui.colorRequests, (std::vector<QColor>{Qt::black, red, red}));
    EXPECT_EQ(p.main.ListBox1->palette().color(QPalette::Text), red);
    // The cancelled chooser left the list background as it was.
    EXPECT_EQ(p.main.ListBox1->palette().color(QPalette::Base), listBack);
    for (QPlainTextEdit* editor : {p.main.REdit, p.main.REdit2})
        EXPECT_EQ(editor->palette().color(QPalette::Base), blue);
    // Only the two visible editors take the memo background.
    EXPECT_EQ(p.main.REdit3->palette().color(QPalette::Base), hiddenBack);
    // Red in the low byte.
    EXPECT_EQ(key(f, "Font", "ListFontColor"), "255");
    // The unchanged list background is still written, as its number.
    EXPECT_EQ(key(f, "Font", "ListBackColor"), "14286847");
    // Blue sits two bytes up: 255 x 65536 = 16711680.
    EXPECT_EQ(key(f, "Font", "MemoBackColor"), "16711680");
    // The memo text colour was never chosen and is written as black, 0.
    EXPECT_EQ(key(f, "Font", "MemoFontColor"), "0");

    // The chooser remembers across showings too.
    f.ui.colors = {std::nullopt};
    // The chooser opened by MemoFColor is cancelled, and then the dialog is too.
    openSettings(p, f, [](TSetFm& d) {
        click(d.MemoFColor);
        click(d.EndBtn);
    });
    // It opened on blue, the last colour confirmed in the earlier showing.
    EXPECT_EQ(f.ui.colorRequests.back(), blue);
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(SettingsDialog, PasswordMessagesDoNotStopTheRestOfOk) {
    struct Case {
        const char* stored;
        const char* current;
        const char* fresh;
        const char* again;
        QStringList messages;
    };
    // The cases are: a wrong current password; a confirmation that differs; a new password with an
    // empty confirmation, which sets and says nothing; and a match, which sets it.
    const Case cases[] = {
        {"abc", "wrong", "new", "different", {"元のパスワードがまちがってます。"}},
        {"", "", "new", "different", {"新しいパスワードがおかしいです。"}},
        {"", "", "new", "", {}},
        {"", "", "new", "new", {"パスワードを設定しました。"}},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        f.writeFile("Folimar.ini", std::string("[Option]\r\nPathWord=") + c.stored + "\r\n");
        ProgramWindows p(f);
        openSettings(p, f, [&](TSetFm& d) {
            d.Edit1->setText(c.current);
            d.Edit2->setText(c.fresh);
            d.Edit3->setText(c.again);
            // The IME box stands for the rest of OK: in every case it must be written and applied,
            // whatever the password step said.
            click(d.IMECBox);
            click(d.OKBtn);
            EXPECT_FALSE(d.isVisible()) << c.fresh << c.again;
        });
        EXPECT_EQ(f.ui.messages, c.messages);
        const std::string stored = key(f, "Option", "PathWord");
        // Only a set password changes PathWord; every other case leaves the stored value in place.
        if (c.messages == QStringList{"パスワードを設定しました。"}) {
            // The verifier, never the password, and it checks as what was typed.
            EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
            // CheckPassword must accept the typed bytes against the stored verifier under the
            // default key.
            EXPECT_TRUE(CheckPassword(SecretBytes(std::string_view(c.fresh)), stored,
                                      ScrambleKeys::passKeyDefault));
        } else {
            EXPECT_EQ(stored, c.stored);
        }
        EXPECT_EQ(key(f, "Option", "IMEUse"), "IMEON");
        EXPECT_EQ(p.main.REdit->property("imeMode").toString(), "Hiragana");
    }
}

TEST(SettingsDialog, ARefusedWriteEndsOkWithNothingAppliedAndTheDialogOpen) {
    MainWindowFixture f;
    ProgramWindows p(f);
    // Taken before OK, to show that the refused OK moved nothing.
    const Geometry before = geometryOf(p.main);
    openSettings(p, f, [&](TSetFm& d) {
        pick(d.SizeCmbBox1, "20");
        {
            // The fault covers only the OK press, so the Cancel after it runs without one.
            WriteFaultGuard fault;
            click(d.OKBtn);
        }
        EXPECT_TRUE(d.isVisible());
        // The caption keeps its design text: the refused OK applied nothing, the caption included.
        EXPECT_EQ(d.windowTitle(), "SetFm");
        click(d.EndBtn);
    });
    const std::string path = (f.dir() / "Folimar.ini").string();
    // One error, naming the full settings file path.
    EXPECT_EQ(f.ui.errors, QStringList({QString::fromStdString(path) + " に書き込めません"}));
    EXPECT_EQ(p.main.ListBox1->font().pointSize(), 10);
    EXPECT_EQ(geometryOf(p.main), before);
    // The main caption keeps its start-up form; only an applied OK turns it into "Folimar - ".
    EXPECT_EQ(p.main.windowTitle(), "Folimar");
    // The refused write left no file behind.
    EXPECT_FALSE(std::filesystem::exists(f.dir() / "Folimar.ini"));
}

// A write the user asked for reports its failure every time: a second OK over a file
// that cannot be read, or a disk that is still full, is refused as the first was, with
// nothing applied, no password set and the dialog open.
TEST(SettingsDialog, EveryRefusedOkIsReportedAndAppliesNothing) {
    enum class Failure { UnreadableFile, DiskFull };
    for (const Failure failure : {Failure::UnreadableFile, Failure::DiskFull}) {
        SCOPED_TRACE(failure == Failure::DiskFull ? "disk full" : "unreadable file");
        MainWindowFixture f;
        if (failure == Failure::UnreadableFile)
            std::filesystem::create_directory(f.dir() / "Folimar.ini");
        ProgramWindows p(f);
        const Geometry before = geometryOf(p.main);
        openSettings(p, f, [&](TSetFm& d) {
            pick(d.SizeCmbBox1, "20");
            d.Edit2->setText("new");
            d.Edit3->setText("new");
            // The optional arms the disk-full fault only in that case; reset below clears it
            // before Cancel.
            std::optional<WriteFaultGuard> fault;
            if (failure == Failure::DiskFull)
                fault.emplace();
            // Three presses, each refused and each reported again rather than once per run.
            for (int press = 0; press < 3; ++press) {
                click(d.OKBtn);
                EXPECT_TRUE(d.isVisible()) << press;
            }
            fault.reset();
            click(d.EndBtn);
        });
        const QString refused =
            QString::fromStdString((f.dir() / "Folimar.ini").string()) + " に書き込めません";
        EXPECT_EQ(f.ui.errors, QStringList({refused, refused, refused}));
        // The matching password pair was never set.
        EXPECT_TRUE(f.ui.messages.isEmpty()); // no "パスワードを設定しました。"
        EXPECT_EQ(p.main.ListBox1->font().pointSize(), 10);
        EXPECT_EQ(geometryOf(p.main), before);
        EXPECT_EQ(p.main.windowTitle(), "Folimar");
    }
}

TEST(SettingsDialog, ASizeThatIsNoWholeNumberKeepsThePreviewAndIsNotWritten) {
    MainWindowFixture f;
    ProgramWindows p(f);
    openSettings(p, f, [](TSetFm& d) {
        // Twelve points, picked, is the last valid size, which the preview must keep.
        pick(d.SizeCmbBox2, "12");
        // Each text fails the whole-number range of the message below: a fraction, letters, zero
        // and empty.
        for (const char* size : {"12.5", "abc", "0", ""}) {
            type(d.SizeCmbBox2, size);
            // Picking a style reruns the preview, which must skip the bad size and keep 12.
            pick(d.StyleCmbBox2, "太字");
            EXPECT_EQ(TSetFm::chosenFont(d.ListPnl2).pointSize(), 12) << size;
            // The page is moved away, so that the switch to TabSheet3 on refusal can be seen.
            d.PageControl1->setCurrentWidget(d.TabSheet1);
            click(d.OKBtn);
            EXPECT_TRUE(d.isVisible()) << size;
            EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet3) << size;
        }
        click(d.EndBtn);
    });
    // One message for each refused press, four in all; nothing is written or applied.
    EXPECT_EQ(f.ui.messages,
              QStringList(
                  4, QStringLiteral("フォントのサイズには1から999までの整数を入力してください。")));
    EXPECT_FALSE(std::filesystem::exists(f.dir() / "Folimar.ini"));
    EXPECT_EQ(p.main.REdit->font().pointSize(), 10);
}

// Typed passwords do not outlive the showing: the three fields are empty after OK, after
// Cancel and after the close box, also where OK was refused by a wrong current password
// (and what they held is overwritten first).
TEST(SettingsDialog, PasswordFieldsAreEmptiedWhenTheDialogCloses) {
    using Close = void (*)(TSetFm&);
    // How the showing ends, and the stored password; "abc" makes the typed current password wrong.
    struct Case {
        const char* how;
        Close close;
        const char* stored;
    };
    // Five ways a showing ends; Escape goes through QDialog's reject.
    const Case cases[] = {
        {"OK", [](TSetFm& d) { click(d.OKBtn); }, ""},
        {"OK with a wrong current password", [](TSetFm& d) { click(d.OKBtn); }, "abc"},
        {"Cancel", [](TSetFm& d) { click(d.EndBtn); }, ""},
        {"the close box", [](TSetFm& d) { d.close(); }, ""},
        {"Escape", [](TSetFm& d) { QTest::keyClick(&d, Qt::Key_Escape); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MainWindowFixture f;
        f.writeFile("Folimar.ini", std::string("[Option]\r\nPathWord=") + c.stored + "\r\n");
        ProgramWindows p(f);
        openSettings(p, f, [&](TSetFm& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet4);
            // Focus and key clicks fill each field as typing does, which also gives each field an
            // undo history.
            for (QLineEdit* edit : {d.Edit1, d.Edit2, d.Edit3}) {
                edit->setFocus();
                QTest::keyClicks(edit, "Secret1");
            }
            // The field's text shares its buffer with the field: what it held is seen
            // through this copy after the close.
            const QString held = d.Edit2->text();
            c.close(d);
            EXPECT_FALSE(d.isVisible());
            EXPECT_FALSE(held.contains(QStringLiteral("Secret1")));
        });
        for (QLineEdit* edit : {p.setFm->Edit1, p.setFm->Edit2, p.setFm->Edit3}) {
            EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
            // No undo step may bring the typed text back.
            EXPECT_FALSE(edit->isUndoAvailable());
        }
    }
}

// What a screen reader hears of a change in a password field is a "*" for each
// character, never the characters; other fields say what changed as they are.
TEST(SettingsDialog, PasswordFieldsTellScreenReadersOnlyMaskedText) {
    // The handler type is a plain function pointer, so the listener cannot capture; it records
    // into this static, which is cleared first.
    static std::vector<std::pair<QObject*, QString>> heard;
    heard.clear();
    // Records what a screen reader would be told: the inserted or removed text, "removed>inserted"
    // for an update, the new value for a value change; other events are ignored.
    const auto listen = [](QAccessibleEvent* event) {
        QString text;
        switch (event->type()) {
        case QAccessible::TextInserted:
            text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated:
            text = static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved() +
                   QLatin1Char('>') +
                   static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
            break;
        case QAccessible::ValueChanged:
            text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
            break;
        default:
            return;
        }
        heard.emplace_back(event->object(), text);
    };
    MainWindowFixture f;
    ProgramWindows p(f);
    // A screen reader's bridge stands behind the handler the window installs, which Qt
    // calls with every change while a screen reader listens (never on the headless
    // platform, so the test calls it as Qt does).
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(listen);
    QtAccessibility::maskPasswordChanges();
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(before);
    // Had listen come back, no masking handler would have been installed.
    ASSERT_NE(installed, listen);
    TSetFm& d = *p.setFm;
    // Each event goes straight to the masking handler, as Qt would send it.
    QAccessibleTextInsertEvent typed(d.Edit2, 0, QStringLiteral("Se"));
    installed(&typed);
    QAccessibleTextRemoveEvent removed(d.Edit2, 1, QStringLiteral("e"));
    installed(&removed);
    QAccessibleTextUpdateEvent set(d.Edit3, 0, QStringLiteral("old"), QStringLiteral("Secret"));
    installed(&set);
    QAccessibleValueChangeEvent value(d.Edit1, QStringLiteral("Secret"));
    installed(&value);
    QAccessibleTextInsertEvent folder(d.PathEdit, 0, QStringLiteral("/home"));
    installed(&folder);

    // One "*" per character: "Se" gives "**", "old" and "Secret" give "***>******"; the folder
    // field passes as typed.
    const std::vector<std::pair<QObject*, QString>> expected = {{d.Edit2, "**"},
                                                                {d.Edit2, "*"},
                                                                {d.Edit3, "***>******"},
                                                                {d.Edit1, "******"},
                                                                {d.PathEdit, "/home"}};
    EXPECT_EQ(heard, expected);
    // What the fields answer when asked is masked as well.
    d.Edit2->setText(QStringLiteral("Secret"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(d.Edit2);
    // Six characters answer as six stars, and the text interface gives nothing at all.
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("******"));
    EXPECT_TRUE(field->textInterface()->text(0, 6).isEmpty());
    // Empties the password fields filled above.
    d.wipePasswordFields();
}

// The password page says what scrambling is, in one plain sentence.
TEST(SettingsDialog, ThePasswordPageSaysThatScramblingIsNoEncryption) {
    MainWindowFixture f;
    ProgramWindows p(f);
    // The label must exist and sit on the password page.
    ASSERT_NE(p.setFm->Label18, nullptr);
    EXPECT_EQ(p.setFm->Label18->parentWidget(), p.setFm->TabSheet4);
    // scrambleIsNoEncryption holds UTF-8 bytes with a size, converted here into the label's
    // expected text.
    EXPECT_EQ(p.setFm->Label18->text(),
              QString::fromUtf8(scrambleIsNoEncryption.data(),
                                static_cast<qsizetype>(scrambleIsNoEncryption.size())));
    openSettings(p, f, [](TSetFm& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        // Lets the page switch and the layout take effect before the geometry is read.
        QCoreApplication::processEvents();
        // Shown whole, below the fields and within the page.
        EXPECT_TRUE(d.Label18->isVisible());
        EXPECT_GE(d.Label18->geometry().top(), d.GroupBox1->geometry().bottom());
        EXPECT_LE(d.Label18->geometry().bottom(), d.TabSheet4->height());
        // A height of at least heightForWidth at its width means the wrapped text is not cut off.
        EXPECT_GE(d.Label18->height(), d.Label18->heightForWidth(d.Label18->width()));
        click(d.EndBtn);
    });
}

// However large the size, the preview shows its sample whole; the window gets the size.
TEST(SettingsDialog, ThePreviewShowsALargeSizeWhole) {
    MainWindowFixture f;
    ProgramWindows p(f);
    openSettings(p, f, [](TSetFm& d) {
        for (const char* size : {"20", "200"}) {
            type(d.SizeCmbBox2, size);
            // Called directly, because type() emits no choice that would rerun the preview.
            d.UpdatePreview();
            // The preview draws with its label font, which may be smaller than the chosen one:
            // even at 200 points the sample must fit the contents width and height.
            const QFontMetrics shown(d.ListPnl2->font());
            EXPECT_LE(shown.horizontalAdvance(d.ListPnl2->text()),
                      d.ListPnl2->contentsRect().width())
                << size;
            EXPECT_LE(shown.height(), d.ListPnl2->contentsRect().height()) << size;
            // chosenFont still reports the typed size, not the fitted one.
            EXPECT_EQ(TSetFm::chosenFont(d.ListPnl2).pointSize(), QString(size).toInt());
        }
        click(d.OKBtn);
    });
    // The editors get the full 200 points.
    EXPECT_EQ(p.main.REdit->font().pointSize(), 200);
}
