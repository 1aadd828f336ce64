/*
 * Stands in for QListView as a single-selection list box whose rows all share one height, so every
 * row is placed by arithmetic instead of by a pass over the rows. rowHeight() measures that height
 * once from the delegate and caches it in m_rowHeight. Painting, hit testing, scrolling and
 * rubber-band selection all derive from it and from verticalOffset(), which turns the scroll bar
 * value (a row in ScrollPerItem mode, pixels otherwise) into pixels. The cache is cleared on a new
 * model, a reset, and font, style or polish events, and updateGeometries() recomputes the scroll
 * range after resizes, inserts, removals and resets. The mouse overrides drop non-left buttons and
 * pair press with release to emit reselected().
 */
#include "editing/TitleListView.h"

#include "document/StartupRead.h"
#include "editing/TitleListDelegate.h"
#include "editing/TitleListModel.h"
#include "gui/QtAccessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

TitleListView::TitleListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Titles are cut at the list's edge, as a list box does; scrolling sideways
    // would only hide the markers.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// QListView's command is computed first and only a Deselect or Toggle is rewritten, so plain
// clicks and arrow keys keep their usual flags.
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
    // End and Page Down are left out: they only need a start row, which the second branch gives
    // them before QListView moves on from it.
    const int key = event->key();
    const bool step = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Left ||
                      key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_PageUp;
    // Any Shift, Ctrl or Alt combination goes to QListView unchanged.
    if (nothingSelected && step && model() && model()->rowCount(rootIndex()) > 0 &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // Home always takes row 0; the other step keys take the current row, or row 0 if there is
        // none. With row 5 current and nothing selected, Down selects 5, not 6.
        QModelIndex row = key == Qt::Key_Home ? QModelIndex() : currentIndex();
        if (!row.isValid())
            row = model()->index(0, modelColumn(), rootIndex());
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
        scrollTo(row);
        // Accepted and returned here so that QListView does not move the cursor a second time.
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

// Whether the press lands on an already selected row is read before QListView changes the
// selection. It is kept as a persistent index so that it follows rows inserted or removed before
// the release.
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
    // Copied and cleared before the base call, so a press never carries over to a later release.
    const QPersistentModelIndex pressed = m_pressedSelected;
    m_pressedSelected = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    // Press on selected row 3, drag to row 4 and release: no signal, because the release point
    // must hit the pressed row and that row must still be selected.
    if (pressed.isValid() && indexAt(event->position().toPoint()) == pressed &&
        selectionModel()->isSelected(pressed))
        emit reselected();
}

void TitleListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // As with press and release, a non-left double-click never reaches QListView.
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

void TitleListView::prepareFirstTitles(StartupRead& read) {
    const auto* delegate = qobject_cast<const TitleListDelegate*>(itemDelegate());
    if (!delegate)
        return;
    QStringList titles;
    // One title more than a page is asked for, so that a count above rowsPerPage() shows whether a
    // scroll bar will be needed. With 20 rows per page, 21 titles means a bar.
    for (const std::string& title : read.firstTitles(static_cast<std::size_t>(rowsPerPage()) + 1))
        titles.push_back(TitleListModel::shownTitle(title));
    // A file of more titles than a page is listed with the scroll bar, which takes its
    // width from the rows: they are made ready for the width they will be drawn in.
    int width = viewport()->width();
    const QScrollBar* bar = verticalScrollBar();
    // The bar's width is taken off only if it is not already shown (a shown bar is already outside
    // the viewport), may appear on its own, and is not a transient overlay bar that takes no
    // width.
    if (titles.size() > rowsPerPage() && !bar->isVisible() &&
        verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
        !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
        width -= bar->sizeHint().width();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, std::max(0, width), rowHeight());
    // m_drawnFormat stays Format_Invalid until paintEvent has drawn into an image.
    delegate->prepare(titles, option, palette(), m_drawnFormat, viewport()->devicePixelRatioF(),
                      rowHeight());
}

int TitleListView::rows() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Measured lazily from the delegate's size hint for row 0 (an invalid index while the list is
// empty), or from the font height without a delegate, plus spacing above and below. The result is
// held at 1 or more so that later divisions by it never divide by zero.
int TitleListView::rowHeight() const {
    if (m_rowHeight <= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first =
            rows() > 0 ? model()->index(0, modelColumn(), rootIndex()) : QModelIndex();
        const QAbstractItemDelegate* delegate = itemDelegate();
        const int height =
            delegate ? delegate->sizeHint(option, first).height() : fontMetrics().height();
        m_rowHeight = std::max(1, height + 2 * spacing());
    }
    return m_rowHeight;
}

int TitleListView::rowsPerPage() const {
    // A 200 px viewport with 18 px rows holds 11 whole rows; a viewport shorter than one row still
    // counts 1.
    return std::max(1, viewport()->height() / rowHeight());
}

int TitleListView::firstShownRow() const {
    // In pixel mode the value is divided down to the row partly shown at the top: 190 px over 18
    // px rows gives row 10.
    return verticalScrollMode() == ScrollPerItem ? verticalScrollBar()->value()
                                                 : verticalScrollBar()->value() / rowHeight();
}

int TitleListView::horizontalOffset() const {
    // The horizontal range is held at 0, so the rows never scroll sideways.
    return 0;
}

int TitleListView::verticalOffset() const {
    // Pixels in either mode: a per-item value of 10 with 18 px rows gives 180.
    return verticalScrollMode() == ScrollPerItem ? verticalScrollBar()->value() * rowHeight()
                                                 : verticalScrollBar()->value();
}

bool TitleListView::isIndexHidden(const QModelIndex&) const {
    return false;
}

QRect TitleListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    // Each row spans the viewport's full width. Row 12 with 18 px rows and offset 180 gives y =
    // 36.
    return {0, index.row() * rowHeight() - verticalOffset(), viewport()->width(), rowHeight()};
}

QModelIndex TitleListView::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int y = point.y() + verticalOffset();
    // A negative y is caught before dividing, because integer division rounds toward zero: -5 / 18
    // would otherwise give row 0.
    const int row = y < 0 ? -1 : y / rowHeight();
    if (row < 0 || row >= rows())
        return {};
    return model()->index(row, modelColumn(), rootIndex());
}

void TitleListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    const int row = index.row();
    const int page = rowsPerPage();
    const int first = firstShownRow();
    int top = first;
    // EnsureVisible keeps the top row while the row is wholly shown. With top 10, 11 rows per page
    // and row 25, the new top is 15.
    switch (hint) {
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - page + 1;
        break;
    case PositionAtCenter:
        top = row - page / 2;
        break;
    case EnsureVisible:
        if (row < first)
            top = row;
        else if (row >= first + page)
            top = row - page + 1;
        break;
    }
    // Only the lower bound is clamped here; setValue keeps the value within the range that
    // updateGeometries set.
    top = std::max(0, top);
    verticalScrollBar()->setValue(verticalScrollMode() == ScrollPerItem ? top : top * rowHeight());
}

void TitleListView::doItemsLayout() {
    // QListView's layout would visit every row: the rows are placed by their number.
    QAbstractItemView::doItemsLayout();
}

void TitleListView::updateGeometries() {
    const int count = rows();
    const int page = rowsPerPage();
    horizontalScrollBar()->setRange(0, 0);
    if (verticalScrollMode() == ScrollPerItem) {
        verticalScrollBar()->setSingleStep(1);
        verticalScrollBar()->setPageStep(page);
        // With 100 rows and 11 per page the range is 0 to 89, so the last page ends on the last
        // row.
        verticalScrollBar()->setRange(0, std::max(0, count - page));
    } else {
        const int h = rowHeight();
        verticalScrollBar()->setSingleStep(h);
        verticalScrollBar()->setPageStep(viewport()->height());
        // In pixel mode the range runs to the full row height less one viewport: 100 rows of 18 px
        // in a 200 px viewport gives 0 to 1600.
        verticalScrollBar()->setRange(0, std::max(0, count * h - viewport()->height()));
    }
    QAbstractItemView::updateGeometries();
}

QSize TitleListView::viewportSizeHint() const {
    return {viewport()->width(), rows() * rowHeight()};
}

void TitleListView::paintEvent(QPaintEvent* event) {
    if (!model())
        return;
    QPainter painter(viewport());
    // The format is recorded only when the painter draws into an image; for any other device the
    // last recorded value stays.
    if (const QPaintEngine* engine = painter.paintEngine();
        engine && engine->paintDevice() && engine->paintDevice()->devType() == QInternal::Image)
        m_drawnFormat = static_cast<const QImage*>(engine->paintDevice())->format();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel* selections = selectionModel();
    const int h = rowHeight();
    const int offset = verticalOffset();
    const QRect area = event->rect();
    // Only rows that meet the exposed rectangle are painted. Rect 0 to 99 with offset 180 and 18
    // px rows gives rows 10 to 15. With no rows, last is -1 and the loop never runs.
    const int first = std::max(0, (area.top() + offset) / h);
    const int last = std::min(rows() - 1, (area.bottom() + offset) / h);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = QRect(0, row * h - offset, viewport()->width(), h);
        // The state is rebuilt from the view's base state for each row, so selection and focus
        // flags do not carry over to the next row.
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            if (!itemEnabled)
                option.state &= ~QStyle::State_Enabled;
            // The color group is chosen per item only while the view itself is enabled; a disabled
            // view keeps its own state for every row.
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal
                                                            : QPalette::Disabled);
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// The page size follows the viewport height, so the scroll range is set again after every resize.
void TitleListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

// Every row is placed from verticalOffset() when painted, so a full repaint takes the place of
// pixel scrolling.
void TitleListView::scrollContentsBy(int, int) {
    viewport()->update();
}

void TitleListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel() || rows() == 0)
        return;
    const QRect r = rect.normalized();
    // Both ends are clamped to real rows, so a rubber band dragged past the last row selects up to
    // the last; the result is one contiguous range.
    const int first = std::clamp((r.top() + verticalOffset()) / rowHeight(), 0, rows() - 1);
    const int last = std::clamp((r.bottom() + verticalOffset()) / rowHeight(), 0, rows() - 1);
    const QItemSelection selection(model()->index(first, modelColumn(), rootIndex()),
                                   model()->index(last, modelColumn(), rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion TitleListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const int top = range.top() * rowHeight() - verticalOffset();
        const int bottom = (range.bottom() + 1) * rowHeight() - verticalOffset();
        // Ranges wholly above or below the viewport add nothing to the region.
        if (bottom >= 0 && top <= viewport()->height())
            region += QRect(0, top, viewport()->width(), bottom - top);
    }
    return region;
}

QModelIndex TitleListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = rows();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Without a current row every action lands on row 0.
    if (row < 0)
        return model()->index(0, modelColumn(), rootIndex());
    int to = row;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        to = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        to = row + 1;
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = count - 1;
        break;
    case MovePageUp:
        // A page step is one row less than a page, and at least 1, so one row stays in view. Row
        // 30 with 11 rows per page moves to row 20 or 40.
        to = row - std::max(1, rowsPerPage() - 1);
        break;
    case MovePageDown:
        to = row + std::max(1, rowsPerPage() - 1);
        break;
    case MoveLeft:
    case MoveRight:
        break; // one column: nothing beside it
    }
    return model()->index(std::clamp(to, 0, count - 1), modelColumn(), rootIndex());
}

void TitleListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // Rows inserted under another parent do not change this list's count.
    if (parent == rootIndex()) {
        updateGeometries();
        viewport()->update();
    }
}

void TitleListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // Only a repaint here: the count drops after removal, so the range is set by the rowsRemoved
    // connection made in setModel.
    if (parent == rootIndex())
        viewport()->update();
}

void TitleListView::setModel(QAbstractItemModel* model) {
    // The old model's connection is dropped first, so its removals no longer reach this view.
    QObject::disconnect(m_rowsRemoved);
    QListView::setModel(model);
    m_rowHeight = 0;
    // The rows are counted again once they are gone.
    if (model)
        m_rowsRemoved = connect(model, &QAbstractItemModel::rowsRemoved, this,
                                [this](const QModelIndex& parent) {
                                    if (parent == rootIndex())
                                        updateGeometries();
                                });
}

void TitleListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    // QListView's handling is skipped here, as it is for layout.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void TitleListView::reset() {
    // Cleared before the base reset, so any measuring during it uses the new model's rows.
    m_rowHeight = 0;
    QAbstractItemView::reset();
    updateGeometries();
}

bool TitleListView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
        // Cleared before the base class handles the event, so geometry worked out during it
        // measures the height again.
        m_rowHeight = 0;
        break;
    default:
        break;
    }
    const bool handled = QListView::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometries();
    return handled;
}

void TitleListView::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    // The list tells of a new current row itself while it has the focus; a selection of
    // the row that already was current (the first step into the list) it leaves unsaid.
    const QModelIndexList rows = selected.indexes();
    // Announced only when exactly one index is selected, it is the current row, and the list has
    // the focus; the child number is the row.
    if (rows.size() != 1 || rows.first() != currentIndex() || !hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(rows.first().row());
    QtAccessibility::tell(&event);
}
