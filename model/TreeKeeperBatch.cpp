#include "TreeKeeper.h"

#include "RenameFileList.h"
#include "TreeKeeperRules.h"
#include "TreeScan.h"
#include "platform/EntryFacts.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/PathRules.h"

#include <utility>

// A batch: the files that settled and the folders that arrived, reached
// from their roots, walked, and taken into runs of at most kRunLimit.

namespace velmora {

using platform::MessageId;
using platform::Said;

void TreeKeeper::Take(std::unique_ptr<TRenameFile> entry, Runs &runs, SameObjects &objects)
{
    if (!entry->IsDifferent() || roots_.IsRoot(entry->SourceName()) || LeftAsUndone(*entry)
        || RenamedBackTooOften(*entry))
        return;
    if (runs.empty() || runs.back()->Count() >= kRunLimit)
        runs.push_back(std::make_unique<TRenameFileList>());
    AddOnce(*runs.back(), objects, std::move(entry));
}

// What a walk found, taken into the batch; what another program holds
// open cannot be renamed yet and is to be tried again, never lost.
void TreeKeeper::TakeWalked(ScanResult &result, Runs &runs, SameObjects &objects, std::vector<std::u16string> &held)
{
    for (const LogLine &line : result.errorLines) {
        // What went while it was walked is no failure of the watch; a
        // folder it could not open or read (no permission, say) is named
        // once and walked again on the retry schedule.
        const MessageId why = line.message.id;
        if (line.kind == LogLine::Kind::Warning)
            host_.Noted(line.path, line.message);
        else if (!line.path.empty() && platform::IsFolderItself(line.path))
            Unwatched(line.path, Said(MessageId::WatchFolderUnwatched, {line.message}));
        else if (why != MessageId::FileNotFound && why != MessageId::PathNotFound)
            host_.Failed(line.path, line.message);
    }
    for (std::unique_ptr<TRenameFile> &entry : result.entries) {
        if (entry->IsDifferent() && platform::HeldOpen(entry->SourceName())) {
            held.push_back(entry->SourceName());
            continue;
        }
        Take(std::move(entry), runs, objects);
    }
}

// The walk of a folder, from the folder the walk opened; each folder
// below watched as it is entered.
ScanResult TreeKeeper::WalkInside(const platform::OpenFolder &folder, const std::u16string &path)
{
    return TreeScan::WalkInside(folder, path, stop_, settings_.decoding, excluded_,
                                [this](const std::u16string &inner, const platform::OpenFolder &opened) {
                                    watch_.WatchFolder(inner, opened);
                                });
}

// An entry for the name `path`, reached from its root: what it names
// there now, in the folder it was reached through.
std::unique_ptr<TRenameFile> TreeKeeper::Reached(const std::u16string &path, const WatchedRoots::Reached &reached)
{
    const std::optional<platform::ListedIdentity> listed = reached.Listed();
    if (!listed)
        return nullptr;
    std::unique_ptr<TRenameFile> entry = TRenameFile::Create(path, platform::HostPathRules(), *listed);
    if (entry->NeedsReconsidering(settings_.decoding))
        entry->Reconsider(settings_.decoding);
    return entry;
}

// The files that settled and the folders that arrived (walked whole; a
// root, what it holds), renamed as one run. Nothing is reached but
// through a root's own folder; a name below an excluded one is left out.
TreeKeeper::Deferred TreeKeeper::Rename(std::vector<std::u16string> files, std::vector<std::u16string> folders)
{
    Deferred deferred;
    if (!LearnUndone()) {
        // An undo is under way: what it puts back is known once it ends.
        deferred.files = std::move(files);
        deferred.folders = std::move(folders);
        deferred.undoing = true;
        return deferred;
    }
    Runs runs;
    SameObjects objects;
    for (std::u16string &told : folders) {
        if (stop_.load())
            break;
        // A folder that arrived and went again (renamed by an earlier
        // batch, or by its owner) is looked at where it is now, through
        // the event that said so.
        const std::u16string folder = WhereNow(std::move(told));
        try {
            if (roots_.IsRoot(folder)) {
                if (const std::optional<platform::OpenFolder> root = roots_.OpenRoot(folder)) {
                    ScanResult result = WalkInside(*root, folder);
                    TakeWalked(result, runs, objects, deferred.files);
                }
                continue;
            }
            if (roots_.ExcludedOnTheWay(folder, excluded_))
                continue;
            const std::optional<WatchedRoots::Reached> reached = roots_.Reach(folder);
            if (!reached)
                continue;
            std::unique_ptr<TRenameFile> itself = Reached(folder, *reached);
            if (!itself)
                continue;
            if (platform::IsFolderItself(folder)) {
                std::optional<platform::OpenFolder> opened;
                try {
                    opened.emplace(reached->folder.Child(reached->name));
                } catch (const platform::Exception &e) {
                    // Still there and still a folder, but not to be opened
                    // (no permission yet): walked again later.
                    const std::optional<platform::ObjectIdentity> there = reached->folder.IdentityOf(reached->name);
                    if (there && *there == itself->Listed()->object && platform::IsFolderItself(folder))
                        Unwatched(folder, Said(MessageId::WatchFolderUnwatched, {e.Text()}));
                    continue;
                }
                const platform::OpenFolder &inner = *opened;
                // Swapped for another folder since it was named: that one
                // is for its own event.
                if (inner.Identity() != itself->Listed()->object)
                    continue;
                ScanResult result = WalkInside(inner, folder);
                TakeWalked(result, runs, objects, deferred.files);
            }
            // Everything inside before the folder itself.
            Take(std::move(itself), runs, objects);
        } catch (const platform::Exception &) {
            // Gone meanwhile, or a link now stands in its place: that
            // link is an entry of its own event, never entered.
        }
    }
    for (std::u16string &told : files) {
        const std::u16string path = WhereNow(std::move(told));
        try {
            if (roots_.IsRoot(path) || roots_.ExcludedOnTheWay(path, excluded_))
                continue;
            const std::optional<WatchedRoots::Reached> reached = roots_.Reach(path);
            if (!reached)
                continue;  // gone, or reached only through a link: not ours
            std::unique_ptr<TRenameFile> entry = Reached(path, *reached);
            if (!entry)
                continue;
            if (entry->IsDifferent() && platform::HeldOpen(path)) {
                deferred.files.push_back(path);
                continue;
            }
            Take(std::move(entry), runs, objects);
        } catch (const platform::Exception &e) {
            // Gone again before it settled (a program's own temporary
            // file, say) is nothing of the user's to rename; a name that
            // cannot be taken (a path too long) is told.
            const MessageId why = e.Text().id;
            if (why != MessageId::FileNotFound && why != MessageId::PathNotFound)
                host_.Failed(path, e.Text());
        }
    }
    for (const std::unique_ptr<TRenameFileList> &list : runs) {
        if (stop_.load())
            break;
        // A last run of the batch that took only names listed already.
        if (list->Count() == 0)
            continue;
        RunOne(*list, deferred.files);
    }
    return deferred;
}

} // namespace velmora
