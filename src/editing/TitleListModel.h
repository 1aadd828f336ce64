#pragma once

#include "document/MemoDocument.h"

#include <QAbstractListModel>

// The title list's view of the document: one row per entry, its title as display text
// (which screen readers read); the delegate paints it.
class TitleListModel : public QAbstractListModel, private MemoDocument::Observer {
    Q_OBJECT
public:
    explicit TitleListModel(MemoDocument& document, QObject* parent = nullptr);
    ~TitleListModel() override;

    // The most of a title a row shows (and a screen reader reads), in bytes: far more
    // than a row is wide.
    static constexpr std::size_t shownTitleBytes = 1024;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void entriesAboutToBeReset() override;
    void entriesReset() override;
    void entryAboutToBeRemoved(std::size_t index) override;
    void entryRemoved(std::size_t index) override;
    void entriesAboutToBeAppended(std::size_t first, std::size_t count) override;
    void entriesAppended() override;
    void entryChanged(std::size_t index) override;

    MemoDocument& m_document;
};
