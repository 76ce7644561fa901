#include "StringTable.h"

#include <string>

namespace velmora {

LANGID TextLanguage()
{
    // The user's UI language where the program has its texts; English for
    // any other. Chosen once: every text of a run is in one language.
    static const LANGID language = LanguageFor(::GetUserDefaultUILanguage());
    return language;
}

LANGID LanguageFor(LANGID uiLanguage) noexcept
{
    switch (PRIMARYLANGID(uiLanguage)) {
    case LANG_JAPANESE: return MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
    case LANG_KOREAN: return MAKELANGID(LANG_KOREAN, SUBLANG_DEFAULT);
    default: return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    }
}

std::u16string LoadText(UINT id, LANGID language)
{
    // The table keeps its texts in blocks of sixteen, each text counted
    // (UTF-16, not terminated); the block is looked up in the language
    // chosen, never in whichever language the system would fall back to.
    const HMODULE module = ::GetModuleHandleW(nullptr);
    const HRSRC block = ::FindResourceExW(module, MAKEINTRESOURCEW(6) /* RT_STRING */,
                                          MAKEINTRESOURCEW(id / 16 + 1), language);
    const HGLOBAL loaded = block ? ::LoadResource(module, block) : nullptr;
    const auto *unit = loaded ? static_cast<const WCHAR *>(::LockResource(loaded)) : nullptr;
    if (unit) {
        for (UINT skipped = 0; skipped < id % 16; ++skipped)
            unit += 1 + *unit;
        if (*unit != 0)
            return std::u16string(reinterpret_cast<const char16_t *>(unit + 1), *unit);
    }
    const std::string number = "#" + std::to_string(id);
    return std::u16string(number.begin(), number.end());
}

std::u16string StringTableCatalogue::Template(platform::MessageId id) const
{
    if (id == platform::MessageId::Verbatim)
        return u"%1";
    return LoadText(static_cast<UINT>(id), language_);
}

} // namespace velmora
