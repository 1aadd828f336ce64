#pragma once

#include "document/EntriesChange.h"
#include "document/MemoDocument.h"

#include <QAbstractListModel>

// The title list's view of the document: one row per entry, its title as display text
// (which screen readers read); the delegate paints it. A title is given only as far as
// a row can show it: one line of a file can be megabytes long, and laying it out whole
// to paint a row took the window half a minute.
class TitleListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Characters of a title given at most (a few screens' width).
    static constexpr int shownTitleChars = 512;

    explicit TitleListModel(MemoDocument& document, QObject* parent = nullptr);
    ~TitleListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // A title as the list shows it.
    static QString shownTitle(std::string_view title);

private:
    // Turns the document's notices into the model's own.
    void documentChanged(const EntriesChange& change);

    MemoDocument& m_document;
};
