/*
 * Turns a caught exception into text for the user and sends messages to a replaceable handler.
 * MessageOf follows nested exceptions inwards and falls back to the outer texts. ReportError calls
 * whatever CurrentHandler holds, at first ShowErrorBox, and SetErrorBoxHandler swaps it.
 */
#include "ErrorBox.h"

#include "QtText.h"
#include "platform/Exceptions.h"

#include <QMessageBox>

#include <utility>

namespace velmora {

namespace {

ErrorBoxHandler &CurrentHandler()
{
    static ErrorBoxHandler handler = &ShowErrorBox;
    return handler;
}

QString OwnMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::Exception &e) {
        return ToQString(e.Message());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

std::exception_ptr NestedOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::nested_exception &nested) {
        // The pointer is null when no exception was being handled as this one was made; MessageOf
        // then takes it for an error with nothing inside.
        return nested.nested_ptr();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

QString MessageOf(std::exception_ptr error)
{
    if (const std::exception_ptr inner = NestedOf(error)) {
        const QString innermost = MessageOf(inner);
        // An inner error without text gives way to the next one out: "save" wrapped around an
        // empty message reads "save".
        if (!innermost.isEmpty())
            return innermost;
    }
    return OwnMessage(error);
}

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(QWidget *owner, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), ErrorBoxText(message),
                    QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void ReportError(QWidget *owner, const QString &message)
{
    CurrentHandler()(owner, message);
}

ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

} // namespace velmora
