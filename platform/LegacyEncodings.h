#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// The older encodings file names arrive in: Shift_JIS (CP932) from Windows
// zip files, EUC-JP from old Unix machines, EUC-KR/CP949, GB18030, Big5,
// Latin-1 (as Windows writes it, CP1252); and CP437, the code page zip
// tools read names in when they are not told otherwise.
enum class LegacyEncoding : std::uint8_t { Cp932, EucJp, Cp949, Gb18030, Big5, Cp1252, Cp437 };

// The encodings a name may be read in, in the order they are offered.
inline constexpr LegacyEncoding kNameEncodings[] = {LegacyEncoding::Cp932, LegacyEncoding::EucJp,
                                                    LegacyEncoding::Cp949, LegacyEncoding::Gb18030,
                                                    LegacyEncoding::Big5,  LegacyEncoding::Cp1252};

// The encoding's name as users and scripts write it ("cp932", "euc-jp",
// ...), and the encoding a name stands for, common aliases included
// ("shift_jis", "latin-1", ...), case aside.
std::u16string_view NameOf(LegacyEncoding encoding) noexcept;
std::optional<LegacyEncoding> EncodingNamed(std::u16string_view name);

// The text the bytes stand for in the encoding, only when every byte
// decodes and the text encodes back to exactly these bytes; nothing
// otherwise. Never a replacement character, never a best guess.
std::optional<std::u16string> DecodedStrictly(std::string_view bytes, LegacyEncoding encoding);

// The bytes the text is in the encoding, only when every character has
// exactly one; nothing otherwise.
std::optional<std::string> EncodedStrictly(std::u16string_view text, LegacyEncoding encoding);

// What the host's charset detection makes of the bytes: encodings of the
// list with its confidence (0 to 100), best first. Empty where the host has
// no such detection.
struct DetectedEncoding {
    LegacyEncoding encoding;
    int confidence;
};
std::vector<DetectedEncoding> DetectedEncodings(std::string_view bytes);

} // namespace velmora::platform
