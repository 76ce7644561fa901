#pragma once

#include "platform/LegacyEncodings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// How names are read beyond NFC. A name that is not UTF-8 is refused (the
// default), read in one older encoding, or read in the one the detection
// is confident of. With `fixMojibake`, a valid name that is an older
// encoding's bytes shown in the wrong code page is read back as it was.
// With `keepCjkCompat`, CJK compatibility ideographs stay as written
// while the rest of the name becomes NFC.
struct NameDecoding {
    enum class Mode : std::uint8_t { Refuse, One, Auto };
    Mode mode = Mode::Refuse;
    platform::LegacyEncoding encoding = platform::LegacyEncoding::Cp932;
    bool fixMojibake = false;
    bool keepCjkCompat = false;

    bool operator==(const NameDecoding &) const = default;
};

// A name read other than as UTF-8: the text (before NFC), and the encoding
// its bytes were read in. For a repaired name, `shownAs` is the code page it
// had been wrongly shown in, and `encoding` what its bytes were: an older
// encoding, or UTF-8 (nothing).
struct NameReading {
    std::u16string text;
    std::optional<platform::LegacyEncoding> encoding;
    std::optional<platform::LegacyEncoding> shownAs;
};

// The reading of a name that is not UTF-8 (its bytes held as escape units)
// under `decoding`: strict and lossless in the chosen encoding, or, in
// Auto, in the one encoding the name reads plausibly in (or the one the
// host's detection is confident of). Nothing otherwise.
std::optional<NameReading> ReadUndecodedName(std::u16string_view name, const NameDecoding &decoding);

// The encodings of the list a name that is not UTF-8 reads plausibly in:
// strictly, and as text of that encoding's script.
std::vector<platform::LegacyEncoding> PlausibleEncodings(std::u16string_view name);

// A valid name that is mojibake read back: UTF-8 bytes shown as CP932,
// CP1252 or CP437 ("繧ｵ繝ｳ繝励Ν", "cafÃ©"), or CP932 bytes shown as CP437
// or CP1252. Only when the round trip is exact and the result is text of
// its script; nothing otherwise.
std::optional<NameReading> RepairedMojibake(std::u16string_view name);

} // namespace velmora
