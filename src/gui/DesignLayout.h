#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QWidget;

// Places the controls of a dialog at the pixel places they were designed with for a
// 96 DPI screen. Places and the design font grow with the screen's font DPI; where the
// fonts in use need more room for a caption than the design gave it (another font, a
// larger DPI), every place grows by one common factor, so the dialog keeps its look
// and no caption is cut.
class DesignLayout {
public:
    explicit DesignLayout(const QWidget* form);

    // The screen's logical DPI over 96.
    double dpiScale() const { return m_dpiScale; }
    // The design font: `designPixels` high on a 96 DPI screen.
    QFont font(const QString& family, int designPixels, bool bold = false) const;

    // A control of a fixed design size, relative to its parent widget.
    void place(QWidget* widget, int x, int y, int width, int height);
    // A label that takes the size of its text.
    void place(QWidget* widget, int x, int y);
    // The design size of a container that is not itself placed (a page, the form).
    void setDesignSize(QWidget* container, QSize size);

    // Works out the common factor and sets every geometry placed so far.
    void apply();
    // A design length in pixels of this screen, after apply().
    int scaled(int designPixels) const;
    QSize scaled(QSize designSize) const;
    double factor() const { return m_factor; }

private:
    struct Item {
        QWidget* widget;
        QRect design;
        bool sized;
    };
    QSize designSizeOf(const QWidget* container) const;
    int neededWidth(const Item& item) const;

    double m_dpiScale = 1.0;
    double m_factor = 1.0;
    std::vector<Item> m_items;
    std::vector<std::pair<const QWidget*, QSize>> m_containers;
};
