#include "RememberedChoices.h"

#include "EncodingChoices.h"

#include <utility>
#include <vector>

namespace velmora {

using platform::MessageId;

std::u16string RememberedChoicesText(bool keepBoth, const NameDecoding &decoding, const platform::Catalogue &texts)
{
    std::vector<platform::Message> on;
    if (keepBoth)
        on.push_back(platform::Said(MessageId::ChoiceKeepBoth));
    if (decoding.mode == NameDecoding::Mode::Auto)
        on.push_back(platform::Said(MessageId::ChoiceEncodingAuto));
    else if (decoding.mode == NameDecoding::Mode::One)
        on.push_back(platform::Said(MessageId::ChoiceEncoding, {platform::Verbatim(EncodingLabel(decoding.encoding))}));
    if (decoding.fixMojibake)
        on.push_back(platform::Said(MessageId::ChoiceRepair));
    if (decoding.keepCjkCompat)
        on.push_back(platform::Said(MessageId::ChoiceKeepCjkCompat));
    if (on.empty())
        return {};
    platform::Message listed = std::move(on.front());
    for (std::size_t at = 1; at < on.size(); ++at)
        listed = platform::Said(MessageId::FactThen, {std::move(listed), std::move(on[at])});
    return platform::Rendered(platform::Said(MessageId::ChoicesRemembered, {std::move(listed)}), texts);
}

} // namespace velmora
