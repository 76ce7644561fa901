#pragma once

#include "platform/Message.h"

#include <windows.h>

#include <string>

namespace velmora {

// A text of the program's string table, in the user's language where the
// table has it; "#<id>" when the table lacks it, so that a gap shows
// instead of an empty label.
std::u16string LoadText(UINT id);

inline std::wstring LoadWideText(UINT id)
{
    const std::u16string text = LoadText(id);
    return std::wstring(text.begin(), text.end());
}

// The core's messages from the same table.
class StringTableCatalogue final : public platform::Catalogue {
public:
    std::u16string Template(platform::MessageId id) const override;
};

} // namespace velmora
