/*
 * Settles where a run's journal goes and begins it there, or refuses the run. The place is looked
 * up first, checked against the run's roots if nothing is there yet, and only then is the folder
 * asked for and the journal begun. A step that fails returns null with its reason in `why`, which
 * success leaves untouched.
 */
#include "JournalFor.h"

#include "platform/AbsolutePath.h"
#include "platform/EntryFacts.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"
#include "platform/SystemErrorText.h"

#include <optional>

namespace velmora {

using platform::Message;
using platform::MessageId;
using platform::Said;
using platform::Verbatim;

namespace {

// Whether `path` is `folder` or below it, by the host's separators.
bool IsAtOrBelow(std::u16string_view path, std::u16string_view folder)
{
    while (folder.size() > 1 && platform::IsHostSeparator(folder.back()))
        folder.remove_suffix(1);
    // With folder `/a/b`, `/a/b/c` matches but `/a/bc` does not; the size test first keeps the
    // index in range. A bare `/` keeps its separator, so the last test lets `/a` match.
    return path.starts_with(folder)
           && (path.size() == folder.size() || platform::IsHostSeparator(path[folder.size()])
               || (!folder.empty() && platform::IsHostSeparator(folder.back())));
}

} // namespace

std::unique_ptr<RunJournal> JournalFor(const std::vector<std::u16string> &roots, int entries, std::string_view by,
                                       Message &why)
{
    const std::optional<std::u16string> place = platform::JournalFolderPlace();
    const auto refused = [&](Message reason) {
        why = Said(MessageId::JournalCannotBegin,
                   {Verbatim(platform::ForDisplay(place.value_or(u"?"))), std::move(reason)});
        return nullptr;
    };
    if (!place)
        return refused(platform::LastSystemErrorText());
    // A folder already there is accepted even below a root.
    if (!platform::FactsOf(*place)) {
        for (const std::u16string &root : roots) {
            const std::u16string absolute = platform::MadeAbsolute(root);
            if (IsAtOrBelow(*place, absolute))
                return refused(Said(MessageId::JournalFolderInTree, {Verbatim(platform::ForDisplay(absolute))}));
        }
    }
    const std::optional<std::u16string> folder = platform::JournalFolder();
    if (!folder)
        return refused(platform::LastSystemErrorText());
    Message failure;
    std::unique_ptr<RunJournal> journal = RunJournal::Begin(*folder, entries, by, &failure);
    // `failure` may be empty, so the system's last error stands in.
    if (!journal)
        return refused(failure.Empty() ? platform::LastSystemErrorText() : failure);
    return journal;
}

} // namespace velmora
