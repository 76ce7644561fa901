/*
 * Turns folder states into text for people and into a compact answer that can be read back.
 * StatesAnswer writes the tag, the count and the folders through the Put functions; AnswerReader
 * walks the same layout with one cursor and gives up the whole answer at the first thing that does
 * not fit, so the two sides must change together. ShownFolderStates then lays an answer over the
 * settings' folders and fills the gaps from StateOfWatchedFolder.
 */
#include "WatchFolderStates.h"

#include "WindowMessageIds.h"
#include "platform/FileSystemEncoding.h"

#include <cstdint>

namespace velmora {

namespace {

using platform::Message;

// "VS1", how many folders, then each: its path, one letter for its state,
// and for a failed one its reason. A string is its length in units, ';', the units;
// a message its id, ';', its text, its number of arguments, ';', each.
constexpr std::u16string_view kTag = u"VS1";
constexpr std::size_t kMostFolders = 1000;  // as many as the settings keep
constexpr int kDeepest = 8;                 // a reason's messages inside messages
constexpr std::size_t kMostArguments = 16;

// The letters must match the switch in AnswerReader::Read; S also serves for a value outside the
// enum.
char16_t Letter(WatchState state)
{
    switch (state) {
    case WatchState::Watching: return u'W';
    case WatchState::Paused: return u'P';
    case WatchState::Stopped: return u'S';
    case WatchState::Failed: return u'F';
    }
    return u'S';
}

void PutNumber(std::u16string &out, std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    out.append(digits.begin(), digits.end());
    out += u';';
}

// The length goes first, so the text may itself hold ';' or digits: "/a;b" becomes "4;/a;b".
void PutString(std::u16string &out, std::u16string_view text)
{
    PutNumber(out, text.size());
    out += text;
}

// Recurses into the arguments, each laid out as a whole message. Id 7 with no text and no
// arguments gives "7;0;0;".
void PutMessage(std::u16string &out, const Message &message)
{
    PutNumber(out, static_cast<std::uint16_t>(message.id));
    PutString(out, message.text);
    PutNumber(out, message.args.size());
    for (const Message &argument : message.args)
        PutMessage(out, argument);
}

class AnswerReader {
public:
    explicit AnswerReader(std::u16string_view text) : text_(text) {}

    std::optional<FolderStates> Read()
    {
        // substr shortens rather than throws on a text shorter than the tag, which then differs
        // and is refused.
        if (text_.substr(0, kTag.size()) != kTag)
            return std::nullopt;
        at_ = kTag.size();
        const std::optional<std::uint64_t> count = Number();
        if (!count || *count > kMostFolders)
            return std::nullopt;
        FolderStates states;
        for (std::uint64_t i = 0; i < *count; ++i) {
            std::optional<std::u16string> folder = String();
            if (!folder || at_ >= text_.size())
                return std::nullopt;
            WatchedFolderState state;
            switch (text_[at_++]) {
            case u'W': state.state = WatchState::Watching; break;
            case u'P': state.state = WatchState::Paused; break;
            case u'S': state.state = WatchState::Stopped; break;
            case u'F':
                state.state = WatchState::Failed;
                state.reason = ReadMessage(0);
                if (!state.reason)
                    return std::nullopt;
                break;
            default: return std::nullopt;
            }
            states.emplace_back(std::move(*folder), std::move(state));
        }
        // Units left over mean that the count and the content disagree, so nothing is returned.
        if (at_ != text_.size())
            return std::nullopt;
        return states;
    }

private:
    // Reads digits up to ';' and steps past it: "12;" gives 12, while "12", ";" and "x;" give
    // nothing.
    std::optional<std::uint64_t> Number()
    {
        std::uint64_t value = 0;
        const std::size_t from = at_;
        while (at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9') {
            // Nine digits at most, so the value stays below 1,000,000,000 and cannot overflow.
            if (at_ - from >= 9)
                return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(text_[at_++] - u'0');
        }
        if (at_ == from || at_ >= text_.size() || text_[at_] != u';')
            return std::nullopt;
        ++at_;
        return value;
    }

    std::optional<std::u16string> String()
    {
        const std::optional<std::uint64_t> length = Number();
        // Compared with what is left instead of being added to at_, so no sum can wrap and at_
        // never passes the end.
        if (!length || *length > text_.size() - at_)
            return std::nullopt;
        std::u16string text(text_.substr(at_, static_cast<std::size_t>(*length)));
        at_ += static_cast<std::size_t>(*length);
        return text;
    }

    std::optional<Message> ReadMessage(int depth)
    {
        const std::optional<std::uint64_t> id = Number();
        // Depths 0 to 8 pass, nine levels in all; the limit keeps a deeply nested answer from
        // exhausting the stack.
        if (depth > kDeepest || !id || *id > UINT16_MAX)
            return std::nullopt;
        Message message;
        message.id = static_cast<platform::MessageId>(*id);
        std::optional<std::u16string> text = String();
        const std::optional<std::uint64_t> count = text ? Number() : std::nullopt;
        if (!count || *count > kMostArguments)
            return std::nullopt;
        message.text = std::move(*text);
        for (std::uint64_t i = 0; i < *count; ++i) {
            std::optional<Message> argument = ReadMessage(depth + 1);
            if (!argument)
                return std::nullopt;
            message.args.push_back(std::move(*argument));
        }
        return message;
    }

    std::u16string_view text_;
    std::size_t at_ = 0;
};

} // namespace

std::u16string WatchStateText(const WatchedFolderState &state, const platform::Catalogue &texts)
{
    switch (state.state) {
    case WatchState::Watching: return platform::Rendered(platform::Said(WindowMessageId::WatchStateWatching), texts);
    case WatchState::Paused: return platform::Rendered(platform::Said(WindowMessageId::WatchStatePaused), texts);
    case WatchState::Stopped: return platform::Rendered(platform::Said(WindowMessageId::WatchStateStopped), texts);
    case WatchState::Failed:
        // The reason goes in as a nested message, to be rendered with the same texts; a missing
        // one becomes an empty message.
        return platform::Rendered(platform::Said(WindowMessageId::WatchStateFailed, {state.reason.value_or(Message{})}),
                                  texts);
    }
    return {};
}

std::u16string FolderWithStateText(std::u16string_view folder, const WatchedFolderState &state,
                                   const platform::Catalogue &texts)
{
    return platform::Rendered(
        platform::Said(WindowMessageId::WatchFolderWithState,
                       {platform::Verbatim(platform::ForDisplay(folder)), platform::Verbatim(WatchStateText(state, texts))}),
        texts);
}

// One watched folder "/a" gives "VS11;2;/aW": the tag, count 1, length 2, the path, the letter.
std::u16string StatesAnswer(const FolderStates &states)
{
    std::u16string answer(kTag);
    PutNumber(answer, states.size());
    for (const auto &[folder, state] : states) {
        PutString(answer, folder);
        answer += Letter(state.state);
        // The reader expects a message after each F, so one is written even when no reason is
        // known.
        if (state.state == WatchState::Failed)
            PutMessage(answer, state.reason.value_or(Message{}));
    }
    return answer;
}

std::optional<FolderStates> ReadStatesAnswer(std::u16string_view answer)
{
    return AnswerReader(answer).Read();
}

// The settings decide which folders appear and in what order; an answered folder that is no longer
// in them is dropped.
FolderStates ShownFolderStates(const WatchSettings &settings, const std::optional<FolderStates> &answered)
{
    FolderStates shown;
    for (const std::u16string &folder : settings.folders) {
        const FolderStates::value_type *said = nullptr;
        if (answered) {
            for (const auto &entry : *answered) {
                if (entry.first == folder)
                    said = &entry;
            }
        }
        // Without a word from the instance the folder counts as not running: failed if it cannot
        // be watched, else paused or stopped as the settings say.
        shown.emplace_back(folder, said ? said->second : StateOfWatchedFolder(folder, false, settings.paused));
    }
    return shown;
}

} // namespace velmora
