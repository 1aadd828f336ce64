#include "gui/QtMenuStyle.h"

#include <QApplication>
#include <QMenu>
#include <QStyleFactory>

// A style of its own behind the proxy: the proxy owns and deletes its base.
QtMenuStyle::QtMenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

int QtMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void QtMenuStyle::applyToMenus(QWidget* window) {
    // Made after the menus, so that it goes after them when the window is destroyed.
    auto* style = new QtMenuStyle;
    style->setParent(window);
    for (QMenu* menu : window->findChildren<QMenu*>())
        menu->setStyle(style);
}
