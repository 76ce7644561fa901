/*
 * Spells messages by identifier instead of in a language, so tests can compare them as plain text.
 * One table, filled by including both id lists under a different macro each, supplies names and
 * argument counts. SpellingCatalogue turns an entry into a template, Rendered fills that in, and
 * the PrintTo overloads escape the result for GoogleTest.
 */
#include "support/Messages.h"

#include "support/Utf.h"

#include <string>

namespace velmora::test {

namespace {

using platform::MessageId;

struct Spelling {
    MessageId id;
    const char16_t *name;
    int arguments;
};

// Each id by the name the code gives it, from the same lists as the ids:
// the core's and the windows' own.
constexpr Spelling kSpellings[] = {
#define VELMORA_MESSAGE(name, number, arguments) {MessageId::name, u"" #name, arguments},
#include "platform/MessageIds.def"
#define VELMORA_MESSAGE(name, number, arguments) {MessageId{number}, u"" #name, arguments},
#include "app/common/WindowMessageIds.def"
};

const Spelling *SpellingOf(MessageId id)
{
    for (const Spelling &spelling : kSpellings) {
        if (spelling.id == id)
            return &spelling;
    }
    return nullptr;
}

} // namespace

std::vector<MessageId> EveryMessageId()
{
    std::vector<MessageId> ids;
    for (const Spelling &spelling : kSpellings)
        ids.push_back(spelling.id);
    return ids;
}

std::u16string NameOf(MessageId id)
{
    const Spelling *spelling = SpellingOf(id);
    // An id outside the table still gets a distinct text, its number after "Unknown", so a failure
    // message can tell which one it was.
    return spelling ? spelling->name : u"Unknown" + U16(std::to_string(static_cast<int>(id)));
}

std::u16string SpellingCatalogue::Template(MessageId id) const
{
    std::u16string text = NameOf(id);
    const Spelling *spelling = SpellingOf(id);
    const int arguments = spelling ? spelling->arguments : 0;
    // With two arguments the name gains "(%1, %2)"; with none it stays bare, without brackets. The
    // placeholder is one character, which holds for counts up to 9.
    for (int i = 1; i <= arguments; ++i) {
        text += i == 1 ? u"(" : u", ";
        text += u'%';
        text += static_cast<char16_t>(u'0' + i);
    }
    if (arguments > 0)
        text += u')';
    return text;
}

std::u16string Spelled(const platform::Message &message)
{
    return platform::Rendered(message, SpellingCatalogue());
}

} // namespace velmora::test

namespace velmora::platform {

void PrintTo(const Message &message, std::ostream *os)
{
    *os << test::Escaped(test::Spelled(message));
}

void PrintTo(MessageId id, std::ostream *os)
{
    *os << test::Escaped(test::NameOf(id));
}

} // namespace velmora::platform
