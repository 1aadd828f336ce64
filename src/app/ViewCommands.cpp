// The view switches, the about box and the help note.
#include "app/UMain.h"

#include "app/TAboutFm.h"
#include "gui/QtText.h"
#include "gui/WindowZOrder.h"

#include <QAction>
#include <QDir>
#include <QStatusBar>
#include <QToolBar>

// Each switch follows the state it shows, not the check mark, so that a menu item that
// has already flipped its own mark when clicked cannot leave the two apart.
void TMainFm::M_ToolClick() {
    const bool show = ToolBar1->isHidden();
    M_Tool->setChecked(show);
    ToolBar1->setVisible(show);
}

void TMainFm::M_StatusClick() {
    const bool show = StatusBar1->isHidden();
    M_Status->setChecked(show);
    StatusBar1->setVisible(show);
}

void TMainFm::M_StayOnTopClick() {
    m_stayOnTop = !m_stayOnTop;
    M_StayOnTop->setChecked(m_stayOnTop);
    WindowZOrder::setTopmost(this, m_stayOnTop);
}

void TMainFm::M_HelpOpenClick() {
    QString text = QStringLiteral("同梱のHelp.flmを開いてご覧下さい。");
    // Where the note lies differs between a portable folder and an install.
    if (!m_options.helpNote.empty())
        text += QStringLiteral("\n\n場所: %1")
                    .arg(QDir::toNativeSeparators(fromPath(m_options.helpNote)));
    m_ui.showMessage(this, text);
}

void TMainFm::M_AboutClick() {
    if (AboutFm)
        m_ui.execDialog(*AboutFm);
}

void TMainFm::M_ExitClick() {
    close();
}
