/*
 * Two separate accessibility hooks. leaveOut marks a widget with one property and its parent with
 * another; a factory installed on first use then answers that parent with a container whose child
 * list skips the marked widgets. maskPasswordChanges installs an update handler that rebuilds the
 * text change events of line edits whose echo mode is not Normal, with the text replaced by
 * asterisks, and passes every event on to the handler installed before it or to Qt's own delivery.
 */
#include "gui/QtAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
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

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> listed = children();
        if (index < 0 || index >= listed.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(listed[index]);
    }

    // Only widget objects can be in the list; anything else, or an interface with no object, gives
    // -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // Top-level windows and left-out widgets are skipped in this one list, so child(),
    // indexOfChild() and childCount() agree on every index.
    QList<QWidget*> children() const {
        QList<QWidget*> listed;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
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

// The handler that was installed before maskingHandler; null means Qt's default delivery.
QAccessible::UpdateHandler g_nextHandler = nullptr;

void maskingHandler(QAccessibleEvent* event);

// Hands an event on: to the handler that was there before, or to the system's own
// delivery, which Qt runs when no handler is installed.
void forward(QAccessibleEvent* event) {
    if (g_nextHandler) {
        g_nextHandler(event);
        return;
    }
    // Removing the handler for this one call lets updateAccessibility take its default path
    // instead of calling maskingHandler again, which would recurse; the handler is put back right
    // after.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(maskingHandler);
}

bool hidesItsText(QObject* object) {
    const auto* edit = qobject_cast<const QLineEdit*>(object);
    return edit && edit->echoMode() != QLineEdit::Normal;
}

QString masked(const QString& text) {
    return QString(text.size(), QLatin1Char('*'));
}

void maskingHandler(QAccessibleEvent* event) {
    QObject* object = event->object();
    // An event built from an interface rather than an object carries its object there.
    if (!object && event->accessibleInterface())
        object = event->accessibleInterface()->object();
    if (!object || !hidesItsText(object)) {
        forward(event);
        return;
    }
    // Each text event is rebuilt on the same object and position, with its text as asterisks of
    // the same length, so only the number of characters changed is told: inserting "abc" goes on
    // as "***".
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<const QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent safe(object, inserted->changePosition(),
                                        masked(inserted->textInserted()));
        forward(&safe);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<const QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent safe(object, removed->changePosition(),
                                        masked(removed->textRemoved()));
        forward(&safe);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<const QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent safe(object, updated->changePosition(),
                                        masked(updated->textRemoved()),
                                        masked(updated->textInserted()));
        forward(&safe);
        return;
    }
    case QAccessible::ValueChanged: {
        const auto* changed = static_cast<const QAccessibleValueChangeEvent*>(event);
        // The value is turned into text before masking, so any value goes on as asterisks as long
        // as its text.
        QAccessibleValueChangeEvent safe(object, masked(changed->value().toString()));
        forward(&safe);
        return;
    }
    // Other event kinds go on unchanged.
    default:
        forward(event);
        return;
    }
}

} // namespace

void QtAccessibility::maskPasswordChanges() {
    // A second call gets maskingHandler back as the previous handler; keeping the earlier
    // g_nextHandler then stops the handler from forwarding to itself.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(maskingHandler);
    if (previous != maskingHandler)
        g_nextHandler = previous;
}

void QtAccessibility::leaveOut(QWidget* widget) {
    // The factory is installed once per process, on the first call, by the initializer of a static
    // local.
    static const bool installed = [] {
        QAccessible::installFactory(filteredContainerFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kLeftOut, true);
    // Only the parent's child list is filtered: a widget with no parent is marked but no container
    // leaves it out.
    if (QWidget* parent = widget->parentWidget())
        parent->setProperty(kHasLeftOut, true);
}
