// The settings file as the main window applies it at start-up and keeps its geometry.
#include "support/MainWindowFixture.h"

#include "config/SettingsLocation.h"
#include "files/HistoryList.h"
#include "gui/QtText.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/IniWriteError.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QListView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Default family of the list and both editors when the file has no font keys.
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
// Default background of the list and editors, as RGB.
const QColor kPaleYellow(255, 255, 217);

// Starts a window over a settings file of exactly these bytes.
TMainFm& startWith(MainWindowFixture& f, const std::string& ini,
                   const QStringList& arguments = {}) {
    // The file is written first, since start-up reads it while building the window.
    f.writeFile("Folimar.ini", ini);
    return f.start(arguments);
}

// No operator== here; expectGeometry compares field by field, so a failure names the field.
struct Geometry {
    int left, top, width, height, list;
};

Geometry geometryOf(TMainFm& w) {
    return {w.x(), w.y(), w.width(), w.height(), w.ListBox1->width()};
}

void expectGeometry(TMainFm& w, const Geometry& g, const std::string& label) {
    const Geometry is = geometryOf(w);
    EXPECT_EQ(is.left, g.left) << label;
    EXPECT_EQ(is.top, g.top) << label;
    EXPECT_EQ(is.width, g.width) << label;
    EXPECT_EQ(is.height, g.height) << label;
    EXPECT_EQ(is.list, g.list) << label;
}

// Text is the text colour and Base the background of list and editor views.
QColor textColor(QWidget* w) {
    return w->palette().color(QPalette::Text);
}
QColor backColor(QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// Clears the writer's fault even when an assertion ends the test early.
struct WriteFaultGuard {
    // The 0 and the error number go straight to the writer's fault hook.
    explicit WriteFaultGuard(int error) {
        FileIo::setWriteFaultForTesting(FileIo::WriteFault{0, error});
    }
    ~WriteFaultGuard() { FileIo::setWriteFaultForTesting(std::nullopt); }
};

} // namespace

TEST(SettingsLoad, WithoutASettingsFileEverythingTakesItsDefault) {
    MainWindowFixture f;
    TMainFm& w = f.start();

    // Only the list and the two visible editors take the default font; the hidden REdit3 is
    // checked for colours only.
    for (QWidget* widget : {static_cast<QWidget*>(w.ListBox1), static_cast<QWidget*>(w.REdit),
                            static_cast<QWidget*>(w.REdit2)}) {
        const QFont font = widget->font();
        EXPECT_EQ(font.family(), kGothic) << widget->objectName().toStdString();
        EXPECT_EQ(font.pointSize(), 10) << widget->objectName().toStdString();
        EXPECT_FALSE(font.bold()) << widget->objectName().toStdString();
        EXPECT_FALSE(font.italic()) << widget->objectName().toStdString();
    }
    for (QWidget* widget : {static_cast<QWidget*>(w.ListBox1), static_cast<QWidget*>(w.REdit),
                            static_cast<QWidget*>(w.REdit2), static_cast<QWidget*>(w.REdit3)}) {
        EXPECT_EQ(textColor(widget), QColor(Qt::black)) << widget->objectName().toStdString();
        EXPECT_EQ(backColor(widget), kPaleYellow) << widget->objectName().toStdString();
    }
    // With no StartStyle, start-up places the window as Option3 does: 0,0 at 600 x 450, with the
    // list 150 wide.
    expectGeometry(w, {0, 0, 600, 450, 150}, "Option3 by default");
    // Absent IMEUse and BtnFlat count as off.
    EXPECT_EQ(w.REdit->property("imeMode").toString(), "don't care");
    EXPECT_EQ(w.REdit2->property("imeMode").toString(), "don't care");
    for (QToolButton* button : w.toolButtons())
        EXPECT_FALSE(button->autoRaise()) << button->objectName().toStdString();
    // An absent BarTitle leaves the title mode empty, and an absent PathName leaves both dialog
    // folders empty.
    EXPECT_TRUE(w.BarTitleMode.isEmpty());
    EXPECT_TRUE(w.OpenDialog1.initialDir.isEmpty());
    EXPECT_TRUE(w.SaveDialog1.initialDir.isEmpty());
    EXPECT_TRUE(f.ui.errors.isEmpty());
    // Reading creates nothing.
    EXPECT_FALSE(std::filesystem::exists(f.dir() / "Folimar.ini"));
}

TEST(SettingsLoad, StartOptionsSetPositionSizeAndListWidth) {
    struct Case {
        const char* ini;
        Geometry expected;
    };
    // StartStyle words match only in their exact case; an unknown or empty word leaves the form's
    // design place, with no key read.
    const Geometry design = {192, 108, 595, 438, 177};
    // On the 1024 x 768 test screen, Option2 centres 600 x 450 at 212,159, and 601 x 451 at 211.5
    // and 158.5, cut to 211,158; Option1 fills keys not stored with 200,100 600x450 list 150;
    // section and key names match in any case, and 0x28=40, $32=50; sizes shrink to the screen,
    // and places are pulled onto it: Left=5000 becomes 1024-600=424, Top=700 with Height=300
    // becomes 768-300=468.
    const Case cases[] = {
        {"[Form]\r\nStartStyle=Option2\r\nHeight=450\r\nWidth=600\r\n", {212, 159, 600, 450, 150}},
        // Halves truncate toward zero.
        {"[Form]\r\nStartStyle=Option2\r\nHeight=451\r\nWidth=601\r\n", {211, 158, 601, 451, 150}},
        {"[Form]\r\nStartStyle=Option1\r\nTop=30\r\n", {200, 30, 600, 450, 150}},
        {"[form]\r\nstartstyle=Option1\r\nTOP=0x28\r\nLeft=$32\r\nHeight=500\r\nWidth=700\r\n"
         "SplitWidth=220\r\n",
         {50, 40, 700, 500, 220}},
        // Kept on the screen (1024 x 768 here): never larger than it, above it or beside it.
        {"[Form]\r\nStartStyle=Option2\r\nHeight=901\r\nWidth=1201\r\nSplitWidth=300\r\n"
         "Top=5\r\nLeft=5\r\n",
         {0, 0, 1024, 768, 300}},
        {"[Form]\r\nStartStyle=Option1\r\nTop=-20\r\nLeft=-30\r\nHeight=tall\r\n",
         {0, 0, 600, 450, 150}},
        {"[Form]\r\nStartStyle=Option1\r\nTop=-5000\r\nLeft=5000\r\n", {424, 0, 600, 450, 150}},
        {"[Form]\r\nStartStyle=Option1\r\nTop=700\r\nLeft=10\r\nHeight=300\r\n",
         {10, 468, 600, 300, 150}},
        {"[Form]\r\nStartStyle=Option1\r\nTop=2147483647\r\nLeft=-2147483648\r\n"
         "Height=2147483647\r\nWidth=2147483647\r\nSplitWidth=300\r\n",
         {0, 0, 1024, 768, 300}},
        // Option3 reads no key.
        {"[Form]\r\nStartStyle=Option3\r\nTop=30\r\nLeft=40\r\nHeight=500\r\nWidth=700\r\n"
         "SplitWidth=220\r\n",
         {0, 0, 600, 450, 150}},
        {"[Form]\r\nStartStyle=option1\r\nTop=30\r\n", design},
        {"[Form]\r\nStartStyle=Option4\r\nTop=30\r\n", design},
        {"[Form]\r\nStartStyle=\r\nTop=30\r\n", design},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        TMainFm& w = startWith(f, c.ini);
        expectGeometry(w, c.expected, c.ini);
    }
}

// A size or place from the file that the screen cannot show is not shown, and the
// close writes back what was shown instead.
TEST(SettingsLoad, AGeometryOffTheScreenIsShownOnItAndWrittenBackAsShown) {
    MainWindowFixture f;
    TMainFm& w = startWith(f, "[Form]\r\nStartStyle=Option1\r\nTop=-5000\r\nLeft=99999\r\n"
                              "Height=2147483647\r\nWidth=2147483647\r\nSplitWidth=2147483647\r\n");
    // Width and height past the screen shrink to 1024 x 768, and Left=99999 is pulled back to
    // 1024-1024=0.
    EXPECT_EQ(geometryOf(w).width, 1024);
    EXPECT_EQ(geometryOf(w).height, 768);
    // The list cannot take the stored split width and stays narrower than the window.
    EXPECT_LT(w.ListBox1->width(), 1024);
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    w.close();
    // The close replaces each key in place with what was shown, with StartStyle kept first.
    EXPECT_EQ(f.readFile("Folimar.ini"),
              "[Form]\r\nStartStyle=Option1\r\nTop=0\r\nLeft=0\r\nHeight=768\r\nWidth=1024\r\n"
              "SplitWidth=" +
                  std::to_string(w.ListBox1->width()) + "\r\n");
}

TEST(SettingsLoad, OptionTwoCentresOnTheRealScreenWithoutAnInjectedSize) {
    MainWindowFixture f;
    // Dropping the injected 1024 x 768 leaves the primary screen's size; halves are cut by integer
    // division.
    f.options.screenSize.reset();
    TMainFm& w = startWith(f, "[Form]\r\nStartStyle=Option2\r\nHeight=300\r\nWidth=400\r\n");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(w.x(), (screen.width() - 400) / 2);
    EXPECT_EQ(w.y(), (screen.height() - 300) / 2);
}

TEST(SettingsLoad, FontKeysSetTheListAndBothEditorsButNotTheHiddenOne) {
    MainWindowFixture f;
    // 「ＭＳ 明朝」 for the list.
    TMainFm& w = startWith(f, "[Font]\r\nListFont=\x82\x6c\x82\x72 \x96\xbe\x92\xa9\r\n"
                              "ListSize=14\r\nListStyle=fsItalic\r\n"
                              "MemoFont=IPAGothic\r\nMemoSize=9\r\nMemoStyle=fsBold,fsItalic\r\n");
    // The list takes its face, size and italic style from the List keys; the editors below take
    // the Memo keys.
    const QFont list = w.ListBox1->font();
    EXPECT_EQ(list.family(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(list.pointSize(), 14);
    EXPECT_FALSE(list.bold());
    EXPECT_TRUE(list.italic());
    for (QPlainTextEdit* editor : {w.REdit, w.REdit2}) {
        const QFont font = editor->font();
        EXPECT_EQ(font.family(), "IPAGothic");
        EXPECT_EQ(font.pointSize(), 9);
        EXPECT_TRUE(font.bold());
        EXPECT_TRUE(font.italic());
    }
    // The editor used while switching word wrap keeps its design font.
    EXPECT_EQ(w.REdit3->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    // The design size is 13 pixels, set in pixels rather than points.
    EXPECT_EQ(w.REdit3->font().pixelSize(), 13);
}

TEST(SettingsLoad, EmptyNamesAndSizesThatAreNoNumberLeaveTheDesignFont) {
    // Each value fails the size rule: empty, letters, 0 and 1000 outside 1 to 999, negative, a
    // fraction, and hex, which the geometry keys accept but sizes do not.
    for (const char* size : {"", "abc", "0", "1000", "-5", "12.5", "$0C"}) {
        MainWindowFixture f;
        std::string ini = "[Font]\r\nListFont=\r\nMemoFont=\r\nListSize=";
        ini.append(size).append("\r\nMemoSize=").append(size).append("\r\n");
        TMainFm& w = startWith(f, ini);
        // With an empty name and no usable size, each widget keeps its design font, sized in
        // pixels: 12 for the list, 13 for the editors.
        EXPECT_EQ(w.ListBox1->font().family(), QStringLiteral("ＭＳ Ｐゴシック")) << size;
        EXPECT_EQ(w.ListBox1->font().pixelSize(), 12) << size;
        for (QPlainTextEdit* editor : {w.REdit, w.REdit2}) {
            EXPECT_EQ(editor->font().family(), QStringLiteral("ＭＳ Ｐゴシック")) << size;
            EXPECT_EQ(editor->font().pixelSize(), 13) << size;
        }
        // A bad value is not reported.
        EXPECT_TRUE(f.ui.errors.isEmpty()) << size;
        // Start-up goes on past the fonts.
        EXPECT_EQ(w.x(), 0) << size;
        EXPECT_EQ(w.ListBox1->width(), 150) << size;
    }
}

TEST(SettingsLoad, LongFaceNamesCountTheirFirst31BytesOnly) {
    MainWindowFixture f;
    // Fifteen 「明」 (30 bytes) and a sixteenth that would end past byte 31.
    std::string name;
    // Sixteen two-byte pairs make 32 bytes; cut at 31, the last pair loses its second byte and is
    // dropped whole, leaving 15 characters.
    for (int i = 0; i < 16; ++i)
        name += "\x96\xbe";
    TMainFm& w = startWith(f, "[Font]\r\nListFont=" + name + "\r\n");
    EXPECT_EQ(w.ListBox1->font().family(), QString(15, QChar(0x660E)));
}

TEST(SettingsLoad, StyleTextsOtherThanTheFourFormsLeaveTheStyleRegular) {
    struct Case {
        const char* style;
        bool bold;
        bool italic;
    };
    // Only the four exact forms count; case, order or a space after the comma each fall back to
    // regular.
    const Case cases[] = {
        {"", false, false},
        {"fsBold", true, false},
        {"fsItalic", false, true},
        {"fsBold,fsItalic", true, true},
        {"fsbold", false, false},
        {"FSITALIC", false, false},
        {"fsbold,fsitalic", false, false},
        {"fsBold, fsItalic", false, false},
        {"fsItalic,fsBold", false, false},
        {"Bold", false, false},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        std::string ini = "[Font]\r\nListStyle=";
        ini.append(c.style).append("\r\nMemoStyle=").append(c.style).append("\r\n");
        TMainFm& w = startWith(f, ini);
        // The list and both editors read their own style keys, set alike here.
        for (QWidget* widget : {static_cast<QWidget*>(w.ListBox1), static_cast<QWidget*>(w.REdit),
                                static_cast<QWidget*>(w.REdit2)}) {
            EXPECT_EQ(widget->font().bold(), c.bold) << c.style;
            EXPECT_EQ(widget->font().italic(), c.italic) << c.style;
        }
    }
}

TEST(SettingsLoad, ColoursAreNumbersWithRedInTheLowByte) {
    struct Case {
        const char* stored;
        QColor text; // what a text colour key reads as (default black)
        QColor back; // what a background key reads as (default pale yellow)
    };
    const QColor red(255, 0, 0);
    // Hex with $ or 0x and decimal all read; $00336699 splits from the low byte as red 0x99, green
    // 0x66, blue 0x33; a colour name or empty text leaves each key's default.
    const Case cases[] = {
        {"$FF", red, red},
        {"0xFF", red, red},
        {"255", red, red},
        {"$00336699", QColor(0x99, 0x66, 0x33), QColor(0x99, 0x66, 0x33)},
        {"14286847", kPaleYellow, kPaleYellow},
        {"clRed", Qt::black, kPaleYellow},
        {"", Qt::black, kPaleYellow},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        std::string ini = "[Font]\r\n";
        // The same value goes to all four colour keys.
        for (const char* key : {"ListFontColor", "ListBackColor", "MemoFontColor", "MemoBackColor"})
            ini.append(key).append("=").append(c.stored).append("\r\n");
        TMainFm& w = startWith(f, ini);
        EXPECT_EQ(textColor(w.ListBox1), c.text) << c.stored;
        EXPECT_EQ(backColor(w.ListBox1), c.back) << c.stored;
        // Unlike the fonts, the colours reach the hidden REdit3 as well.
        for (QPlainTextEdit* editor : {w.REdit, w.REdit2, w.REdit3}) {
            EXPECT_EQ(textColor(editor), c.text) << c.stored;
            EXPECT_EQ(backColor(editor), c.back) << c.stored;
        }
    }

    // The list and the editors take their own keys.
    MainWindowFixture f;
    // $0000FF is red in the low byte and $FF0000 is blue, so the list text is red and the editor
    // text blue.
    TMainFm& w = startWith(f, "[Font]\r\nListFontColor=$0000FF\r\nListBackColor=$00FF00\r\n"
                              "MemoFontColor=$FF0000\r\nMemoBackColor=$FFFFFF\r\n");
    EXPECT_EQ(textColor(w.ListBox1), QColor(255, 0, 0));
    EXPECT_EQ(backColor(w.ListBox1), QColor(0, 255, 0));
    EXPECT_EQ(textColor(w.REdit2), QColor(0, 0, 255));
    EXPECT_EQ(backColor(w.REdit2), QColor(255, 255, 255));
}

TEST(SettingsLoad, OnOffWordsCountOnlyInTheirExactForm) {
    struct Case {
        const char* ime;
        const char* imeMode;
        const char* flat;
        bool autoRaise;
    };
    // The ON words count only in the exact case shown; any other text, empty included, is off.
    const Case cases[] = {
        {"IMEON", "Hiragana", "FlatON", true},      {"imeon", "don't care", "flaton", false},
        {"IMEOFF", "don't care", "FlatOFF", false}, {"", "don't care", "", false},
        {"Imeon", "don't care", "FLATON", false},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        std::string ini = "[Option]\r\nIMEUse=";
        ini.append(c.ime).append("\r\nBtnFlat=").append(c.flat).append("\r\n");
        TMainFm& w = startWith(f, ini);
        EXPECT_EQ(w.REdit->property("imeMode").toString(), c.imeMode) << c.ime;
        EXPECT_EQ(w.REdit2->property("imeMode").toString(), c.imeMode) << c.ime;
        for (QToolButton* button : w.toolButtons())
            EXPECT_EQ(button->autoRaise(), c.autoRaise)
                << c.flat << " " << button->objectName().toStdString();
    }
}

TEST(SettingsLoad, PathNameBecomesTheFoldersOfBothFileDialogs) {
    MainWindowFixture f;
    // 「/home/u/メモ」
    TMainFm& w = startWith(f, "[Option]\r\nPathName=/home/u/\x83\x81\x83\x82\r\n");
    // Both dialogs take the same folder.
    EXPECT_EQ(w.OpenDialog1.initialDir, QStringLiteral("/home/u/メモ"));
    EXPECT_EQ(w.SaveDialog1.initialDir, QStringLiteral("/home/u/メモ"));
}

TEST(SettingsLoad, BarTitleDrivesBothTitleRules) {
    struct Case {
        const char* stored; // nullptr: no key
        const char* mode;
        const char* nameFirst;
        const char* pathFirst;
    };
    // With no key, each rule keeps its own form: name first shows the name, path first the path;
    // ShowPath and HidePath force one form on both; an unknown word is kept in BarTitleMode yet
    // acts as no key.
    const Case cases[] = {
        {nullptr, "", "Folimar - a.txt", "Folimar - /memo/a.txt"},
        {"ShowPath", "ShowPath", "Folimar - /memo/a.txt", "Folimar - /memo/a.txt"},
        {"HidePath", "HidePath", "Folimar - a.txt", "Folimar - a.txt"},
        {"showpath", "showpath", "Folimar - a.txt", "Folimar - /memo/a.txt"},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        std::string ini = "[Option]\r\n";
        if (c.stored)
            ini.append("BarTitle=").append(c.stored).append("\r\n");
        TMainFm& w = startWith(f, ini);
        EXPECT_EQ(w.BarTitleMode, c.mode);
        // A file name set directly, without opening anything, is enough for the title rules.
        w.FileName = "/memo/a.txt";
        w.SetNameFirstTitle();
        EXPECT_EQ(w.windowTitle(), c.nameFirst) << c.mode;
        w.SetPathFirstTitle();
        EXPECT_EQ(w.windowTitle(), c.pathFirst) << c.mode;
    }

    // Settings are applied before the document named at start-up is opened.
    MainWindowFixture f;
    const QString file = f.writeFile("a.txt", "A\r\n\r\n");
    // Because ShowPath is read before the document is opened, the document named on the command
    // line gets its full path in the caption.
    TMainFm& w = startWith(f, "[Option]\r\nBarTitle=ShowPath\r\n", {file});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Folimar - ") + file);
}

TEST(SettingsSave, WritesTheGeometryThatASecondWindowRestores) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    w.move(130, 70);
    w.resize(640, 480);
    // The handle width is taken off, so the list gets exactly 210 and the editor the rest of 640.
    w.Splitter1->setSizes({210, 640 - 210 - w.Splitter1->handleWidth()});
    // Lets the move, resize and splitter take effect before they are read.
    QCoreApplication::processEvents();
    const Geometry closed = geometryOf(w);
    ASSERT_EQ(closed.list, 210);

    // Writes Top, Left, Height, Width and SplitWidth, in that order, into a file that did not
    // exist, with no StartStyle.
    w.SaveFormGeometry();
    EXPECT_EQ(f.readFile("Folimar.ini"), "[Form]\r\nTop=70\r\nLeft=130\r\nHeight=480\r\n"
                                         "Width=640\r\nSplitWidth=210\r\n");

    // Without StartStyle=Option1, the second window would not read the stored geometry back.
    IniFile(f.dir() / "Folimar.ini").writeString("Form", "StartStyle", "Option1");
    // A second window over the same fixture and options reads the file just written.
    TMainFm second(f.ui, f.options);
    second.show();
    QCoreApplication::processEvents();
    expectGeometry(second, closed, "reopened");

    // Saving again replaces the values in place.
    second.move(10, 20);
    QCoreApplication::processEvents();
    second.SaveFormGeometry();
    // Existing keys keep their places; StartStyle, added later, stays last.
    EXPECT_EQ(f.readFile("Folimar.ini"), "[Form]\r\nTop=20\r\nLeft=10\r\nHeight=480\r\n"
                                         "Width=640\r\nSplitWidth=210\r\nStartStyle=Option1\r\n");
}

TEST(SettingsSave, ClosingWritesTheGeometryUnlessTheUserCancels) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    // Typed but not stored: closing asks first.
    MainWindowFixture::commitText(w.REdit2, QStringLiteral("メモ"));
    // Cancel answers the question: the window stays open and nothing is written.
    f.ui.answers = {UiServices::Answer::Cancel};
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(std::filesystem::exists(f.dir() / "Folimar.ini"));

    // No discards the text: the window closes and writes the default geometry.
    f.ui.answers = {UiServices::Answer::No};
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.readFile("Folimar.ini"), "[Form]\r\nTop=0\r\nLeft=0\r\nHeight=450\r\n"
                                         "Width=600\r\nSplitWidth=150\r\n");
    // No dialog appeared beyond the two questions that were answered.
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(SettingsSave, ARefusedWriteRaisesTheErrorAndLeavesTheFileAsItWas) {
    MainWindowFixture f;
    const std::string before = "[Form]\r\nStartStyle=Option3\r\nTop=1\r\n";
    TMainFm& w = startWith(f, before);
    const std::filesystem::path file = f.dir() / "Folimar.ini";
    {
        // Armed only around the save; the destructor clears it before the file is read back.
        WriteFaultGuard fault(ENOSPC);
        // SaveFormGeometry throws IniWriteError on a refused write; reaching ADD_FAILURE means it
        // did not throw.
        try {
            w.SaveFormGeometry();
            ADD_FAILURE() << "the write went through";
        } catch (const IniWriteError& e) {
            EXPECT_EQ(e.path(), file);
            std::string message = file.string();
            message.append(" に書き込めません");
            // The message is the full path followed by the refusal text.
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // The old bytes survive the failed write.
    EXPECT_EQ(f.readFile("Folimar.ini"), before);
}

TEST(SettingsFiles, ARenamedExecutableKeepsSettingsInFolimarIniAndHistoryInItsOwn) {
    MainWindowFixture f;
    // For an executable named memo, settings go to Folimar.ini and history to memo.ini, both in
    // the folder.
    const SettingsLocation location = SettingsLocation::inFolder(f.dir(), "memo");
    f.options.settingsFile = location.settingsFile;
    f.options.historyFile = location.historyFile;
    ASSERT_EQ(f.options.settingsFile, f.dir() / "Folimar.ini");
    ASSERT_EQ(f.options.historyFile, f.dir() / "memo.ini");
    // Only Folimar.ini counts for the fonts.
    f.writeFile("memo.ini", "[Font]\r\nListSize=20\r\n");
    // The list size comes from Folimar.ini (14), not from memo.ini (20).
    TMainFm& w = startWith(f, "[Font]\r\nListSize=14\r\n");
    EXPECT_EQ(w.ListBox1->font().pointSize(), 14);

    // memo.ini is emptied, so only what this test records shows up in it.
    f.writeFile("memo.ini", "");
    HistoryList(w.options().historyFile).record("/memo/a.txt");
    // The save writes the default geometry, 0,0 600 x 450 with the list 150 wide, to Folimar.ini.
    w.SaveFormGeometry();
    const std::string settings = f.readFile("Folimar.ini");
    const std::string history = f.readFile("memo.ini");
    EXPECT_NE(
        settings.find("[Form]\r\nTop=0\r\nLeft=0\r\nHeight=450\r\nWidth=600\r\nSplitWidth=150"),
        std::string::npos)
        << settings;
    EXPECT_EQ(settings.find("History"), std::string::npos);
    // The History section opens memo.ini with the recorded file as File0, and the geometry never
    // goes there.
    EXPECT_EQ(history.find("[History]\r\nFile0=/memo/a.txt\r\n"), 0u) << history;
    EXPECT_EQ(history.find("Form"), std::string::npos);
}
