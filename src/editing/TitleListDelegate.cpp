#include "editing/TitleListDelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

int TitleListDelegate::itemHeight(const QFont& font) {
    return std::max(12, QFontMetrics(font).height());
}

QSize TitleListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), itemHeight(option.font));
}

void TitleListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect r = option.rect;
    const QWidget* view = option.widget;
    const QPalette& palette = view ? view->palette() : option.palette;
    painter->save();
    painter->fillRect(r, palette.color(QPalette::Base));

    painter->setFont(option.font);
    painter->setPen(palette.color(QPalette::Text));
    const QRect textRect(r.left() + 12, r.top(), std::max(0, r.width() - 12), r.height());
    if (option.font != m_laidOutFont) {
        m_laidOut.clear();
        m_laidOutFont = option.font;
    }
    const QString title = index.data(Qt::DisplayRole).toString();
    QStaticText* text = m_laidOut.object(title);
    if (!text) {
        text = new QStaticText(title);
        text->setTextFormat(Qt::PlainText);
        QTextOption noWrap;
        noWrap.setWrapMode(QTextOption::NoWrap);
        text->setTextOption(noWrap);
        text->prepare(QTransform(), option.font);
        m_laidOut.insert(title, text);
    }
    // Cut at the list's edge, as a list box does.
    painter->save();
    painter->setClipRect(textRect, Qt::IntersectClip);
    painter->drawStaticText(textRect.topLeft(), *text);
    painter->restore();

    // An outline drawn with a one-pixel pen around a rectangle of 7 covers 8 x 8 pixels.
    const QRect marker(r.left() + 2, r.top() + 2, 7, 7);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Qt::black, 1));
    const bool selected = option.state & QStyle::State_Selected;
    painter->setBrush(selected ? QColor(255, 0, 0) : QColor(0, 0, 255));
    painter->drawRect(marker);

    if (option.state & QStyle::State_HasFocus && view && view->hasFocus()) {
        painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
