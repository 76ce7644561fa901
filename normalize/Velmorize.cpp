#include "Velmorize.h"

#include "TarvoUtils.h"

namespace velmora {

// Names and wide strings share one type here, so the name is handed to the
// normalization as it is and the result is moved out, with no copy between.
std::u16string NormalizeFileName(std::u16string_view Name)
{
    WideString normalized;
    if (NormalizeUnicodeText(Name, normalized, 1))
        return normalized;
    return std::u16string(Name);
}

} // namespace velmora
