#include "Message.h"

#include <string>

namespace velmora::platform {

Message Count(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return Verbatim(std::u16string(digits.begin(), digits.end()));
}

std::u16string Rendered(const Message &message, const Catalogue &catalogue)
{
    if (message.id == MessageId::Verbatim)
        return message.text;
    const std::u16string pattern = catalogue.Template(message.id);
    std::u16string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        if (pattern[i] == u'%' && next >= u'1' && next <= u'9') {
            const auto index = static_cast<std::size_t>(next - u'1');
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
