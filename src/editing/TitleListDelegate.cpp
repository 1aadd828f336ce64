#include "editing/TitleListDelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The text starts this far in from the row's left edge.
constexpr int kTextIndent = 12;

QRect textRectOf(const QRect& row) {
    return {row.left() + kTextIndent, row.top(), std::max(0, row.width() - kTextIndent),
            row.height()};
}

// A title is cut in steps of this many pixels of the list's width, so that a list made
// a little wider or narrower keeps the cuts and the pixels drawn.
constexpr int kCutStep = 64;

// Whether a character of `text` is written right to left: such a run is laid out from
// its end, and its start may be what shows at the list's edge.
bool hasRightToLeft(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            return false;
        }
    });
}

} // namespace

QString TitleListDelegate::shownPart(const QString& title, const QFont& font, int width) {
    if (hasRightToLeft(title))
        return title;
    // Past the width's step, room for the last glyph that shows to reach out.
    const QFontMetricsF metrics(font);
    const qreal reach = (std::max(0, width) / kCutStep + 1) * kCutStep + metrics.height();
    if (title.size() * metrics.maxWidth() <= reach)
        return title;
    qsizetype count = std::max<qsizetype>(
        16, static_cast<qsizetype>(reach / std::max<qreal>(1, metrics.averageCharWidth())));
    for (; count < title.size(); count *= 2) {
        if (metrics.horizontalAdvance(title.left(count)) < reach)
            continue;
        // Some characters more, so that the ones that show are shaped with the ones
        // after them, and never half of a surrogate pair.
        qsizetype end = std::min(title.size(), count + 4);
        if (end < title.size() && title.at(end - 1).isHighSurrogate())
            ++end;
        return title.left(end);
    }
    return title;
}

QString TitleListDelegate::shownPartOf(const QString& title, const QFont& font, int width) const {
    // Measuring a long title costs a layout of its start: done once per title, not at
    // every drawing of the rows (a store or a delete draws them all again).
    const int step = std::max(0, width) / kCutStep;
    if (font != m_shownFont || step != m_shownStep) {
        m_shown.clear();
        m_shownFont = font;
        m_shownStep = step;
    }
    if (const QString* part = m_shown.object(title))
        return *part;
    QString part = shownPart(title, font, width);
    m_shown.insert(title, new QString(part));
    return part;
}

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
    const QRect textRect = textRectOf(r);
    const QString title =
        shownPartOf(index.data(Qt::DisplayRole).toString(), option.font, textRect.width());
    // Cut at the list's edge, as a list box does.
    painter->save();
    painter->setClipRect(textRect, Qt::IntersectClip);
    if (const QImage* pixels = drawn(title, option, palette, painter, textRect.height()))
        painter->drawImage(textRect.topLeft(), *pixels);
    else
        painter->drawStaticText(textRect.topLeft(), laidOut(title, option.font));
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

const QStaticText& TitleListDelegate::laidOut(const QString& title, const QFont& font) const {
    if (font != m_laidOutFont) {
        m_laidOut.clear();
        m_laidOutFont = font;
    }
    QStaticText* text = m_laidOut.object(title);
    if (!text) {
        text = new QStaticText(title);
        text->setTextFormat(Qt::PlainText);
        QTextOption noWrap;
        noWrap.setWrapMode(QTextOption::NoWrap);
        text->setTextOption(noWrap);
        text->prepare(QTransform(), font);
        m_laidOut.insert(title, text);
    }
    return *text;
}

const QImage* TitleListDelegate::drawn(const QString& title, const QStyleOptionViewItem& option,
                                       const QPalette& palette, QPainter* painter,
                                       int height) const {
    // Only onto an image of the same kind, unturned and unscaled, so that the copied pixels
    // are the very ones the text would have made there.
    const QPaintEngine* engine = painter->paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image || height <= 0 ||
        painter->transform().type() > QTransform::TxTranslate)
        return nullptr;
    const QTransform& at = painter->transform();
    if (at.dx() != std::round(at.dx()) || at.dy() != std::round(at.dy()))
        return nullptr;
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    return drawn(title,
                 Look{option.font, palette.color(QPalette::Text), palette.color(QPalette::Base),
                      target->devicePixelRatioF(), format, height});
}

void TitleListDelegate::prepare(const QStringList& titles, const QStyleOptionViewItem& option,
                                const QPalette& palette, QImage::Format format, qreal ratio,
                                int height) const {
    const int width = textRectOf(option.rect).width();
    if (height <= 0 ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)) {
        // No pixels to keep: laying the titles out is what can be done ahead.
        for (const QString& title : titles)
            laidOut(shownPartOf(title, option.font, width), option.font);
        return;
    }
    const Look look{
        option.font, palette.color(QPalette::Text), palette.color(QPalette::Base), ratio, format,
        height};
    for (const QString& title : titles)
        drawn(shownPartOf(title, option.font, width), look);
}

const QImage* TitleListDelegate::drawn(const QString& title, const Look& look) const {
    if (!(look == m_drawnLook)) {
        m_drawn.clear();
        m_drawnLook = look;
    }
    if (const QImage* pixels = m_drawn.object(title))
        return pixels;
    const QStaticText& text = laidOut(title, look.font);
    const QImage::Format format = look.format;
    const int height = look.height;
    // Room for a last glyph that reaches past its advance.
    const qreal width = std::min(text.size().width() + height, qreal{1 << 14});
    QImage pixels(static_cast<int>(std::ceil(width * look.ratio)),
                  static_cast<int>(std::ceil(height * look.ratio)), format);
    if (pixels.isNull())
        return nullptr;
    pixels.setDevicePixelRatio(look.ratio);
    pixels.fill(look.base);
    {
        QPainter onImage(&pixels);
        onImage.setFont(look.font);
        onImage.setPen(look.text);
        onImage.drawStaticText(QPointF(0, 0), text);
    }
    ++m_titlesDrawn;
    auto* kept = new QImage(std::move(pixels));
    const int cost = std::max<int>(1, static_cast<int>(kept->sizeInBytes() / 1024));
    if (!m_drawn.insert(title, kept, cost))
        return nullptr;
    return m_drawn.object(title);
}
