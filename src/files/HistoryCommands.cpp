// The recent-files menu.
#include "app/UMain.h"

#include "files/HistoryList.h"
#include "gui/QtText.h"
#include "platform/UnaskedWrite.h"

#include <QAction>
#include <QMenu>

namespace {

// Paths differ only in letter case when they match without regard to it.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return QString::compare(fromCp932(a), fromCp932(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void TMainFm::M_FileClick() { UpdateHistory(); }

void TMainFm::UpdateHistory() {
    M_ROpen->menuAction()->setEnabled(false);
    M_Bar1->setVisible(false);
    HisMenDelete->setVisible(false);

    // The history file holds code page 932: a path it cannot hold exactly would come
    // back as another path, so such a path is not recorded.
    std::string current = toCp932(FileName);
    if (fromCp932(current) != FileName)
        current.clear();
    // Nobody asked for this write: a failure is told once a run. It ends the rebuild, with
    // the submenu disabled.
    HistoryList::Slots stored;
    if (!UnaskedWrite::run(
            m_options.historyFile,
            [&] { stored = HistoryList(m_options.historyFile).update(current, equalsIgnoringCase); },
            [this](const std::string& message) { m_ui.showError(this, QString::fromUtf8(message)); }))
        return;

    bool any = false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        QAction* item = HistMenus[i];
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
        M_ROpen->menuAction()->setEnabled(true);
        M_Bar1->setVisible(true);
        HisMenDelete->setVisible(true);
    }
}

void TMainFm::HistMenuClick(int slot) {
    if (!askUnsavedChanges())
        return;
    const QString previous = FileName;
    FileName = fullPath(HistMenus[static_cast<std::size_t>(slot)]->data().toString());
    try {
        ReloadFile();
    } catch (...) {
        // The document on screen is still the previous one: keep its name with it,
        // and the text typed in the add editor with it too.
        FileName = previous;
        throw;
    }
    if (EditMode == Mode::Add)
        M_ListCancelClick();
}

void TMainFm::HisMenDeleteClick() { HistoryList(m_options.historyFile).clear(); }
