/*
 * Translates a message's source text; where no translation is found, the source text itself comes
 * back.
 */
#include "QtCatalogue.h"

#include "app/common/MessageSourceText.h"

#include <QCoreApplication>

namespace velmora {

std::u16string QtCatalogue::Template(platform::MessageId id) const
{
    return QCoreApplication::translate("Message", MessageSourceText(id)).toStdU16String();
}

} // namespace velmora
