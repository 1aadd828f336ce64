#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

// Draws a title as the list always has: the text 12 pixels in on the list's own
// background and an 8 x 8 marker, blue, red for the selected entry. Selection never
// changes the background.
class TitleListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // 12 pixels for the design font; taller fonts get their line height.
    static int itemHeight(const QFont& font);

private:
    // The titles drawn lately, laid out once: a change of the list moves the rows on
    // screen, and laying out Japanese text costs far more than drawing it again.
    mutable QCache<QString, QStaticText> m_laidOut{512};
    mutable QFont m_laidOutFont;
};
