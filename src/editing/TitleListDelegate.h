#pragma once

#include <QCache>
#include <QColor>
#include <QFont>
#include <QImage>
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

    // The start of `title` that is laid out and drawn where `width` pixels of it show:
    // the list never scrolls sideways, so the rest of a long title is never seen. It
    // reaches some way past the edge, so what shows is drawn exactly as the whole title
    // would be; a title that fits, or that has text written right to left, comes back
    // whole.
    static QString shownPart(const QString& title, const QFont& font, int width);

    // Lays out and draws `titles` ahead of the list's drawing, as paint() would draw them
    // in rows of `option.rect` onto an image of `format` (the one the list was last drawn
    // into), so that the list's first drawing of them only copies pixels.
    void prepare(const QStringList& titles, const QStyleOptionViewItem& option,
                 const QPalette& palette, QImage::Format format, qreal ratio, int height) const;
    // How many times a title has been drawn into pixels to be kept.
    int titlesDrawn() const { return m_titlesDrawn; }

private:
    // The title laid out once, and (where the list is drawn into an image) its pixels on
    // the list's background; null pixels: draw the text itself.
    const QStaticText& laidOut(const QString& title, const QFont& font) const;
    const QImage* drawn(const QString& title, const QStyleOptionViewItem& option,
                        const QPalette& palette, QPainter* painter, int height) const;
    struct Look;
    const QImage* drawn(const QString& title, const Look& look) const;

    // shownPart, kept for the titles drawn lately at this font and width step.
    QString shownPartOf(const QString& title, const QFont& font, int width) const;
    mutable QCache<QString, QString> m_shown{1024};
    mutable QFont m_shownFont;
    mutable int m_shownStep = -1;

    // The titles drawn lately, laid out once: a change of the list moves the rows on
    // screen, and laying out Japanese text costs far more than drawing it again.
    mutable QCache<QString, QStaticText> m_laidOut{512};
    mutable QFont m_laidOutFont;
    // ... and their pixels, copied into place: a store or a delete draws every row on
    // screen again, and drawing text glyph by glyph costs several times the copy. Cost in
    // kilobytes; kept for one look of the list (font, colours, pixel ratio, format).
    mutable QCache<QString, QImage> m_drawn{4096};
    struct Look {
        QFont font;
        QColor text;
        QColor base;
        qreal ratio = 0;
        QImage::Format format = QImage::Format_Invalid;
        int height = 0;
        bool operator==(const Look&) const = default;
    };
    mutable Look m_drawnLook;
    mutable int m_titlesDrawn = 0;
};
