// Cut, copy, paste, select all and word wrap of the entry editors, through the real main
// window.
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each entry is its title line, its body lines and an empty line, all ended by CR LF, so entry 1
// shows in REdit as "B\nb1\n" and its stored Body is "B\r\nb1\r\n".
const std::string kTwoEntries = "A\r\na1\r\n\r\nB\r\nb1\r\n\r\n";

// Sets the anchor at `from`, then moves the position to `to` while keeping the anchor. With from
// equal to to, the selection is empty and the cursor sits there. Positions count characters of the
// shown text, and each line break counts as one.
void select(QPlainTextEdit* editor, int from, int to) {
    QTextCursor c = editor->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
}

// Text and RichText carry plain text. Picture, HtmlOnly and Nothing carry none, and the cases
// expect Paste to be enabled only for the first two.
enum class Clip { Text, RichText, Picture, HtmlOnly, Nothing };

// A new QMimeData is built on each call and handed to the clipboard, which takes ownership of it,
// so no case sees what an earlier case left there.
void fillClipboard(Clip clip) {
    auto* data = new QMimeData;
    switch (clip) {
    case Clip::Text:
        data->setText(QStringLiteral("clip"));
        break;
    case Clip::RichText:
        data->setText(QStringLiteral("clip"));
        data->setHtml(QStringLiteral("<b>clip</b>"));
        break;
    // The braces give `picture` its own scope, since a case label may not jump past an initialised
    // local.
    case Clip::Picture: {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
        break;
    }
    case Clip::HtmlOnly:
        data->setHtml(QStringLiteral("<b>clip</b>"));
        break;
    case Clip::Nothing:
        break;
    }
    QApplication::clipboard()->setMimeData(data);
}

// The eleven enabled states: Cut, Copy, Select all and Paste, each on every control it
// has, which must agree.
struct EditStates {
    // The order of the fields is the order of the braced values in the cases below: cut, copy,
    // selectAll, paste.
    bool cut, copy, selectAll, paste;
    // The defaulted comparison lets EXPECT_EQ check all four states at once.
    bool operator==(const EditStates&) const = default;
};

// Each tool button and pop-up item is first checked against its menu item. Select all has no tool
// button, so it has two controls where the others have three, eleven controls in all. Only the
// menu items' states are returned, since the checks have already tied the rest to them.
EditStates editStates(TMainFm& w) {
    EXPECT_EQ(w.M_Cut->isEnabled(), w.B_Cut->isEnabled());
    EXPECT_EQ(w.M_Cut->isEnabled(), w.P_Cut->isEnabled());
    EXPECT_EQ(w.M_Copy->isEnabled(), w.B_Copy->isEnabled());
    EXPECT_EQ(w.M_Copy->isEnabled(), w.P_Copy->isEnabled());
    EXPECT_EQ(w.M_SellectAll->isEnabled(), w.P_SellectAll->isEnabled());
    EXPECT_EQ(w.M_Paste->isEnabled(), w.B_Paste->isEnabled());
    EXPECT_EQ(w.M_Paste->isEnabled(), w.P_Paste->isEnabled());
    return {w.M_Cut->isEnabled(), w.M_Copy->isEnabled(), w.M_SellectAll->isEnabled(),
            w.M_Paste->isEnabled()};
}

// processEvents lets the menu's opening run, and the enabled states are brought up to date then.
// Hiding the menu afterwards leaves none open for the next step.
void openAndClose(TMainFm& w, QMenu* menu) {
    menu->popup(w.mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    menu->hide();
}

} // namespace

// Each case sets up the editors, fills the clipboard, gives the list the focus and opens a menu,
// then compares all eleven controls with the expected states.
TEST(ClipboardEnabled, FollowTheTargetEditorAndTheClipboardWhenAMenuOpens) {
    enum class Setup { NothingShown, EntryShown, EntrySelected, AddEmpty, AddTypedSelected };
    struct Case {
        const char* name;
        Setup setup;
        Clip clip;
        bool popup; // PopupMenu2 opens, else the Edit menu
        EditStates expected;
    };
    const Case cases[] = {
        {"browse, nothing shown, text on the clipboard",
         Setup::NothingShown,
         Clip::Text,
         false,
         {false, false, false, true}},
        {"browse, entry shown, nothing selected, picture only",
         Setup::EntryShown,
         Clip::Picture,
         false,
         {false, false, true, false}},
        {"browse, text selected, formatted text",
         Setup::EntrySelected,
         Clip::RichText,
         true,
         {true, true, true, true}},
        {"browse, text selected, HTML without plain text",
         Setup::EntrySelected,
         Clip::HtmlOnly,
         false,
         {true, true, true, false}},
        {"browse, text selected, empty clipboard",
         Setup::EntrySelected,
         Clip::Nothing,
         true,
         {true, true, true, false}},
        // The browse editor keeps its selection, but add mode's target is the add editor.
        {"add mode, empty add editor",
         Setup::AddEmpty,
         Clip::Text,
         false,
         {false, false, false, true}},
        {"add mode, typed text selected",
         Setup::AddTypedSelected,
         Clip::Picture,
         true,
         {true, true, true, false}},
    };
    // A fresh fixture and window for each case, so no selection, mode or clipboard state carries
    // over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        TMainFm& w = f.start({f.writeFile("m.txt", kTwoEntries)});
        // Every setup but NothingShown shows entry 1. EntryShown leaves an empty selection at 0;
        // the others select 0..3, "B", the break and "b".
        if (c.setup != Setup::NothingShown) {
            w.selectEntry(1);
            select(w.REdit, 0, c.setup == Setup::EntryShown ? 0 : 3);
        }
        if (c.setup == Setup::AddEmpty || c.setup == Setup::AddTypedSelected)
            w.M_ListNewClick();
        if (c.setup == Setup::AddTypedSelected) {
            // "new" is typed into the add editor, and then only its "e" (1..2) is selected.
            typeInto(w.REdit2, QStringLiteral("new"));
            select(w.REdit2, 1, 2);
        }
        // Focus is no part of it: the list has it.
        w.ListBox1->setFocus();
        // The clipboard is filled last, just before the menu opens, so the update reads this
        // case's content.
        fillClipboard(c.clip);
        openAndClose(w, c.popup ? w.PopupMenu2 : w.M_Edit);
        EXPECT_EQ(editStates(w), c.expected);
    }
}

TEST(ClipboardEnabled, ToolButtonsStartEnabledAndKeepTheLastUpdate) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kTwoEntries)});
    // An empty clipboard. The test's title says the buttons start enabled regardless.
    fillClipboard(Clip::Nothing);
    // Before any menu opens, with nothing to cut and no text to paste.
    EXPECT_TRUE(w.B_Cut->isEnabled() && w.B_Copy->isEnabled() && w.B_Paste->isEnabled());
    // Cut with no entry shown and nothing selected changes nothing: the editor stays empty and the
    // clipboard gets no text.
    QTest::mouseClick(w.B_Cut, Qt::LeftButton);
    EXPECT_EQ(w.REdit->toPlainText(), "");
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasText());

    // Entry 0 is shown and "A" plus its line break (0..2) is selected, so the update made when the
    // Edit menu opens enables Cut.
    w.selectEntry(0);
    select(w.REdit, 0, 2);
    openAndClose(w, w.M_Edit);
    EXPECT_TRUE(w.B_Cut->isEnabled());
    // The selection goes, the buttons stay until a menu opens again.
    select(w.REdit, 1, 1);
    EXPECT_TRUE(w.B_Cut->isEnabled() && w.B_Copy->isEnabled());
    // Opening the pop-up menu makes the update again, now with an empty selection, so Cut and Copy
    // go off.
    openAndClose(w, w.PopupMenu2);
    EXPECT_FALSE(w.B_Cut->isEnabled() || w.B_Copy->isEnabled());
}

TEST(ClipboardCommands, ActOnTheTargetEditorAndReachTheEntrysBytes) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kTwoEntries)});
    makeActive(&w);
    w.selectEntry(1);
    fillClipboard(Clip::Text);

    // Ctrl+X with nothing selected does nothing, wherever the focus is.
    w.ListBox1->setFocus();
    // The shortcut is sent to the list, not to the editor.
    QTest::keyClick(w.ListBox1, Qt::Key_X, Qt::ControlModifier);
    // The clipboard still holds "clip": nothing was cut.
    EXPECT_EQ(QApplication::clipboard()->text(), "clip");
    EXPECT_FALSE(w.IsModified());

    // The browse editor is the target even with the focus in the list.
    select(w.REdit, 0, 1);
    // "B" (0..1) is selected. Ctrl+X sent to the list cuts it from REdit, and the entry's stored
    // bytes lose it at once, keeping their CR LF line ends.
    QTest::keyClick(w.ListBox1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "B");
    EXPECT_EQ(w.document().entry(1).Body, "\r\nb1\r\n");
    // Ctrl+P is the paste shortcut here. It puts "B" back at the cursor, which is at 0 after the
    // cut.
    QTest::keyClick(w.ListBox1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w.document().entry(1).Body, "B\r\nb1\r\n");
    // In "B\nb1\n", positions 2..4 are "b1".
    select(w.REdit, 2, 4);
    QTest::keyClick(w.ListBox1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "b1");

    // Ctrl+P with no text on the clipboard does nothing.
    fillClipboard(Clip::Picture);
    // With only a picture on the clipboard there is no text to paste.
    QTest::keyClick(w.REdit, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w.document().entry(1).Body, "B\r\nb1\r\n");

    // Select all, and the tool buttons, on the browse editor.
    w.M_SellectAllClick();
    // selectedText gives U+2029 for each line break. The copy on the next lines puts "\n" on the
    // clipboard instead.
    EXPECT_EQ(w.REdit->textCursor().selectedText(), QStringLiteral("B\u2029b1\u2029"));
    QTest::mouseClick(w.B_Copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "B\nb1\n");

    // In add mode everything goes to the add editor; the entry stays as it is.
    w.M_ListNewClick();
    typeInto(w.REdit2, QStringLiteral("xyz"));
    w.M_SellectAllClick();
    EXPECT_EQ(w.REdit2->textCursor().selectedText(), "xyz");
    // Cut takes everything from the add editor and leaves its bytes empty.
    w.M_CutClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "xyz");
    EXPECT_EQ(w.addEditorBytes(), "");
    w.M_EditClick();
    // Paste runs twice, once from the tool button and once from the command, and each adds "xyz".
    QTest::mouseClick(w.B_Paste, Qt::LeftButton);
    w.M_PasteClick();
    EXPECT_EQ(w.addEditorBytes(), "xyzxyz");
    EXPECT_EQ(w.document().entry(1).Body, "B\r\nb1\r\n");
    // No error box was raised anywhere in the sequence.
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

// What code page 932 cannot hold is "?" at once, through the command and through the
// editor's own Ctrl+V alike, and saved as shown.
TEST(ClipboardCommands, PastedTextTakesItsStoredForm) {
    // The two ways to paste that must give the same result.
    const std::function<void(TMainFm&)> routes[] = {
        [](TMainFm& w) { w.M_PasteClick(); },
        [](TMainFm& w) { QTest::keyClick(w.REdit, Qt::Key_V, Qt::ControlModifier); },
    };
    for (const auto& paste : routes) {
        MainWindowFixture f;
        TMainFm& w = f.start({f.writeFile("m.txt", kTwoEntries)});
        w.selectEntry(0);
        w.REdit->setFocus();
        // The cursor goes right after the title "A", with nothing selected.
        select(w.REdit, 1, 1);
        // An emoji and U+301C, which code page 932 cannot hold as they are.
        QApplication::clipboard()->setText(QString::fromUtf8("x😀\u301Cy"));
        paste(w);
        // The editor shows the stored form straight after the paste: "?" for the emoji and U+FF5E
        // for U+301C.
        EXPECT_EQ(w.REdit->toPlainText(), QString::fromUtf8("Ax?～y\na1\n"));
        w.M_SaveClick();
        // The saved file holds U+FF5E as 0x81 0x60, and the rest of the file is unchanged.
        EXPECT_EQ(f.readFile("m.txt"), "Ax?\x81\x60y\r\na1\r\n\r\nB\r\nb1\r\n\r\n");
    }
}

TEST(WordWrap, StartsWrappingAndTheAddEditorFollowsOnlyWhileShown) {
    using Mode = QPlainTextEdit::LineWrapMode;
    struct Editor {
        Mode wrap;
        Qt::ScrollBarPolicy horizontal, vertical;
        bool operator==(const Editor&) const = default;
    };
    auto state = [](QPlainTextEdit* e) {
        return Editor{e->lineWrapMode(), e->horizontalScrollBarPolicy(),
                      e->verticalScrollBarPolicy()};
    };
    // The three editor states the steps expect. Wrapping with the switch on turns the horizontal
    // bar off; `both` is the state both editors start in.
    const Editor both{Mode::WidgetWidth, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded};
    const Editor unwrapped{Mode::NoWrap, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded};
    const Editor wrapped{Mode::WidgetWidth, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded};

    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kTwoEntries)});
    EXPECT_TRUE(w.M_Wordwrap->isChecked());
    EXPECT_EQ(state(w.REdit), both);
    EXPECT_EQ(state(w.REdit2), both);
    // REdit3 wraps and has no scroll bars at all.
    EXPECT_EQ(state(w.REdit3),
              (Editor{Mode::WidgetWidth, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff}));

    // Each step: the switch (or add mode), then REdit, REdit2 and the check mark.
    struct Step {
        const char* name;
        std::function<void()> run;
        Editor edit, edit2;
    };
    // REdit2 follows the switch only while add mode shows it. Off in browse mode leaves it as
    // `both`, and on in browse mode at the end leaves it unwrapped.
    const Step steps[] = {
        {"off in browse mode", [&] { w.M_Wordwrap->trigger(); }, unwrapped, both},
        {"add mode", [&] { w.M_ListNewClick(); }, unwrapped, both},
        {"on in add mode", [&] { w.M_Wordwrap->trigger(); }, wrapped, wrapped},
        {"off in add mode", [&] { w.M_Wordwrap->trigger(); }, unwrapped, unwrapped},
        {"back to browse mode, on",
         [&] {
             w.M_ListCancelClick();
             // The click handler is called directly here, while the other steps trigger the
             // action. The check-mark assertion below must hold for both routes.
             w.M_WordwrapClick();
         },
         wrapped, unwrapped},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        EXPECT_EQ(state(w.REdit), s.edit);
        EXPECT_EQ(state(w.REdit2), s.edit2);
        // The check mark always matches REdit's wrap mode.
        EXPECT_EQ(w.M_Wordwrap->isChecked(), w.REdit->lineWrapMode() == Mode::WidgetWidth);
    }
}

// While the editors change, the hourglass shows and REdit3 fills their place beneath
// them; nothing of the entry changes.
TEST(WordWrap, TheSwitchShowsREdit3BeneathAndChangesNoText) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kTwoEntries)});
    w.selectEntry(1);
    // Lets the layout settle before REdit's geometry is compared with what REdit3 had when it was
    // shown.
    QCoreApplication::processEvents();

    // What the filter saw when REdit3 was shown and when it was hidden.
    struct Seen {
        bool shown = false, hidden = false;
        QRect geometry;
        bool beneath = false;
        bool busy = false;
        bool busyAtHide = false;
        bool redrawnAtHide = false;
    } seen;
    struct Watch : QObject {
        TMainFm* w;
        Seen* seen;
        // Qt stacks siblings in the order of their parent's children list, so a smaller index than
        // REdit's means REdit3 lies beneath REdit. The filter returns false, so the events still
        // reach REdit3.
        bool eventFilter(QObject*, QEvent* e) override {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            const bool busy = cursor && cursor->shape() == Qt::WaitCursor;
            if (e->type() == QEvent::Show) {
                seen->shown = true;
                seen->busy = busy;
                seen->geometry = w->REdit3->geometry();
                const QObjectList& siblings = w->REdit->parentWidget()->children();
                seen->beneath = siblings.indexOf(w->REdit3) < siblings.indexOf(w->REdit);
            } else if (e->type() == QEvent::Hide) {
                seen->hidden = true;
                seen->busyAtHide = busy;
                // REdit's updates are already back on by the time REdit3 hides.
                seen->redrawnAtHide = w->REdit->updatesEnabled();
            }
            return false;
        }
    } watch;
    watch.w = &w;
    watch.seen = &seen;
    // The filter is installed only for the switch and removed right after it.
    w.REdit3->installEventFilter(&watch);

    w.M_WordwrapClick();
    w.REdit3->removeEventFilter(&watch);
    EXPECT_TRUE(seen.shown && seen.hidden);
    EXPECT_TRUE(seen.busy && seen.busyAtHide);
    EXPECT_EQ(seen.geometry, w.REdit->geometry());
    EXPECT_TRUE(seen.beneath);
    EXPECT_TRUE(seen.redrawnAtHide);
    EXPECT_FALSE(w.REdit3->isVisible());
    // The wait cursor has been taken off again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w.REdit->toPlainText(), "B\nb1\n");
    EXPECT_EQ(w.selectedIndex(), 1);
    EXPECT_FALSE(w.IsModified());
    // No undo step: the switch changes no text.
    EXPECT_FALSE(w.REdit->document()->isUndoAvailable());
}
