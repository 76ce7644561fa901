#include "platform/CharacterKinds.h"

#include <windows.h>

namespace velmora::platform {

bool IsCombiningMark(char32_t c) noexcept
{
    // The system's table types code units, not code points: a surrogate
    // says nothing of its character, so marks beyond the first plane (rare
    // in names) are not known here.
    if (c >= 0x10000)
        return false;
    const wchar_t unit = static_cast<wchar_t>(c);
    WORD kind = 0;
    // A mark is nonspacing and no letter: the table calls a letter that
    // carries a mark (é) nonspacing too.
    return ::GetStringTypeW(CT_CTYPE3, &unit, 1, &kind) && (kind & C3_NONSPACING) != 0 && (kind & C3_ALPHA) == 0;
}

} // namespace velmora::platform
