#include "editing/TitleListModel.h"

#include "gui/QtText.h"
#include "platform/ShiftJisBytes.h"

TitleListModel::TitleListModel(MemoDocument& document, QObject* parent)
    : QAbstractListModel(parent), m_document(document) {
    m_document.setViewListener([this](const EntriesChange& change) { documentChanged(change); });
}

TitleListModel::~TitleListModel() {
    m_document.setViewListener({});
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
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return shownTitle(m_document.entry(static_cast<std::size_t>(index.row())).Title);
    // Screen readers say where the title stands, as the status bar shows it.
    if (role == Qt::AccessibleDescriptionRole)
        return QStringLiteral("%1 / %2").arg(index.row() + 1).arg(m_document.entryCount());
    return {};
}

QString TitleListModel::shownTitle(std::string_view title) {
    // No character takes more than two bytes.
    return fromCp932(ShiftJisBytes::prefix(title, 2 * shownTitleChars)).left(shownTitleChars);
}

void TitleListModel::documentChanged(const EntriesChange& change) {
    const auto first = static_cast<int>(change.index);
    const auto last = static_cast<int>(change.index + change.count) - 1;
    switch (change.kind) {
    case EntriesChange::Kind::AboutToReset:
        beginResetModel();
        break;
    case EntriesChange::Kind::Reset:
        endResetModel();
        break;
    case EntriesChange::Kind::AboutToRemove:
        beginRemoveRows(QModelIndex(), first, last);
        break;
    case EntriesChange::Kind::Removed:
        endRemoveRows();
        break;
    case EntriesChange::Kind::AboutToAppend:
        beginInsertRows(QModelIndex(), first, last);
        break;
    case EntriesChange::Kind::Appended:
        endInsertRows();
        break;
    // The title never changes after an entry is built, so an edit repaints nothing.
    case EntriesChange::Kind::AboutToSetBody:
    case EntriesChange::Kind::AboutToSplice:
    case EntriesChange::Kind::BodyChanged:
        break;
    }
}
