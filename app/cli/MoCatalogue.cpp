/*
 * Finds translations in a .mo image by binary search, without copying its tables. The constructor
 * accepts the image only if the header and both tables fit; otherwise count_ is zero and Find has
 * nothing to search. Template joins context and source text into a key, and the index where Find
 * meets it among the originals also selects the translation.
 */
#include "MoCatalogue.h"

#include "app/common/MessageSourceText.h"
#include "platform/Utf16.h"

#include <string>

namespace velmora::cli {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;
constexpr std::size_t kHeaderSize = 28;

// Qt's translations name a text's context "Message|" (the bar ends a
// context that has no comment), and msgfmt keeps it so.
constexpr std::string_view kMessageContext = "Message|";

std::uint32_t Swapped(std::uint32_t word) noexcept
{
    return (word >> 24) | ((word >> 8) & 0xff00U) | ((word << 8) & 0xff0000U) | (word << 24);
}

} // namespace

MoCatalogue::MoCatalogue(std::string_view image) noexcept : image_(image)
{
    if (image_.size() < kHeaderSize)
        return;
    // swapped_ is still false here, so the magic comes unswapped and shows the byte order.
    const std::uint32_t magic = Word(0);
    if (magic != kMagic && magic != kMagicSwapped)
        return;
    swapped_ = magic == kMagicSwapped;
    count_ = Word(8);
    originals_ = Word(12);
    translations_ = Word(16);
    // Both tables must lie inside the image, or nothing is read from it.
    const auto fits = [&](std::uint32_t table) {
        // Dividing the space left avoids overflow: a count_ of 0x20000000 times 8 would wrap to 0
        // in 32 bits and pass.
        return table <= image_.size() && count_ <= (image_.size() - table) / 8;
    };
    if (!fits(originals_) || !fits(translations_))
        count_ = 0;
}

// Reads little-endian on any host: bytes DE 12 04 95 give 0x950412de. The offset is not checked
// here; callers keep it inside the header or a checked table.
std::uint32_t MoCatalogue::Word(std::size_t offset) const noexcept
{
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | static_cast<unsigned char>(image_[offset + static_cast<std::size_t>(i)]);
    return swapped_ ? Swapped(word) : word;
}

std::string_view MoCatalogue::Text(std::uint32_t table, std::uint32_t index) const noexcept
{
    const std::size_t entry = table + std::size_t{index} * 8;
    const std::uint32_t length = Word(entry);
    const std::uint32_t offset = Word(entry + 4);
    // The constructor checked only the tables, so each string's own range is checked here.
    if (offset > image_.size() || length > image_.size() - offset)
        return {};
    return image_.substr(offset, length);
}

std::string_view MoCatalogue::Find(std::string_view key) const noexcept
{
    // msgfmt sorts the originals by their bytes, as string_view compares them.
    std::uint32_t low = 0;
    std::uint32_t high = count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const int order = Text(originals_, middle).compare(key);
        if (order == 0)
            return Text(translations_, middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return {};
}

std::u16string MoCatalogue::Template(platform::MessageId id) const
{
    const std::string_view source = MessageSourceText(id);
    std::string key(kMessageContext);
    key += '\4';
    key += source;
    const std::string_view translated = Find(key);
    // An untranslated message may be stored with an empty translation, so empty counts as missing
    // too.
    return platform::Utf8ToUtf16Lossy(translated.empty() ? source : translated);
}

} // namespace velmora::cli
