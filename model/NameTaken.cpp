/*
 * Handles a rename whose destination name is already held. TwinInTheWay turns a failed move into
 * facts about the object standing there, and TwinRefusal uses such facts to word the failure.
 * RenameBesideTwin instead repeats the move under numbered names, which FirstNumberedName supplies
 * one by one. No state is kept between calls: identities and facts are asked for anew.
 */
#include "NameTaken.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

namespace velmora {

using platform::Message;
using platform::MessageId;

namespace {

constexpr int kLastNumber = 9999;

// The result refers into `message`, so it must not outlive it.
const Message &FirstPart(const Message &message)
{
    return message.id == MessageId::FollowedBy && !message.args.empty() ? message.args.front() : message;
}

} // namespace

std::optional<platform::EntryFacts> TwinInTheWay(std::u16string_view source, std::u16string_view dest,
                                                 const platform::ListedIdentity *listed, const Message &failure)
{
    // The message is tested first, so identities are looked up only for a taken name.
    if (!platform::IsTakenNameRefusal(FirstPart(failure)) || !IsAnotherObject(dest, source, listed))
        return std::nullopt;
    return platform::FactsOf(dest);
}

bool IsAnotherObject(std::u16string_view dest, std::u16string_view source, const platform::ListedIdentity *listed)
{
    const auto standing = platform::IdentityOf(dest);
    // Nothing identifiable stands at `dest`, so there is no twin to report.
    if (!standing)
        return false;
    // With a listed identity, `source` is not consulted: an object put there since the listing
    // does not count as the entry itself.
    if (listed)
        return standing->object != listed->object;
    const auto self = platform::IdentityOf(source);
    // When `source` cannot be identified, whatever stands at `dest` counts as another object.
    return !self || standing->object != self->object;
}

bool SaysTwin(const Message &failure) noexcept
{
    const Message &first = failure.id == MessageId::FollowedBy && !failure.args.empty() ? failure.args.front() : failure;
    return first.id == MessageId::TwinFileExists || first.id == MessageId::TwinFolderExists;
}

Message TwinRefusal(const Message &failure, std::u16string_view twinPath, const platform::EntryFacts &twin)
{
    Message said = platform::Said(twin.folder ? MessageId::TwinFolderExists : MessageId::TwinFileExists,
                                  {platform::Verbatim(platform::ForDisplay(twinPath))});
    // Only the first of the two parts is replaced; a message of another shape is replaced whole.
    if (failure.id == MessageId::FollowedBy && failure.args.size() == 2)
        return platform::FollowedBy(std::move(said), failure.args[1]);
    return said;
}

// Only the last dot counts: with number 2, the file "a.tar.gz" becomes "a.tar (2).gz", while a
// folder "v1.2" becomes "v1.2 (2)".
std::u16string NumberedName(std::u16string_view path, int number, bool folder)
{
    const platform::PathRules &rules = platform::HostPathRules();
    const std::u16string_view name = rules.NamePart(path);
    const std::u16string suffix = [number] {
        const std::string digits = " (" + std::to_string(number) + ")";
        return std::u16string(digits.begin(), digits.end());
    }();
    // ".bashrc" has no extension, and neither has a folder.
    const std::size_t dot = folder ? std::u16string_view::npos : name.rfind(u'.');
    std::u16string numbered;
    if (dot == std::u16string_view::npos || dot == 0)
        numbered = std::u16string(name) + suffix;
    else
        numbered = std::u16string(name.substr(0, dot)) + suffix + std::u16string(name.substr(dot));
    // The name is the end of the path, so cutting off its length leaves the folder part unchanged.
    return std::u16string(path.substr(0, path.size() - name.size())) + numbered;
}

std::optional<std::u16string> FirstNumberedName(std::u16string_view dest, bool folder,
                                                const std::function<bool(const std::u16string &)> &take)
{
    // Both ends are included, so `take` is called at most 9998 times.
    for (int number = 2; number <= kLastNumber; ++number) {
        std::u16string candidate = NumberedName(dest, number, folder);
        if (take(candidate))
            return candidate;
    }
    return std::nullopt;
}

RenameDone RenameBesideTwin(std::u16string_view source, std::u16string_view dest,
                            const platform::ListedIdentity *listed, bool folder)
{
    Message note;
    const std::optional<std::u16string> taken =
        FirstNumberedName(dest, folder, [&](const std::u16string &candidate) {
            try {
                // The move itself tests whether the candidate is free, leaving no gap between a
                // check and the move. `note` is set only by the move that succeeds.
                note = platform::MoveEntry(source, candidate, listed);
                return true;
            } catch (const platform::Exception &e) {
                // Another number helps only against a taken name; any other failure ends the
                // search at once.
                if (!platform::IsTakenNameRefusal(FirstPart(e.Text())))
                    throw;
                return false;
            }
        });
    if (!taken)
        throw platform::EInOutError(MessageId::NoFreeName);
    Message kept = platform::Said(
        MessageId::KeptBoth, {platform::Verbatim(platform::ForDisplay(platform::HostPathRules().NamePart(*taken)))});
    // The note shows just the new name, whereas `keptAs` gets the full path.
    return RenameDone{platform::FollowedBy(std::move(kept), std::move(note)), *taken};
}

} // namespace velmora
