#include "editing/TitleListView.h"

#include "gui/QtAccessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

TitleListView::TitleListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Titles are cut at the list's edge, as a list box does; scrolling sideways
    // would only hide the markers.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QItemSelectionModel::SelectionFlags TitleListView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    // Ctrl+click and Ctrl+Space would clear the one selection: they select instead.
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
}

void TitleListView::keyPressEvent(QKeyEvent* event) {
    // With no title selected the current row (the first, after the list was filled)
    // has not been chosen yet: the first step selects it instead of moving past it.
    const bool nothingSelected = selectionModel() && !selectionModel()->hasSelection();
    const int key = event->key();
    const bool step = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Left ||
                      key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_PageUp;
    if (nothingSelected && step && model() && model()->rowCount(rootIndex()) > 0 &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        QModelIndex row = key == Qt::Key_Home ? QModelIndex() : currentIndex();
        if (!row.isValid())
            row = model()->index(0, modelColumn(), rootIndex());
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
        scrollTo(row);
        event->accept();
        return;
    }
    // A list filled after it took the focus (a start-up file read once the window is on
    // screen) has no current row yet: End and Page Down go from the first, as they do
    // once the list has had the focus with its titles in it.
    if ((key == Qt::Key_End || key == Qt::Key_PageDown) && !currentIndex().isValid() && model() &&
        model()->rowCount(rootIndex()) > 0)
        selectionModel()->setCurrentIndex(model()->index(0, modelColumn(), rootIndex()),
                                          QItemSelectionModel::NoUpdate);
    QListView::keyPressEvent(event);
}

void TitleListView::mousePressEvent(QMouseEvent* event) {
    // The right button only opens the pop-up menu: selection and current row stay.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedSelected = index.isValid() && selectionModel()->isSelected(index)
                            ? QPersistentModelIndex(index)
                            : QPersistentModelIndex();
    QListView::mousePressEvent(event);
}

void TitleListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPersistentModelIndex pressed = m_pressedSelected;
    m_pressedSelected = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (pressed.isValid() && indexAt(event->position().toPoint()) == pressed &&
        selectionModel()->isSelected(pressed))
        emit reselected();
}

void TitleListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void TitleListView::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with the right button held selects nothing either.
    if (!(event->buttons() & Qt::LeftButton) && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void TitleListView::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    // The list tells of a new current row itself while it has the focus; a selection of
    // the row that already was current (the first step into the list) it leaves unsaid.
    const QModelIndexList rows = selected.indexes();
    if (rows.size() != 1 || rows.first() != currentIndex() || !hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(rows.first().row());
    QtAccessibility::tell(&event);
}
