// The view switches, the help note, the settings command and the about box, through
// the real main window.
#include "support/ProgramWindows.h"

#include "app/ProjectInfo.h"
#include "app/TAboutFm.h"
#include "settings/TPathFm.h"
#include "settings/TSetFm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

QRect placeIn(TMainFm& w, QWidget* child) {
    // Gives the child's rectangle in the main window's coordinates, so places can be compared
    // across layout changes whatever parents lie between.
    return QRect(child->mapTo(&w, QPoint(0, 0)), child->size());
}

void settle(TMainFm& w) {
    // Pending events run, the top layout is forced to recompute, and events run again, so geometry
    // from a show or hide is applied before anything is measured.
    QCoreApplication::processEvents();
    w.layout()->activate();
    QCoreApplication::processEvents();
}

} // namespace

TEST(ViewCommands, EachBarSwitchesTwiceBackWithItsCheckMarkAndLendsItsSpace) {
    struct Case {
        const char* name;
        // A member-function pointer for the handler, a pointer to the QAction* member for the
        // check mark, and a capture-less lambda, converted to a plain function pointer, that
        // returns the bar.
        void (TMainFm::*handler)();
        QAction* TMainFm::* item;
        QWidget* (*bar)(TMainFm&);
    };
    const Case cases[] = {
        {"tool bar", &TMainFm::M_ToolClick, &TMainFm::M_Tool,
         [](TMainFm& w) -> QWidget* { return w.ToolBar1; }},
        {"status bar", &TMainFm::M_StatusClick, &TMainFm::M_Status,
         [](TMainFm& w) -> QWidget* { return w.StatusBar1; }},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        TMainFm& w = f.start();
        QWidget* bar = c.bar(w);
        QAction* item = w.*c.item;
        // Settled first so the baseline rectangles are final.
        settle(w);
        const QRect list = placeIn(w, w.ListBox1);
        const QRect editor = placeIn(w, w.REdit2);
        ASSERT_TRUE(item->isChecked()) << c.name;

        (w.*c.handler)();
        settle(w);
        EXPECT_FALSE(bar->isVisible()) << c.name;
        EXPECT_FALSE(item->isChecked()) << c.name;
        // The list and the editors take the bar's height; the list stays at the left.
        const int lent = bar->height();
        EXPECT_EQ(placeIn(w, w.ListBox1).height(), list.height() + lent) << c.name;
        EXPECT_EQ(placeIn(w, w.REdit2).height(), editor.height() + lent) << c.name;
        EXPECT_EQ(placeIn(w, w.ListBox1).left(), list.left()) << c.name;
        EXPECT_EQ(placeIn(w, w.REdit2).width(), editor.width()) << c.name;

        (w.*c.handler)();
        settle(w);
        EXPECT_TRUE(bar->isVisible()) << c.name;
        EXPECT_TRUE(item->isChecked()) << c.name;
        // Showing the bar again restores the original rectangles exactly.
        EXPECT_EQ(placeIn(w, w.ListBox1), list) << c.name;
        EXPECT_EQ(placeIn(w, w.REdit2), editor) << c.name;

        // A menu item that flipped its own mark before the handler ran still ends in step.
        item->setChecked(false);
        (w.*c.handler)();
        EXPECT_EQ(item->isChecked(), bar->isVisible()) << c.name;
    }
}

TEST(ViewCommands, StayOnTopSwitchesItsMarkWithoutMovingResizingOrActivating) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    QWidget other;
    other.show();
    makeActive(&other);
    // The window sits partly off the left edge while another window holds activation.
    w.move(-120, 40);
    QCoreApplication::processEvents();
    const QRect before = w.frameGeometry();
    EXPECT_FALSE(w.M_StayOnTop->isChecked());

    // Changing window flags hides a Qt window, so the test checks that it comes back at the same
    // frame geometry, visible, without taking activation from the other window.
    w.M_StayOnTopClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.M_StayOnTop->isChecked());
    EXPECT_EQ(w.frameGeometry(), before);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &other);

    w.M_StayOnTopClick();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.M_StayOnTop->isChecked());
    EXPECT_EQ(w.frameGeometry(), before);
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

TEST(ViewCommands, HelpShowsWhereTheHelpNoteIsAndSettingsShowsTheDialog) {
    MainWindowFixture f;
    f.options.helpNote = "/usr/share/folimar/Help.flm";
    ProgramWindows p(f);
    p.main.M_HelpOpenClick();
    // The help command only shows a message naming the help note's path, after a blank line.
    EXPECT_EQ(f.ui.messages, QStringList({"同梱のHelp.flmを開いてご覧下さい。\n\n"
                                          "場所: /usr/share/folimar/Help.flm"}));

    // The script runs while the next dialog is shown and here does nothing. The settings dialog
    // must be the only one shown, and no dialog may go without a script.
    f.ui.dialogScripts.push_back(whileShown([](QDialog&) {}));
    p.main.M_SetClick();
    EXPECT_EQ(f.ui.dialogsShown, std::vector<QString>({"SetFm"}));
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(AboutBox, ShowsTheProgramAndOpensTheMakersAddressesStayingOpen) {
    MainWindowFixture f;
    ProgramWindows p(f);
    f.ui.dialogScripts.push_back(whileShown([&](QDialog& d) {
        auto& about = static_cast<TAboutFm&>(d);
        EXPECT_EQ(about.windowTitle(), "Folimarについて");
        EXPECT_EQ(about.Label1->text(), "Folimar");
        EXPECT_EQ(about.Label3->text(), "Ver1.3");
        EXPECT_FALSE(about.Image1->pixmap().isNull());
        // No close, minimise or maximise button, and a size the user cannot change.
        EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(about.windowFlags() & Qt::WindowMinMaxButtonsHint);
        // Equal minimum and maximum sizes fix the box's size.
        EXPECT_EQ(about.minimumSize(), about.maximumSize());

        // Whatever the link text, the two labels open the contact mail address and then the home
        // page, and the box stays open until Button1 is clicked.
        emit about.LblName->linkActivated(QStringLiteral("#"));
        emit about.LblHomePage->linkActivated(QStringLiteral("#"));
        EXPECT_TRUE(about.isVisible());
        click(about.Button1);
        EXPECT_FALSE(about.isVisible());
    }));
    p.main.M_AboutClick();
    EXPECT_EQ(f.ui.dialogsShown, std::vector<QString>({"AboutFm"}));
    ASSERT_EQ(f.ui.openedUrls.size(), 2u);
    // The URLs are recorded in order: the first is mailto: followed by the contact address, the
    // second the home page address.
    EXPECT_EQ(f.ui.openedUrls[0].toString(),
              QStringLiteral("mailto:") + QString::fromUtf8(ProjectInfo::contactAddress));
    EXPECT_EQ(f.ui.openedUrls[1].toString(), QString::fromUtf8(ProjectInfo::homePageAddress));
    EXPECT_TRUE(f.ui.messages.isEmpty());
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(AboutBox, IsCentredOnTheMainWindowEvenWhereThatLiesOffTheScreen) {
    struct Case {
        QPoint at;
        QSize size;
    };
    // Odd sizes show the halves truncated. (The headless screen pushes windows placed at
    // negative places back by their frame, so partly off the screen is tried at the
    // far edges here.)
    const Case cases[] = {
        {{100, 80}, {600, 450}}, {{700, 500}, {601, 451}}, {{900, 700}, {333, 221}}};
    for (const Case& c : cases) {
        MainWindowFixture f;
        ProgramWindows p(f);
        p.main.resize(c.size);
        p.main.move(c.at);
        QCoreApplication::processEvents();
        QPoint shownAt;
        f.ui.dialogScripts.push_back(
            whileShown([&](QDialog& d) { shownAt = d.frameGeometry().topLeft(); }));
        p.main.M_AboutClick();
        const QRect main = p.main.frameGeometry();
        const QSize own = p.aboutFm->frameGeometry().size();
        // Integer division truncates the halves. For a 333-pixel-wide main frame, the box's left
        // is main.left + 166 − own.width / 2.
        EXPECT_EQ(shownAt, QPoint(main.left() + main.width() / 2 - own.width() / 2,
                                  main.top() + main.height() / 2 - own.height() / 2))
            << c.at.x() << "," << c.at.y();
        // Not pulled back onto the screen.
        const QRect screen = p.main.screen()->geometry();
        // When the main window is not wholly on the screen, the box must not be wholly on it
        // either, which means it was not pulled back inside.
        if (!screen.contains(main)) {
            EXPECT_FALSE(screen.contains(QRect(shownAt, own))) << c.at.x() << "," << c.at.y();
        }
    }
}

TEST(OtherWindows, AreMadeOnceAfterTheListIsDrawnOrFirstByACommandThatShowsOne) {
    {
        // Start-up lists the file without them; they come right after, owned by the window.
        MainWindowFixture f;
        f.options.arguments = {f.writeFile("a.txt", "Alpha\r\nbody\r\n")};
        TMainFm w(f.ui, f.options);
        bool madeBeforeListed = true;
        QObject::connect(&w, &TMainFm::startupFinished, &w,
                         [&] { madeBeforeListed = w.SetFm || w.AboutFm; });
        w.show();
        // The event loop runs until the deferred creation has made the settings window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.SetFm != nullptr; }, 10000));
        EXPECT_FALSE(madeBeforeListed);
        EXPECT_EQ(w.document().entryCount(), 1);
        EXPECT_EQ(w.SetFm->parentWidget(), &w);
        ASSERT_NE(w.AboutFm, nullptr);
        EXPECT_EQ(w.AboutFm->parentWidget(), &w);
        ASSERT_NE(w.SetFm->pathFm(), nullptr);
        // The path dialog starts at the cleaned current directory.
        EXPECT_EQ(w.SetFm->pathFm()->directory(), QDir::cleanPath(QDir::currentPath()));
    }
    {
        // The about box asked for before that: all three are made then, and only then.
        MainWindowFixture f;
        TMainFm w(f.ui, f.options);
        TSetFm* madeByCommand = nullptr;
        f.ui.dialogScripts.push_back(whileShown([](QDialog&) {}));
        // The about box is requested before the deferred creation has run, so the command itself
        // must make the windows.
        QObject::connect(&w, &TMainFm::startupFinished, &w, [&] {
            w.M_AboutClick();
            madeByCommand = w.SetFm;
        });
        w.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return madeByCommand != nullptr; }, 10000));
        // Any creation still pending gets to run here, and would show up as a second child below.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.ui.dialogsShown, std::vector<QString>({"AboutFm"}));
        EXPECT_EQ(w.SetFm, madeByCommand);
        // Exactly one settings window and one about box exist, so the deferred step did not make a
        // second set.
        EXPECT_EQ(w.findChildren<TSetFm*>().size(), 1);
        EXPECT_EQ(w.findChildren<TAboutFm*>().size(), 1);
    }
}
