#pragma once

#include "platform/Message.h"

#include <windows.h>

#include <string>

namespace velmora {

// The language of the program's texts for a user whose UI language is
// `uiLanguage`: Japanese, Korean, or English for any other.
LANGID LanguageFor(LANGID uiLanguage) noexcept;

// The same for this user (GetUserDefaultUILanguage), chosen once.
LANGID TextLanguage();

// A text of the program's string table, in `language` (TextLanguage() when
// not given); "#<id>" when the table lacks it, so that a gap shows instead
// of an empty label.
std::u16string LoadText(UINT id, LANGID language);
inline std::u16string LoadText(UINT id)
{
    return LoadText(id, TextLanguage());
}

inline std::wstring LoadWideText(UINT id)
{
    const std::u16string text = LoadText(id);
    return std::wstring(text.begin(), text.end());
}

// The core's messages from the same table, in the user's language or in
// the one given ("English" for what programs read).
class StringTableCatalogue final : public platform::Catalogue {
public:
    StringTableCatalogue() : language_(TextLanguage()) {}
    explicit StringTableCatalogue(LANGID language) : language_(language) {}
    std::u16string Template(platform::MessageId id) const override;

private:
    LANGID language_;
};

} // namespace velmora
