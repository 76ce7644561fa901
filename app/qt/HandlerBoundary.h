#pragma once

#include "ErrorBox.h"

#include <QWidget>

#include <exception>

namespace velmora {

// The one place where an error that leaves a window handler is caught: it
// goes to the error box, and the handler stays abandoned where it failed.
// Nothing escapes into Qt.
template <typename Handler>
void CallHandler(QWidget *owner, Handler &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        try {
            ReportError(owner, MessageOf(std::current_exception()));
        } catch (...) {
            // The box itself could not be shown; the window goes on.
        }
    }
}

// For handlers that must not block their caller (a drop, a paint): the box
// comes up once the event loop is free again.
void ReportErrorLater(QWidget *owner, std::exception_ptr error) noexcept;

} // namespace velmora
