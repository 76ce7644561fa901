#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace velmora {

// The text of an error as the user reads it: its message, or the message of
// its innermost nested error when that one has any.
QString MessageOf(std::exception_ptr error);

// The box's rule: a "." is added when the text ends in a character above U+002E.
QString ErrorBoxText(const QString &message);

// Shows the modal box titled "エラー" with the critical icon and one OK button.
void ShowErrorBox(QWidget *owner, const QString &message);

// Where errors that leave a handler go: the box, unless a test has put
// something else in its place.
using ErrorBoxHandler = std::function<void(QWidget *owner, const QString &message)>;
void ReportError(QWidget *owner, const QString &message);
ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler);

} // namespace velmora
