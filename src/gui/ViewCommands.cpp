// The view switches, the about box, the help note and exit.
#include "gui/ViewCommands.h"

#include "gui/MainFmOptions.h"
#include "gui/QtText.h"
#include "gui/UiServices.h"
#include "gui/WindowHost.h"
#include "gui/WindowZOrder.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QStatusBar>
#include <QString>
#include <QToolBar>
#include <QWidget>

// Each switch follows the state it shows, not the check mark, so that a menu item that
// has already flipped its own mark when clicked cannot leave the two apart.
void ViewCommands::switchToolBar() {
    const bool show = m_controls.toolBar->isHidden();
    m_controls.toolItem->setChecked(show);
    m_controls.toolBar->setVisible(show);
}

void ViewCommands::switchStatusBar() {
    const bool show = m_controls.statusBar->isHidden();
    m_controls.statusItem->setChecked(show);
    m_controls.statusBar->setVisible(show);
}

void ViewCommands::switchStayOnTop() {
    m_stayOnTop = !m_stayOnTop;
    m_controls.stayOnTopItem->setChecked(m_stayOnTop);
    WindowZOrder::setTopmost(m_controls.window, m_stayOnTop);
}

void ViewCommands::showHelpNote() {
    QString text = QStringLiteral("同梱のHelp.flmを開いてご覧下さい。");
    // Where the note lies differs between a portable folder and an install.
    const MainFmOptions& options = m_window.options();
    if (!options.helpNote.empty())
        text += QStringLiteral("\n\n場所: %1")
                    .arg(QDir::toNativeSeparators(fromPath(options.helpNote)));
    m_window.uiServices().showMessage(m_window.dialogParent(), text);
}

void ViewCommands::showAbout() {
    if (QDialog* about = m_about ? m_about() : nullptr)
        m_window.uiServices().execDialog(*about);
}

void ViewCommands::exit() {
    m_controls.window->close();
}
