/*
 * Gathers one message for each remembered choice that is on, joins them into a single message and
 * renders it from the catalogue given.
 */
#include "RememberedChoices.h"

#include "EncodingChoices.h"
#include "WindowMessageIds.h"

#include <utility>
#include <vector>

namespace velmora {

using platform::MessageId;

std::u16string RememberedChoicesText(bool keepBoth, const NameDecoding &decoding, const platform::Catalogue &texts)
{
    std::vector<platform::Message> on;
    if (keepBoth)
        on.push_back(platform::Said(WindowMessageId::ChoiceKeepBoth));
    if (decoding.mode == NameDecoding::Mode::Auto)
        on.push_back(platform::Said(WindowMessageId::ChoiceEncodingAuto));
    else if (decoding.mode == NameDecoding::Mode::One)
        on.push_back(platform::Said(WindowMessageId::ChoiceEncoding, {platform::Verbatim(EncodingLabel(decoding.encoding))}));
    if (decoding.fixMojibake)
        on.push_back(platform::Said(WindowMessageId::ChoiceRepair));
    if (decoding.keepCjkCompat)
        on.push_back(platform::Said(WindowMessageId::ChoiceKeepCjkCompat));
    if (on.empty())
        return {};
    // FactThen joins two messages, so the list is folded from the left: a, b, c become
    // FactThen(FactThen(a, b), c), in the order pushed above. The first is moved out here, hence
    // the loop from 1; front() needs the empty check before it.
    platform::Message listed = std::move(on.front());
    for (std::size_t at = 1; at < on.size(); ++at)
        listed = platform::Said(WindowMessageId::FactThen, {std::move(listed), std::move(on[at])});
    return platform::Rendered(platform::Said(WindowMessageId::ChoicesRemembered, {std::move(listed)}), texts);
}

} // namespace velmora
