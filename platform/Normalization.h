#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// Form numbers as the Windows normalization-form enumeration numbers them.
inline constexpr std::uint8_t kNormalizationC = 1;
inline constexpr std::uint8_t kNormalizationD = 2;
inline constexpr std::uint8_t kNormalizationKC = 5;
inline constexpr std::uint8_t kNormalizationKD = 6;

// Text in the Unicode normalization form that `form` names, by the host's
// own service: ICU on Linux; on Windows "NormalizeString" of normaliz.dll,
// or the string folding where that is missing. Nothing when the service
// refuses the text or the form: text that is not well-formed UTF-16 is
// refused on both hosts, as is a form outside the four. Only std::bad_alloc
// escapes.
std::optional<std::u16string> Normalized(std::u16string_view text, std::uint8_t form);

} // namespace velmora::platform
