#include "TarvoUtils.h"

#include "platform/Normalization.h"

#include <climits>

namespace velmora {

bool NormalizeUnicodeText(std::u16string_view Src, WideString &Dest, std::uint8_t Form)
{
    Dest.clear();
    // No name holds U+0000. Text after one is dropped on every host alike,
    // as the Windows service's zero-filled result buffer drops it.
    Src = Src.substr(0, Src.find(u'\0'));
    if (Src.empty())
        return true;
    if (Src.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    std::optional<std::u16string> normalized = platform::Normalized(Src, Form);
    if (!normalized)
        return false;
    Dest = std::move(*normalized);
    return true;
}

} // namespace velmora
