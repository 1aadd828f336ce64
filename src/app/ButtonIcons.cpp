/*
 * Supplies the tool buttons' icons and the program's icon. icon() maps a button's short name to a
 * desktop theme name and asks the theme for it, handing over the picture drawn() paints as the
 * fallback. drawn() paints each name on a 16x16 transparent pixmap, using a few shared shape
 * helpers. applicationIcon() gathers the built-in resource images in eight sizes.
 */
#include "app/ButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Linear search of a fixed table; names must match exactly, letter case included, and a name with
// no row gets no theme name.
const char* themeName(const QString& name) {
    static const struct {
        const char* ours;
        const char* theme;
    } names[] = {
        {"new", "document-new"},
        {"open", "document-open"},
        {"save", "document-save"},
        {"listnew", "list-add"},
        {"listadd", "go-down"},
        {"listcancel", "edit-undo"},
        {"listdel", "list-remove"},
        {"cut", "edit-cut"},
        {"copy", "edit-copy"},
        {"paste", "edit-paste"},
        {"find", "edit-find"},
        {"findnext", "go-next"},
        {"settings", "preferences-system"},
        {"help", "help-contents"},
        {"about", "help-about"},
        {"exit", "application-exit"},
    };
    for (const auto& n : names)
        if (name == QLatin1String(n.ours))
            return n.theme;
    return "";
}

// A sheet of paper: the outline runs clockwise from the top left with the top-right corner cut off
// by 3 units, filled white and stroked with whatever pen is set.
void page(QPainter& p, QRectF r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// Draws the lens, then the handle; it leaves the thick brown pen set, so a caller that draws more
// must set its own pen first, as findnext does.
void magnifier(QPainter& p) {
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(90, 60, 30), 2.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

} // namespace

QIcon ButtonIcons::icon(const QString& name) {
    return QIcon::fromTheme(QLatin1String(themeName(name)), drawn(name));
}

QIcon ButtonIcons::drawn(const QString& name) {
    // Most coordinates end in .5 so that one-pixel outlines fall on pixel centres and stay sharp
    // under antialiasing; a name with no branch below gives a blank transparent picture.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The dark one-pixel outline that every shape uses until a branch sets its own pen.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    const QColor green(40, 150, 60), red(200, 40, 40), blue(40, 90, 200);

    if (name == QLatin1String("new")) {
        page(p, QRectF(3.5, 1.5, 9, 13));
    } else if (name == QLatin1String("open")) {
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    } else if (name == QLatin1String("save")) {
        p.setBrush(blue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
    } else if (name == QLatin1String("listnew") || name == QLatin1String("listdel")) {
        page(p, QRectF(1.5, 1.5, 9, 13));
        p.setPen(QPen(name == QLatin1String("listnew") ? green : red, 2.5));
        p.drawLine(QPointF(8, 11), QPointF(15, 11));
        if (name == QLatin1String("listnew"))
            p.drawLine(QPointF(11.5, 7.5), QPointF(11.5, 14.5));
    } else if (name == QLatin1String("listadd")) {
        page(p, QRectF(1.5, 1.5, 9, 13));
        p.setBrush(green);
        p.setPen(Qt::NoPen);
        // A downward-pointing triangle beside the page, drawn with no outline.
        QPolygonF arrow({QPointF(8, 7), QPointF(15, 7), QPointF(11.5, 13)});
        p.drawPolygon(arrow);
    } else if (name == QLatin1String("listcancel")) {
        page(p, QRectF(1.5, 1.5, 9, 13));
        p.setPen(QPen(red, 2));
        p.drawLine(QPointF(8, 8), QPointF(14, 14));
        p.drawLine(QPointF(14, 8), QPointF(8, 14));
    } else if (name == QLatin1String("cut")) {
        p.drawLine(QPointF(4, 1), QPointF(11, 10));
        p.drawLine(QPointF(12, 1), QPointF(5, 10));
        // The rings are drawn hollow, so the brush is cleared first.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(red, 1.5));
        p.drawEllipse(QRectF(1.5, 10, 4.5, 4.5));
        p.drawEllipse(QRectF(10, 10, 4.5, 4.5));
    } else if (name == QLatin1String("copy")) {
        page(p, QRectF(1.5, 1.5, 8, 10));
        // Drawn second, this page covers part of the first.
        page(p, QRectF(6.5, 4.5, 8, 10));
    } else if (name == QLatin1String("paste")) {
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        page(p, QRectF(6.5, 5.5, 8, 9));
    } else if (name == QLatin1String("find")) {
        magnifier(p);
    } else if (name == QLatin1String("findnext")) {
        magnifier(p);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(11, 1), QPointF(16, 4), QPointF(11, 7)}));
    } else if (name == QLatin1String("settings")) {
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
    } else if (name == QLatin1String("help") || name == QLatin1String("about")) {
        p.setBrush(name == QLatin1String("help") ? blue : green);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        // A bold 11-pixel "?" for help or "i" for about, centred in the same circle.
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter,
                   name == QLatin1String("help") ? QStringLiteral("?") : QStringLiteral("i"));
    } else if (name == QLatin1String("exit")) {
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(2.5, 1.5, 8, 13));
        p.setPen(QPen(red, 2));
        p.drawLine(QPointF(7, 8), QPointF(15, 8));
        p.drawLine(QPointF(12, 5), QPointF(15, 8));
        p.drawLine(QPointF(12, 11), QPointF(15, 8));
    }
    // Painting is ended before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

QIcon ButtonIcons::applicationIcon() {
    // The project's icon as drawn for the desktop (resources/icons), in every size.
    QIcon icon;
    // %1 appears twice, so size 16 gives ":/icons/16x16/apps/folimar.png"; each file is registered
    // for its own size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/folimar.png").arg(size), QSize(size, size));
    return icon;
}
