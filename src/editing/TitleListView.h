#pragma once

#include <QImage>
#include <QListView>
#include <QPersistentModelIndex>

#include <string>
#include <vector>

class StartupRead;

// The title list behaves as a single-selection list box: the user can change the
// selected title but never clear it (Ctrl+click, Ctrl+Space), the first arrow key or
// Home selects the first title while none is selected, a right click leaves the
// selection alone (it opens the pop-up menu), and a click on the selected title
// reports itself so that the entry can be shown again. Screen readers hear of every
// title the selection reaches, with its place in the list.
//
// Every row is one height (the delegate's for the list's font, found again when the
// font or style changes), so the list places its rows by arithmetic: storing or deleting
// one of 270,000 entries costs no pass over the rows, where QListView's own layout
// visits every row whenever their number changes.
class TitleListView : public QListView {
    Q_OBJECT
public:
    explicit TitleListView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void setModel(QAbstractItemModel* model) override;

    // While the start-up file is still being read, makes ready the titles the list will
    // show first, so that the list is drawn soon after the read instead of glyph by glyph.
    void prepareFirstTitles(StartupRead& read);

signals:
    // A left click on the title that was already selected.
    void reselected();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void reset() override;
    bool event(QEvent* event) override;
    QSize viewportSizeHint() const override;

private:
    int rows() const;
    // Height of every row, at least 1.
    int rowHeight() const;
    // Rows that fit the viewport whole (at least 1).
    int rowsPerPage() const;
    // The first row shown at the top.
    int firstShownRow() const;

    mutable int m_rowHeight = 0; // 0: to be found
    // The kind of image the rows were last drawn into.
    QImage::Format m_drawnFormat = QImage::Format_Invalid;
    QMetaObject::Connection m_rowsRemoved;

    QPersistentModelIndex m_pressedSelected; // left press on the selected title
};
