#include "StringTable.h"

#include <string>

namespace velmora {

std::u16string LoadText(UINT id)
{
    // With no buffer, LoadStringW hands out the text where the table keeps it.
    const wchar_t *text = nullptr;
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t *>(&text), 0);
    if (length <= 0 || !text) {
        const std::string number = "#" + std::to_string(id);
        return std::u16string(number.begin(), number.end());
    }
    return std::u16string(reinterpret_cast<const char16_t *>(text), static_cast<std::size_t>(length));
}

std::u16string StringTableCatalogue::Template(platform::MessageId id) const
{
    if (id == platform::MessageId::Verbatim)
        return u"%1";
    return LoadText(static_cast<UINT>(id));
}

} // namespace velmora
