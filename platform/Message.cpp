/*
 * Turns messages and numbers into the text a user reads. A Message is a tree: Rendered takes the
 * template of its id from the catalogue and calls itself for the arguments, down to Verbatim
 * leaves such as those Count makes.
 */
#include "Message.h"

#include <iterator>
#include <string>

namespace velmora::platform {

namespace {

// Two ids of one number would be one text in every catalogue.
constexpr bool EachNumberIsOneIds()
{
    for (std::size_t i = 0; i < std::size(kCatalogueIds); ++i) {
        for (std::size_t j = i + 1; j < std::size(kCatalogueIds); ++j) {
            if (kCatalogueIds[i] == kCatalogueIds[j])
                return false;
        }
    }
    return true;
}
static_assert(EachNumberIsOneIds(), "MessageIds.def gives one number to two ids");

} // namespace

Message Count(std::int64_t value)
{
    // Grouped by thousands, as every language the program speaks writes them.
    const std::string digits = std::to_string(value);
    const std::size_t sign = digits.starts_with('-') ? 1 : 0;
    std::u16string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The digits still to come decide the comma, and none may lead: "-123456" has six left at
        // i = 1 but gets none, then one at i = 4, giving "-123,456".
        if (i > sign && (digits.size() - i) % 3 == 0)
            text += u',';
        text += static_cast<char16_t>(digits[i]);
    }
    return Verbatim(std::move(text));
}

std::u16string Digits(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Rendered(const Message &message, const Catalogue &catalogue)
{
    if (message.id == MessageId::Verbatim)
        return message.text;
    const std::u16string pattern = catalogue.Template(message.id);
    std::u16string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Past the end this is zero, so a final "%" is copied as it stands.
        const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        if (pattern[i] == u'%' && next >= u'1' && next <= u'9') {
            const auto index = static_cast<std::size_t>(next - u'1');
            // A placeholder without an argument vanishes. Only one digit is read: "%12" is the
            // first argument, then "2".
            if (index < message.args.size())
                text += Rendered(message.args[index], catalogue);
            ++i;
            continue;
        }
        text += pattern[i];
    }
    return text;
}

} // namespace velmora::platform
