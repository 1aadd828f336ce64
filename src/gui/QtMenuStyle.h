#pragma once

#include <QProxyStyle>

class QWidget;

// Menus in which a disabled item can be highlighted, as on the desktop our users come
// from, so that its hint reaches the status bar too; it still cannot be chosen. Every
// other look is the application's style.
class QtMenuStyle : public QProxyStyle {
public:
    QtMenuStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // Gives every menu under `window` this style; the style lives with the window.
    static void applyToMenus(QWidget* window);
};
