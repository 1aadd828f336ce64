#pragma once

#include <span>

class QAction;
class QMenu;
class QToolButton;
class TMainFm;

// Every command of the main window, one row each: the handler that all of its
// controls run, the controls themselves (menu item, tool button, pop-up item) with
// their names, captions and hints, its shortcut and the rule that enables it. The
// window builds its menus, tool bar and pop-up menus from these rows, in row order,
// and connects every control to the one dispatcher (TMainFm::runCommand).
//
// A new command is a new row (its handler declared in UMain.h); a new enabled rule is
// the row's `refresh` and `enabled`, applied by TMainFm::applyEnabledRules.
class CommandTable {
public:
    using Handler = void (TMainFm::*)();
    using Rule = bool (*)(const TMainFm&);

    // The routine that sets a command's controls from its rule.
    enum class Refresh {
        None,     // the controls stay as built
        Mode,     // UpdateModeControls: the mode or the selection changed, a menu opens
        EditMenu, // M_EditClick: the Edit menu or PopupMenu2 opens, before a shortcut
    };

    struct Menu {
        enum class Place { MenuBar, Submenu, Popup };
        QMenu* TMainFm::* field;
        const char* name;
        Place place;
        const char* caption = "";
        const char* hint = "";
        QMenu* TMainFm::* parent = nullptr;    // a submenu's menu; it goes in with its first item
        const char* separatorBefore = nullptr; // a submenu's separator in its parent
        Handler onOpen = nullptr;              // runs each time before the menu shows
    };

    struct MenuItem {
        QAction* TMainFm::* field = nullptr; // nullptr: the command has no menu item
        const char* name = "";
        QMenu* TMainFm::* menu = nullptr;
        const char* caption = "";
        const char* hint = "";
        const char* separatorBefore = nullptr; // a separator of this name goes before it
    };

    struct ToolButton {
        QToolButton* TMainFm::* field = nullptr; // nullptr: no tool button
        const char* name = "";
        const char* hint = "";
        const char* icon = "";
        const char* dividerBefore = nullptr;
        const char* caption = ""; // shown beside the picture when not empty
        int width = 25;
    };

    struct PopupItem {
        QAction* TMainFm::* field = nullptr; // nullptr: no pop-up item
        const char* name = "";
        QMenu* TMainFm::* menu = nullptr;
        const char* caption = "";
        const char* separatorBefore = nullptr;
    };

    struct Command {
        Handler handler = nullptr;
        MenuItem menuItem = {};
        // Shown on the menu item and active in the whole window, the editors included.
        // The key runs `beforeShortcut` first (when set), then the handler only if the
        // menu item is enabled.
        const char* shortcut = "";
        Handler beforeShortcut = nullptr;
        ToolButton button = {};
        PopupItem popupItem = {};
        Refresh refresh = Refresh::None;
        Rule enabled = nullptr;
        // Qt turns a check mark before the handler runs; the handler reads it.
        bool checkable = false;
        bool checked = false;
        bool hidden = false; // the item (and its separator) start hidden
    };

    // The menu bar's menus in order, then the submenus and the pop-up menus.
    static std::span<const Menu> menus();
    static std::span<const Command> commands();
    static const Menu& menu(QMenu* TMainFm::* field);
};
