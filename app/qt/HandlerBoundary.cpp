#include "HandlerBoundary.h"

#include <QMetaObject>
#include <QPointer>

namespace velmora {

void ReportErrorLater(QWidget *owner, std::exception_ptr error) noexcept
{
    try {
        QMetaObject::invokeMethod(
            owner,
            [target = QPointer<QWidget>(owner), message = MessageOf(error)] {
                CallHandler(target, [&] { ReportError(target, message); });
            },
            Qt::QueuedConnection);
    } catch (...) {
        // Out of memory while queueing the report; the window goes on.
    }
}

} // namespace velmora
