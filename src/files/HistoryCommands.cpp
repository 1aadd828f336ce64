// The recent-files menu.
#include "files/HistoryCommands.h"

#include "editing/EntryCommands.h"
#include "files/FileCommands.h"
#include "files/HistoryList.h"
#include "gui/MainFmOptions.h"
#include "gui/QtText.h"
#include "gui/WindowHost.h"
#include "platform/UnaskedWrite.h"

#include <QAction>
#include <QMenu>

namespace {

// Paths differ only in letter case when they match without regard to it.
bool samePathIgnoringCase(std::string_view a, std::string_view b) {
    return QString::compare(fromCp932(a), fromCp932(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void HistoryCommands::rebuildMenu() {
    m_menu.submenu->menuAction()->setEnabled(false);
    m_menu.separator->setVisible(false);
    m_menu.clearItem->setVisible(false);

    // The history file holds code page 932: a path it cannot hold exactly would come
    // back as another path, so such a path is not recorded.
    const QString& fileName = m_files.documentFile();
    std::string current = toCp932(fileName);
    if (fromCp932(current) != fileName)
        current.clear();
    // Nobody asked for this write: a failure is told once a run. It ends the rebuild, with
    // the submenu disabled.
    const std::filesystem::path& historyFile = m_window.options().historyFile;
    HistoryList::Slots stored;
    if (!UnaskedWrite::run(
            historyFile,
            [&] { stored = HistoryList(historyFile).record(current, samePathIgnoringCase); },
            [this](const std::string& message) {
                m_window.uiServices().showError(m_window.dialogParent(),
                                                QString::fromUtf8(message));
            }))
        return;

    bool any = false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        QAction* item = m_menu.items[i];
        if (stored[i].empty()) {
            item->setText(QString());
            item->setData(QString());
            item->setVisible(false);
            continue;
        }
        const QString path = fromCp932(stored[i]);
        // "&" would mark a mnemonic in a menu caption: show the path as it is.
        QString caption = path;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        item->setText(caption);
        item->setData(path);
        item->setVisible(true);
        any = true;
    }
    if (any) {
        m_menu.submenu->menuAction()->setEnabled(true);
        m_menu.separator->setVisible(true);
        m_menu.clearItem->setVisible(true);
    }
}

void HistoryCommands::reopen(int slot) {
    if (!m_files.askUnsavedChanges())
        return;
    // A failed read keeps the document on screen with its name, and the text typed in
    // the add editor with it too.
    m_files.reopen(fullPath(m_menu.items[static_cast<std::size_t>(slot)]->data().toString()));
    if (m_window.mode() == WindowHost::Mode::Add)
        m_entries.cancelAdding();
}

void HistoryCommands::clearHistory() {
    HistoryList(m_window.options().historyFile).clearSlots();
}
