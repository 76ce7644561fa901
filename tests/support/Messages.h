#pragma once

#include "platform/FileSystemEncoding.h"
#include "platform/Message.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

// Every id that has a text: the core's (platform/MessageIds.def) and the
// windows' own (app/common/WindowMessageIds.def).
std::vector<platform::MessageId> EveryMessageId();

// The name of an id as the code spells it ("FileNotFound").
std::u16string NameOf(platform::MessageId id);

// The messages as the tests read them: each id by its name, its arguments
// in brackets, for example "FailedAtStep(Input/output error,
// StepLinkAside(/x/.velmora-1.tmp))". A test that checks what a window
// does with the core's messages needs no language to do it.
class SpellingCatalogue final : public platform::Catalogue {
public:
    std::u16string Template(platform::MessageId id) const override;
};

std::u16string Spelled(const platform::Message &message);

} // namespace velmora::test

namespace velmora::platform {

// GoogleTest prints a message as it is spelled above.
void PrintTo(const Message &message, std::ostream *os);
void PrintTo(MessageId id, std::ostream *os);

// What a rename says when its NFC name is another file's (TwinFileExists)
// or folder's (TwinFolderExists), at `path`.
inline Message TwinSaid(MessageId id, std::u16string_view path)
{
    return Said(id, {Verbatim(ForDisplay(path))});
}

// A message that is this text of the system's own, as it came ("" for none).
inline bool operator==(const Message &message, std::u16string_view text)
{
    return message.id == MessageId::Verbatim && message.text == text && message.args.empty();
}

// A message that is this id alone, with no arguments.
inline bool operator==(const Message &message, MessageId id)
{
    return message.id == id && message.args.empty();
}

} // namespace velmora::platform
