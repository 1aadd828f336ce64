#pragma once

#include <QListView>
#include <QPersistentModelIndex>

// The title list behaves as a single-selection list box: the user can change the
// selected title but never clear it (Ctrl+click, Ctrl+Space), the first arrow key or
// Home selects the first title while none is selected, a right click leaves the
// selection alone (it opens the pop-up menu), and a click on the selected title
// reports itself so that the entry can be shown again. Screen readers hear of every
// title the selection reaches, with its place in the list.
class TitleListView : public QListView {
    Q_OBJECT
public:
    explicit TitleListView(QWidget* parent = nullptr);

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

private:
    QPersistentModelIndex m_pressedSelected; // left press on the selected title
};
