/*
 * Turns the menu's item indexes into name decodings and back. Two fixed choices come first and the
 * others follow the order of platform::kNameEncodings, so an encoding's index is its place in that
 * array plus kFirstEncoding. ChoiceOf finds an index by asking EncodingOfChoice about one after
 * another, while WithChoice goes the other way and changes only its own copy of the decoding.
 */
#include "app/common/EncodingChoices.h"

#include "platform/LegacyEncodings.h"

#include <iterator>

namespace velmora {

namespace {
constexpr std::size_t kFirstEncoding = kEncodingChoiceAuto + 1;
} // namespace

std::size_t EncodingChoiceCount() noexcept
{
    return kFirstEncoding + std::size(platform::kNameEncodings);
}

std::optional<platform::LegacyEncoding> EncodingOfChoice(std::size_t choice) noexcept
{
    // The lower bound also keeps the subtraction below from wrapping: choice 1 less
    // kFirstEncoding, which is 2, would be a huge index.
    if (choice < kFirstEncoding || choice >= EncodingChoiceCount())
        return std::nullopt;
    return platform::kNameEncodings[choice - kFirstEncoding];
}

std::size_t ChoiceOf(const NameDecoding &decoding) noexcept
{
    switch (decoding.mode) {
    case NameDecoding::Mode::Refuse: return kEncodingChoiceRefuse;
    case NameDecoding::Mode::Auto: return kEncodingChoiceAuto;
    case NameDecoding::Mode::One: break;
    }
    for (std::size_t choice = kFirstEncoding; choice < EncodingChoiceCount(); ++choice) {
        if (EncodingOfChoice(choice) == decoding.encoding)
            return choice;
    }
    // An encoding that kNameEncodings does not list has no item of its own.
    return kEncodingChoiceRefuse;
}

NameDecoding WithChoice(NameDecoding decoding, std::size_t choice) noexcept
{
    if (choice == kEncodingChoiceRefuse) {
        decoding.mode = NameDecoding::Mode::Refuse;
    } else if (choice == kEncodingChoiceAuto) {
        // Only the mode changes; the encoding picked before stays in the struct.
        decoding.mode = NameDecoding::Mode::Auto;
    } else if (const std::optional<platform::LegacyEncoding> encoding = EncodingOfChoice(choice)) {
        decoding.mode = NameDecoding::Mode::One;
        decoding.encoding = *encoding;
    }
    return decoding;
}

std::u16string EncodingLabel(platform::LegacyEncoding encoding)
{
    const std::u16string name(platform::NameOf(encoding));
    switch (encoding) {
    case platform::LegacyEncoding::Cp932: return u"Shift_JIS (" + name + u")";
    case platform::LegacyEncoding::EucJp: return u"EUC-JP (" + name + u")";
    case platform::LegacyEncoding::Cp949: return u"EUC-KR (" + name + u")";
    case platform::LegacyEncoding::Gb18030: return u"GB18030 (" + name + u")";
    case platform::LegacyEncoding::Big5: return u"Big5 (" + name + u")";
    case platform::LegacyEncoding::Cp1252: return u"Latin-1 (" + name + u")";
    case platform::LegacyEncoding::Cp437: return u"IBM PC (" + name + u")";
    }
    // A value without a case above is shown by its script name alone.
    return name;
}

} // namespace velmora
