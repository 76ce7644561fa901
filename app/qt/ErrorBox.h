#pragma once

#include "app/common/ErrorBoxRoute.h"

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace velmora {

// The text of an error as the user reads it (platform::MessageOf).
QString MessageOf(std::exception_ptr error);

// Shows the modal box titled "エラー" with the critical icon and one OK button.
void ShowErrorBox(QWidget *owner, const QString &message);

// Where errors that leave a handler go: the box, unless a test has put
// something else in its place.
using ErrorBoxRouteOfQt = ErrorBoxRoute<QWidget *, QString, &ShowErrorBox>;
using ErrorBoxHandler = ErrorBoxRouteOfQt::Handler;
inline void ReportError(QWidget *owner, const QString &message)
{
    ErrorBoxRouteOfQt::Report(owner, message);
}

// For tests: while an instance lives, errors that leave a handler go to the
// handler it was given instead of the box; the previous one comes back after.
using ScopedErrorBoxHandler = ErrorBoxRouteOfQt::Scoped;

} // namespace velmora
