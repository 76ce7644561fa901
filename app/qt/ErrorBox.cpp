/*
 * Turns a caught exception into user-readable text and shows such text in a modal box; MessageOf
 * builds its QtCatalogue on each call, and ShowErrorBox passes the text through ErrorBoxText and
 * blocks until the box closes.
 */
#include "ErrorBox.h"

#include "QtCatalogue.h"
#include "QtText.h"
#include "app/common/ErrorBoxText.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <utility>

namespace velmora {

QString MessageOf(std::exception_ptr error)
{
    return ToQString(platform::Rendered(platform::MessageOf(std::move(error)), QtCatalogue()));
}

void ShowErrorBox(QWidget *owner, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("ErrorBox", "エラー"), ToQString(ErrorBoxText(ToU16(message))),
                    QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace velmora
