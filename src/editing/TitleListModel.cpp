#include "editing/TitleListModel.h"

#include "gui/QtText.h"
#include "platform/ShiftJisBytes.h"

TitleListModel::TitleListModel(MemoDocument& document, QObject* parent)
    : QAbstractListModel(parent), m_document(document) {
    m_document.setObserver(this);
}

TitleListModel::~TitleListModel() {
    m_document.setObserver(nullptr);
}

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_document.entryCount());
}

// The view asks for every row's index whenever it lays the list out: answered without
// the base class's round of virtual calls.
QModelIndex TitleListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || parent.isValid() ||
        static_cast<std::size_t>(row) >= m_document.entryCount())
        return {};
    return createIndex(row, 0);
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= m_document.entryCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // No character takes more than two bytes.
        const std::string_view title = ShiftJisBytes::prefix(
            m_document.entry(static_cast<std::size_t>(index.row())).Title, 2 * shownTitleChars);
        return fromCp932(title).left(shownTitleChars);
    }
    return {};
}

void TitleListModel::entriesAboutToBeReset() {
    beginResetModel();
}
void TitleListModel::entriesReset() {
    endResetModel();
}

void TitleListModel::entryAboutToBeRemoved(std::size_t index) {
    beginRemoveRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
}
void TitleListModel::entryRemoved(std::size_t) {
    endRemoveRows();
}

void TitleListModel::entriesAboutToBeAppended(std::size_t first, std::size_t count) {
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count - 1));
}
void TitleListModel::entriesAppended() {
    endInsertRows();
}

// The title never changes after an entry is built, so an edit repaints nothing.
void TitleListModel::entryChanged(std::size_t) {}
