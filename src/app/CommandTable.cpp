/*
 * Describes the main window's menus and commands as constant tables of pointers to TMainFm
 * members. kMenus lists the menu-bar menus, two File submenus and two pop-up menus, some with a
 * click handler of their own. kCommands gives each command its handler and menu item, and
 * optionally a tool button, pop-up item, shortcut, check state, refresh kind and enabled-state
 * predicate. Rows stand in menu order, and the tool bar and pop-ups take their controls in that
 * same order. menus(), commands() and menu() are the only ways to reach the tables from outside
 * this file.
 */
#include "app/CommandTable.h"

#include "app/UMain.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <stdexcept>

namespace {

using Command = CommandTable::Command;
using Menu = CommandTable::Menu;
using Place = Menu::Place;
using Refresh = CommandTable::Refresh;
using Mode = TMainFm::Mode;

// Enabled-state predicates for the command rows; each reads only the window's current state. The
// list commands carry Refresh::Mode alongside theirs, and the edit commands carry
// Refresh::EditMenu.
bool inBrowseMode(const TMainFm& w) {
    return w.EditMode == Mode::Browse;
}
// Add mode: the store and cancel rows for a new entry use this.
bool inAddMode(const TMainFm& w) {
    return w.EditMode == Mode::Add;
}
// Needs both browse mode and a selected row; a selectedIndex() below zero counts as no selection,
// so deletion is off when nothing is chosen.
bool entrySelected(const TMainFm& w) {
    return w.EditMode == Mode::Browse && w.selectedIndex() >= 0;
}
// Reads whichever editor targetEditor() returns; cut and copy depend on its cursor having a
// selection. Their rows, together with paste, also name M_EditClick, the Edit menu's own handler,
// as beforeShortcut.
bool targetHasSelection(const TMainFm& w) {
    return w.targetEditor()->textCursor().hasSelection();
}
// Select all is enabled as soon as that editor's document holds any text.
bool targetHasText(const TMainFm& w) {
    return !w.targetEditor()->document()->isEmpty();
}
// The window is not consulted; paste depends only on the clipboard.
bool clipboardHasText(const TMainFm&) {
    return TMainFm::clipboardHasText();
}

// clang-format off
const Menu kMenus[] = {
    {&TMainFm::M_File,   "M_File",   Place::MenuBar, "ファイル(&F)", "", nullptr, nullptr, &TMainFm::M_FileClick},
    {&TMainFm::M_List,   "M_List",   Place::MenuBar, "リスト(&L)", "", nullptr, nullptr, &TMainFm::M_ListClick},
    {&TMainFm::M_Edit,   "M_Edit",   Place::MenuBar, "編集(&E)", "", nullptr, nullptr, &TMainFm::M_EditClick},
    {&TMainFm::M_Show,   "M_Show",   Place::MenuBar, "表示(&V)"},
    {&TMainFm::M_Find,   "M_Find",   Place::MenuBar, "検索(&F)"},
    {&TMainFm::M_Option, "M_Option", Place::MenuBar, "オプション(&O)"},
    {&TMainFm::M_Help,   "M_Help",   Place::MenuBar, "ヘルプ(&H)"},
    {&TMainFm::M_ROpen,  "M_ROpen",  Place::Submenu, "開き直す", "過去に開いたファイルを開きます", &TMainFm::M_File},
    {&TMainFm::M_Ang,    "M_Ang",    Place::Submenu, "暗号化", "", &TMainFm::M_File, "N2"},
    {&TMainFm::PopupMenu1, "PopupMenu1", Place::Popup, "", "", nullptr, nullptr, &TMainFm::M_ListClick},
    {&TMainFm::PopupMenu2, "PopupMenu2", Place::Popup, "", "", nullptr, nullptr, &TMainFm::M_EditClick},
};

// A recent-files item: no caption until the history fills it in.
constexpr Command history(CommandTable::Handler handler, QAction* TMainFm::*field, const char* name) {
    // Sets only a handler, a menu item under M_ROpen with its field and object name, and the
    // hidden flag; the hint, button and pop-up item stay default-initialised. The ten such rows
    // sit between Open and the history-deletion item, which is likewise hidden and also sits under
    // M_ROpen.
    return {.handler = handler,
            .menuItem = {field, name, &TMainFm::M_ROpen},
            .hidden = true};
}

// Rows in menu order; the tool bar and the pop-up menus take their controls in the
// same order (M_Exit comes last: it ends the File menu and the tool bar alike).
const Command kCommands[] = {
    {.handler = &TMainFm::M_NewClick,
     .menuItem = {&TMainFm::M_New, "M_New", &TMainFm::M_File, "新規作成(&N)", "新規にファイルを作成します"},
     .button = {&TMainFm::B_New, "B_New", "新規にファイルを作成します", "new"}},
    {.handler = &TMainFm::M_OpenClick,
     .menuItem = {&TMainFm::M_Open, "M_Open", &TMainFm::M_File, "開く(&O)", "既存のファイルを開きます"},
     .button = {&TMainFm::B_Open, "B_Open", "既存のファイルを開きます", "open"}},
    history(&TMainFm::HistMenu0Click, &TMainFm::HistMenu0, "HistMenu0"),
    history(&TMainFm::HistMenu1Click, &TMainFm::HistMenu1, "HistMenu1"),
    history(&TMainFm::HistMenu2Click, &TMainFm::HistMenu2, "HistMenu2"),
    history(&TMainFm::HistMenu3Click, &TMainFm::HistMenu3, "HistMenu3"),
    history(&TMainFm::HistMenu4Click, &TMainFm::HistMenu4, "HistMenu4"),
    history(&TMainFm::HistMenu5Click, &TMainFm::HistMenu5, "HistMenu5"),
    history(&TMainFm::HistMenu6Click, &TMainFm::HistMenu6, "HistMenu6"),
    history(&TMainFm::HistMenu7Click, &TMainFm::HistMenu7, "HistMenu7"),
    history(&TMainFm::HistMenu8Click, &TMainFm::HistMenu8, "HistMenu8"),
    history(&TMainFm::HistMenu9Click, &TMainFm::HistMenu9, "HistMenu9"),
    {.handler = &TMainFm::HisMenDeleteClick,
     .menuItem = {&TMainFm::HisMenDelete, "HisMenDelete", &TMainFm::M_ROpen, "履歴の削除(&D)", "", "M_Bar1"},
     .hidden = true},
    {.handler = &TMainFm::M_SaveClick,
     .menuItem = {&TMainFm::M_Save, "M_Save", &TMainFm::M_File, "上書保存(&S)", "上書き保存します"},
     .button = {&TMainFm::B_Save, "B_Save", "ﾌｧｲﾙを保存する", "save"}},
    {.handler = &TMainFm::M_SaveAsClick,
     .menuItem = {&TMainFm::M_SaveAs, "M_SaveAs", &TMainFm::M_File, "名前を付けて保存(&A)", "別名で保存します"}},
    {.handler = &TMainFm::M_AngOpenClick,
     .menuItem = {&TMainFm::M_AngOpen, "M_AngOpen", &TMainFm::M_Ang, "暗号化ファイルを開く(&O)", "暗号化ファイルを開きます"}},
    {.handler = &TMainFm::M_AngSaveClick,
     .menuItem = {&TMainFm::M_AngSave, "M_AngSave", &TMainFm::M_Ang, "暗号化して保存(&S)", "暗号化して保存します"}},

    {.handler = &TMainFm::M_ListNewClick,
     .menuItem = {&TMainFm::M_ListNew, "M_ListNew", &TMainFm::M_List, "リスト追加(&N)", "リストを新規に作成します"},
     .button = {&TMainFm::B_ListNew, "B_ListNew", "リスト追加", "listnew", "ToolButton1"},
     .popupItem = {&TMainFm::P_ListNew, "P_ListNew", &TMainFm::PopupMenu1, "リスト追加"},
     .refresh = Refresh::Mode, .enabled = inBrowseMode},
    {.handler = &TMainFm::M_ListAddClick,
     .menuItem = {&TMainFm::M_ListAdd, "M_ListAdd", &TMainFm::M_List, "リスト格納(&S)", "リストへ格納します"},
     .button = {&TMainFm::B_ListAdd, "B_ListAdd", "リスト格納", "listadd"},
     .popupItem = {&TMainFm::P_ListAdd, "P_ListAdd", &TMainFm::PopupMenu1, "リスト格納"},
     .refresh = Refresh::Mode, .enabled = inAddMode},
    {.handler = &TMainFm::M_ListCancelClick,
     .menuItem = {&TMainFm::M_ListCancel, "M_ListCancel", &TMainFm::M_List, "リスト追加取消(&C)", "リストの追加を取り消します"},
     .button = {&TMainFm::B_ListCancel, "B_ListCancel", "リスト追加取消", "listcancel"},
     .popupItem = {&TMainFm::P_ListCancel, "P_ListCancel", &TMainFm::PopupMenu1, "リスト追加取消"},
     .refresh = Refresh::Mode, .enabled = inAddMode},
    {.handler = &TMainFm::M_ListDelClick,
     .menuItem = {&TMainFm::M_ListDel, "M_ListDel", &TMainFm::M_List, "リスト削除(&D)", "リストを削除します", "N9"},
     .button = {&TMainFm::B_ListDel, "B_ListDel", "リスト削除", "listdel"},
     .popupItem = {&TMainFm::P_ListDel, "P_ListDel", &TMainFm::PopupMenu1, "リスト削除", "N1"},
     .refresh = Refresh::Mode, .enabled = entrySelected},

    {.handler = &TMainFm::M_CutClick,
     .menuItem = {&TMainFm::M_Cut, "M_Cut", &TMainFm::M_Edit, "切り取り(&T)", "選択範囲の切り取り"},
     .shortcut = "Ctrl+X", .beforeShortcut = &TMainFm::M_EditClick,
     .button = {&TMainFm::B_Cut, "B_Cut", "切り取り", "cut", "ToolButton2"},
     .popupItem = {&TMainFm::P_Cut, "P_Cut", &TMainFm::PopupMenu2, "カット"},
     .refresh = Refresh::EditMenu, .enabled = targetHasSelection},
    {.handler = &TMainFm::M_CopyClick,
     .menuItem = {&TMainFm::M_Copy, "M_Copy", &TMainFm::M_Edit, "コピー(&C)", "選択範囲のコピー"},
     .shortcut = "Ctrl+C", .beforeShortcut = &TMainFm::M_EditClick,
     .button = {&TMainFm::B_Copy, "B_Copy", "コピー", "copy"},
     .popupItem = {&TMainFm::P_Copy, "P_Copy", &TMainFm::PopupMenu2, "コピー"},
     .refresh = Refresh::EditMenu, .enabled = targetHasSelection},
    {.handler = &TMainFm::M_PasteClick,
     .menuItem = {&TMainFm::M_Paste, "M_Paste", &TMainFm::M_Edit, "貼り付け(&P)", "貼り付け"},
     .shortcut = "Ctrl+P", .beforeShortcut = &TMainFm::M_EditClick,
     .button = {&TMainFm::B_Paste, "B_Paste", "貼り付け", "paste"},
     .popupItem = {&TMainFm::P_Paste, "P_Paste", &TMainFm::PopupMenu2, "貼り付け"},
     .refresh = Refresh::EditMenu, .enabled = clipboardHasText},
    {.handler = &TMainFm::M_SellectAllClick,
     .menuItem = {&TMainFm::M_SellectAll, "M_SellectAll", &TMainFm::M_Edit, "全て選択(&A)", "全て選択します", "N5"},
     .popupItem = {&TMainFm::P_SellectAll, "P_SellectAll", &TMainFm::PopupMenu2, "全て選択", "N3"},
     .refresh = Refresh::EditMenu, .enabled = targetHasText},

    {.handler = &TMainFm::M_ToolClick,
     .menuItem = {&TMainFm::M_Tool, "M_Tool", &TMainFm::M_Show, "ツールバー(&B)", "ツールバーの表示・非表示"},
     .checkable = true, .checked = true},
    {.handler = &TMainFm::M_StatusClick,
     .menuItem = {&TMainFm::M_Status, "M_Status", &TMainFm::M_Show, "ステータスバー(&S)", "ステータスバーの表示・非表示"},
     .checkable = true, .checked = true},
    {.handler = &TMainFm::M_WordwrapClick,
     .menuItem = {&TMainFm::M_Wordwrap, "M_Wordwrap", &TMainFm::M_Show, "右端で折り返す(&W)", "右端で折り返します", "N11"},
     .checkable = true, .checked = true},
    {.handler = &TMainFm::M_StayOnTopClick,
     .menuItem = {&TMainFm::M_StayOnTop, "M_StayOnTop", &TMainFm::M_Show, "常に手前に表示(&T)", "常に手前に表示します"},
     .checkable = true},

    {.handler = &TMainFm::M_FindStartClick,
     .menuItem = {&TMainFm::M_FindStart, "M_FindStart", &TMainFm::M_Find, "文字列検索(&T)", "文字列を検索します"},
     .button = {&TMainFm::B_Find, "B_Find", "検索", "find", "ToolButton3"}},
    {.handler = &TMainFm::M_FindNextClick,
     .menuItem = {&TMainFm::M_FindNext, "M_FindNext", &TMainFm::M_Find, "次を検索(&N)", "次を検索します"},
     .shortcut = "F3",
     .button = {&TMainFm::B_FindNext, "B_FindNext", "次を検索　F3キーでも検索できます", "findnext"}},

    {.handler = &TMainFm::M_SetClick,
     .menuItem = {&TMainFm::M_Set, "M_Set", &TMainFm::M_Option, "設定(&T)", "各設定をします"},
     .button = {&TMainFm::B_Tool, "B_Tool", "設定", "settings", "ToolButton4"}},

    {.handler = &TMainFm::M_HelpOpenClick,
     .menuItem = {&TMainFm::M_HelpOpen, "M_HelpOpen", &TMainFm::M_Help, "ヘルプ(&Q)", "ヘルプの表示"},
     .shortcut = "F1",
     .button = {&TMainFm::B_Help, "B_Help", "ヘルプ", "help", "ToolButton5"}},
    {.handler = &TMainFm::M_AboutClick,
     .menuItem = {&TMainFm::M_About, "M_About", &TMainFm::M_Help, "バージョン情報(&V)", "バージョン情報"},
     .button = {&TMainFm::B_About, "B_About", "このソフトについて", "about"}},

    {.handler = &TMainFm::M_ExitClick,
     .menuItem = {&TMainFm::M_Exit, "M_Exit", &TMainFm::M_File, "終了(&X)", "Folimarを終了します", "N4"},
     .button = {&TMainFm::B_Exit, "B_Exit", "Folimarの終了", "exit", "BtnSpacer", "終了(&X)", 73}},
};
// clang-format on

} // namespace

// A view over the static array, valid for the whole program, with rows in table order. kMenus
// holds seven menu-bar menus, two submenus under File and two pop-ups; PopupMenu1 shares
// M_ListClick with the List menu, and PopupMenu2 shares M_EditClick with the Edit menu.
std::span<const Menu> CommandTable::menus() {
    return kMenus;
}

// The same for the command rows, in menu order with M_Exit last; the four Show rows are checkable,
// and all but M_StayOnTop start checked.
std::span<const Command> CommandTable::commands() {
    return kCommands;
}

// Looks up a menu by the TMainFm member it fills.
const Menu& CommandTable::menu(QMenu* TMainFm::* field) {
    // Linear scan; pointer-to-member equality picks the row for that field, and each field appears
    // only once in kMenus.
    for (const Menu& m : kMenus)
        if (m.field == field)
            return m;
    // Reaching this point means a row names a parent menu that kMenus lacks, an error in the
    // tables themselves rather than in any input.
    throw std::logic_error("a command names a menu the table does not have");
}
