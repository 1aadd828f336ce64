/*
 * Records each control's design rectangle, and apply() lays them all out in one pass: it first
 * finds the largest ratio of a caption's needed width to its design room, never below the DPI
 * scale, and then scales every recorded rectangle by that one factor. Containers that are not
 * placed themselves give their size through setDesignSize, so that labels sized to their text can
 * be measured against the room their parent leaves. All place calls must come before apply.
 */
#include "gui/DesignLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Room kept free between a caption and the edge of what holds it.
constexpr int kEdgeRoom = 4;

int toPixels(double value) {
    return static_cast<int>(std::lround(value));
}

// Drops single "&" mnemonic marks but keeps a doubled "&&" as one literal "&", because the pairs
// are parked as \x01 first: "Save && &Quit" becomes "Save & Quit".
QString withoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

} // namespace

DesignLayout::DesignLayout(const QWidget* form) {
    const int dpi = form->logicalDpiY();
    // A zero or negative DPI falls back to 1.0; 144 DPI gives 1.5. Until apply() runs, scaled()
    // uses this scale alone.
    m_dpiScale = dpi > 0 ? dpi / 96.0 : 1.0;
    m_factor = m_dpiScale;
}

QFont DesignLayout::font(const QString& family, int designPixels, bool bold) const {
    QFont f(family);
    // The pixel size is rounded and kept at least one, so a tiny design size never gives a zero
    // size.
    f.setPixelSize(std::max(1, toPixels(designPixels * m_dpiScale)));
    f.setBold(bold);
    return f;
}

void DesignLayout::place(QWidget* widget, int x, int y, int width, int height) {
    m_items.push_back({widget, QRect(x, y, width, height), true});
}

void DesignLayout::place(QWidget* widget, int x, int y) {
    m_items.push_back({widget, QRect(x, y, 0, 0), false});
}

void DesignLayout::setDesignSize(QWidget* container, QSize size) {
    m_containers.emplace_back(container, size);
}

// Containers set explicitly are searched before placed widgets. An unknown container gives an
// invalid QSize, which apply() takes as no room to measure.
QSize DesignLayout::designSizeOf(const QWidget* container) const {
    for (const auto& [widget, size] : m_containers)
        if (widget == container)
            return size;
    for (const Item& item : m_items)
        if (item.widget == container)
            return item.design.size();
    return {};
}

int DesignLayout::neededWidth(const Item& item) const {
    QWidget* w = item.widget;
    if (!item.sized)
        return w->sizeHint().width();
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return w->sizeHint().width();
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // A push button's own hint has a style minimum far above a caption's needs; its
        // caption only needs to stay clear of the bevel.
        return w->fontMetrics().horizontalAdvance(withoutMnemonic(button->text())) + kEdgeRoom;
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return box->fontMetrics().horizontalAdvance(box->title()) + 4 * kEdgeRoom;
    }
    // Other controls need 0 and so never raise the factor.
    return 0;
}

void DesignLayout::apply() {
    // The factor that gives every caption the room it needs.
    double factor = m_dpiScale;
    for (const Item& item : m_items) {
        const int needed = neededWidth(item);
        if (needed <= 0)
            continue;
        int room = item.design.width();
        if (!item.sized) {
            const QSize holder = designSizeOf(item.widget->parentWidget());
            if (!holder.isValid())
                continue;
            // A label's room runs from its x to its parent's right edge, less the edge room. With
            // a parent 200 wide and a label at x 20, the room is 176, and a caption needing 220
            // pixels raises the factor to 1.25.
            room = holder.width() - item.design.x() - kEdgeRoom;
        }
        if (room > 0)
            factor = std::max(factor, static_cast<double>(needed) / room);
    }
    m_factor = factor;

    for (const Item& item : m_items) {
        QWidget* w = item.widget;
        const QPoint at(scaled(item.design.x()), scaled(item.design.y()));
        if (!item.sized) {
            // Labels keep their hinted size at the scaled position, so their text is not cut.
            w->setGeometry(QRect(at, w->sizeHint()));
            continue;
        }
        QSize size = scaled(item.design.size());
        // Too low for its font: grow downward, into the room the design leaves below.
        const int hinted = w->sizeHint().height();
        if ((qobject_cast<QAbstractButton*>(w) || w->inherits("QLineEdit") ||
             w->inherits("QComboBox") || w->inherits("QLabel")) &&
            hinted > size.height()) {
            size.setHeight(hinted);
        }
        w->setGeometry(QRect(at, size));
    }
}

int DesignLayout::scaled(int designPixels) const {
    return toPixels(designPixels * m_factor);
}

QSize DesignLayout::scaled(QSize designSize) const {
    return {scaled(designSize.width()), scaled(designSize.height())};
}
