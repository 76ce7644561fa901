/*
 * Closes an error message with a full stop; an empty one stays empty, as back() needs a character.
 */
#include "ErrorBoxText.h"

namespace velmora {

std::u16string ErrorBoxText(std::u16string_view message)
{
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}

} // namespace velmora
