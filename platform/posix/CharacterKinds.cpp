/*
 * Tells combining marks through ICU: a nonzero combining class or a nonspacing or spacing mark
 * category suffices.
 */
#include "platform/CharacterKinds.h"

#include <unicode/uchar.h>

namespace velmora::platform {

bool IsCombiningMark(char32_t c) noexcept
{
    const auto cp = static_cast<UChar32>(c);
    return u_getCombiningClass(cp) != 0 || u_charType(cp) == U_NON_SPACING_MARK
           || u_charType(cp) == U_COMBINING_SPACING_MARK;
}

} // namespace velmora::platform
