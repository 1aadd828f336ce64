/*
 * Hides chosen widgets from screen readers. leaveOut marks the widget and its parent with dynamic
 * properties, and on its first call it installs a factory. For each marked parent, the factory
 * supplies a FilteredContainer whose child list skips marked children and separate windows. Qt
 * only consults the factory when it creates an interface, so a parent must be marked before that
 * happens.
 */
#include "platform/QtAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr const char* kLeftOut = "folimarLeftOut";
constexpr const char* kHasLeftOut = "folimarHasLeftOut";

bool isLeftOut(const QObject* child) {
    return child->isWidgetType() && child->property(kLeftOut).toBool();
}

// A plain container whose listed children skip the ones left out.
class FilteredContainer : public QAccessibleWidget {
public:
    explicit FilteredContainer(QWidget* widget) : QAccessibleWidget(widget) {}

    // Each call rebuilds the filtered list, so childCount, child and indexOfChild all count over
    // the same list.
    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> listed = children();
        if (index < 0 || index >= listed.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(listed[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        // Returns -1 for a child that was left out, is a window, or is not a direct child.
        return static_cast<int>(children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> children() const {
        QList<QWidget*> listed;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // qobject_cast drops children that are not widgets, and isWindow drops dialogs or
            // other top-level windows parented here.
            if (w && !w->isWindow() && !isLeftOut(w))
                listed << w;
        }
        return listed;
    }
};

QAccessibleInterface* filteredContainerFactory(const QString& className, QObject* object) {
    // Only the widget itself (its most derived class) is answered; Qt asks again for
    // each base class when no factory answers.
    if (!object || !object->isWidgetType() || !object->property(kHasLeftOut).toBool() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new FilteredContainer(static_cast<QWidget*>(object));
}

} // namespace

void QtAccessibility::leaveOut(QWidget* widget) {
    // The static local's initializer runs only once, so the factory is installed a single time no
    // matter how many widgets are left out.
    static const bool installed = [] {
        QAccessible::installFactory(filteredContainerFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kLeftOut, true);
    // A widget without a parent only gets its own mark, so no container filters it out.
    if (QWidget* parent = widget->parentWidget())
        parent->setProperty(kHasLeftOut, true);
}
