#include "gui/HandlerGuard.h"

#include "gui/UiServices.h"
#include "platform/IoError.h"

#include <QString>

#include <exception>
#include <new>

void HandlerGuard::run(UiServices& ui, QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        // The library's own text is English and says nothing to the user.
        ui.showError(parent, QString::fromUtf8(IoError::messageFor(IoError::notEnoughMemory)));
    } catch (const std::exception& e) {
        ui.showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        ui.showError(parent, QStringLiteral("予期しないエラーが発生しました"));
    }
}
