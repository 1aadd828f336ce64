/*
 * Gives an editor an input-method mode: apply records the mode as the editor's "imeMode" property
 * and attaches one filter. At each focus-in the filter reads that property, so a later apply
 * changes the mode without a second filter.
 */
#include "gui/QtInputMethodMode.h"

#include <QEvent>
#include <QWidget>

#ifdef _WIN32
#include <imm.h>
#include <windows.h>
#endif

void QtInputMethodMode::apply(QWidget* editor, bool hiraganaOnFocus) {
    // The property is rewritten on every call, so switching an editor between the two modes needs
    // no new filter.
    editor->setProperty("imeMode", QString::fromLatin1(hiraganaOnFocus ? hiragana : dontCare));
    // One filter per editor, installed once; it reads the property at each focus.
    if (!editor->findChild<QtInputMethodMode*>(QString(), Qt::FindDirectChildrenOnly))
        editor->installEventFilter(new QtInputMethodMode(editor));
}

bool QtInputMethodMode::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        watched->property("imeMode").toString() == QLatin1String(hiragana)) {
#ifdef _WIN32
        const HWND window = reinterpret_cast<HWND>(static_cast<QWidget*>(watched)->winId());
        // A window without an input-method context is left alone; a context that was taken is
        // released once its status is set.
        if (HIMC context = ::ImmGetContext(window)) {
            ::ImmSetOpenStatus(context, TRUE);
            ::ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE,
                                     IME_SMODE_PHRASEPREDICT);
            ::ImmReleaseContext(window, context);
        }
#endif
    }
    // The event is never consumed, so the editor still takes the focus as usual.
    return QObject::eventFilter(watched, event);
}
