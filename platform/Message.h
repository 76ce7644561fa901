#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// Every text the core has for the user, by number. The texts themselves
// live in each window's catalogue (Qt's translations, the Windows string
// table), so that the core never writes a sentence in one language. The
// ids and their numbers are listed once, in platform/MessageIds.def.
enum class MessageId : std::uint16_t {
    // Not a text of ours: the system's own words, a path, a number.
    Verbatim = 0,
#define VELMORA_MESSAGE(name, number, arguments) name = number,
#include "MessageIds.def"
};

// Every id that has a text, for the checks that each catalogue holds them all.
inline constexpr MessageId kCatalogueIds[] = {
#define VELMORA_MESSAGE(name, number, arguments) MessageId::name,
#include "MessageIds.def"
};

// A text for the user: an id and what fills its "%1", "%2", ... — or, for
// Verbatim, the text itself.
struct Message {
    MessageId id = MessageId::Verbatim;
    std::u16string text;
    std::vector<Message> args;

    bool operator==(const Message &) const = default;
    // No text at all: a message that is not there.
    bool Empty() const noexcept { return id == MessageId::Verbatim && text.empty(); }
};

inline Message Said(MessageId id, std::initializer_list<Message> args = {})
{
    return Message{id, {}, std::vector<Message>(args)};
}

inline Message Verbatim(std::u16string text)
{
    return Message{MessageId::Verbatim, std::move(text), {}};
}

// `first`, then `then` as one message; `first` alone when `then` is empty.
inline Message FollowedBy(Message first, Message then)
{
    if (then.Empty())
        return first;
    return Message{MessageId::FollowedBy, {}, {std::move(first), std::move(then)}};
}

// A count, written as digits grouped by thousands ("1,234,567"): the
// catalogue's text places it.
Message Count(std::int64_t value);

// A number written as plain digits: a code, not a count.
std::u16string Digits(std::int64_t value);

// Where the texts come from: a window's catalogue.
class Catalogue {
public:
    virtual ~Catalogue() = default;
    // The text of an id, with "%1", "%2", ... where its arguments go.
    virtual std::u16string Template(MessageId id) const = 0;
};

// The message as the user reads it: each "%N" of its text replaced once by
// its argument, itself written out the same way. What an argument brings
// is never read again for "%N" (a path may hold "%1").
std::u16string Rendered(const Message &message, const Catalogue &catalogue);

} // namespace velmora::platform
