#pragma once

#include "model/NameReading.h"

#include <cstddef>
#include <optional>
#include <string>

namespace velmora {

// The "文字コード" menu of both windows, one choice a line in the order
// shown: names left unread, each name's encoding detected, then every
// encoding names may come in. A window numbers its items by these indexes.
inline constexpr std::size_t kEncodingChoiceRefuse = 0;
inline constexpr std::size_t kEncodingChoiceAuto = 1;
std::size_t EncodingChoiceCount() noexcept;

// The encoding a choice stands for; none for the first two, whose labels
// come from the window's catalogue.
std::optional<platform::LegacyEncoding> EncodingOfChoice(std::size_t choice) noexcept;

// The choice that shows how `decoding` reads names.
std::size_t ChoiceOf(const NameDecoding &decoding) noexcept;

// `decoding` with `choice` taken; the repair of garbled names stays as it is.
// A choice out of range leaves it unchanged.
NameDecoding WithChoice(NameDecoding decoding, std::size_t choice) noexcept;

// An encoding as the menu offers it: its common name and the name a script
// gives ("Shift_JIS (cp932)").
std::u16string EncodingLabel(platform::LegacyEncoding encoding);

} // namespace velmora
