/*
 * Works out the destination of each listed path, keeps it beside the source, and carries out the
 * move. The factories and Reconsider all end in SetDest, which stores the destination as a
 * difference from the source; DestName puts it together again for Rename and Relocate. The pending
 * flag is kept apart from that difference, so an entry can be pending with its destination equal
 * to its source, or settled while the two still differ. The identity kept with an entry goes to
 * the move, which ties the rename to the object that was listed.
 */
#include "Model.h"

#include "NameTaken.h"
#include "normalize/Velmorize.h"
#include "platform/Exceptions.h"
#include "platform/EntryFacts.h"
#include "platform/FileOperations.h"

#include <algorithm>

namespace velmora {

std::unique_ptr<TRenameFile> TRenameFile::Create(std::u16string APath)
{
    return Create(std::move(APath), platform::HostPathRules());
}

std::unique_ptr<TRenameFile> TRenameFile::Create(std::u16string APath, const platform::PathRules &rules)
{
    std::unique_ptr<TRenameFile> entry(new TRenameFile(std::move(APath)));
    entry->BuildDestName(rules);
    // Only a pending entry is ever moved, and only this host's paths can be asked.
    if (entry->IsDifferent() && &rules == &platform::HostPathRules())
        entry->FListed = platform::IdentityOf(entry->FSourceName);
    return entry;
}

std::unique_ptr<TRenameFile> TRenameFile::Chosen(std::u16string APath)
{
    // "café/", as tab completion gives it, names the folder itself.
    while (APath.size() > 1 && platform::IsHostSeparator(APath.back())
           && !platform::HostPathRules().NamePart(std::u16string_view(APath).substr(0, APath.size() - 1)).empty()
           && !APath.ends_with(u":\\"))
        APath.pop_back();
    std::unique_ptr<TRenameFile> entry = Create(std::move(APath));
    // A path that names nothing is not found, whatever its name: "unchanged"
    // would tell the user that a file is there and right. What it names is
    // kept, as for a pending entry.
    if (!entry->FListed)
        entry->FListed = platform::IdentityOf(entry->FSourceName);
    if (!entry->FListed)
        throw platform::EFileNotFoundException(platform::MessageId::FileNotFound);
    return entry;
}

// The walk's identity is stored as given, without asking the disk, and also for entries whose name
// needs no change.
std::unique_ptr<TRenameFile> TRenameFile::Create(std::u16string APath, const platform::PathRules &rules,
                                                 const platform::ListedIdentity &listed)
{
    std::unique_ptr<TRenameFile> entry(new TRenameFile(std::move(APath)));
    entry->BuildDestName(rules);
    entry->FListed = listed;
    return entry;
}

TRenameFile::TRenameFile(std::u16string APath) : FSourceName(std::move(APath)) {}

void TRenameFile::BuildDestName(const platform::PathRules &rules, bool keepCjkCompat)
{
    const std::u16string_view directory = rules.DirectoryPart(FSourceName);
    const std::u16string_view name = rules.NamePart(FSourceName);
    // An undecoded name gets its own path as destination yet is marked pending, so that Rename
    // reaches its refusal instead of returning early as if nothing were to be done.
    if (rules.IsUndecodedName(name)) {
        FNameIsNotUtf8 = true;
        FDestIsSource = true;
        FDestShared = 0;
        FDestTail.clear();
        FIsDifferent.store(true, std::memory_order_release);
        return;
    }
    SetDest(rules.Join(directory, NormalizeFileName(name, keepCjkCompat)));
}

// Compares with the current FSourceName, so a new source must be in place before the call. If the
// source ends in "/a/cafe" plus a combining acute and `dest` is "/a/café", the shared length is 6
// and the tail is "é". A `dest` that is a mere prefix of the source leaves the tail empty, which
// DestName handles as well.
void TRenameFile::SetDest(const std::u16string &dest)
{
    const bool different = FSourceName != dest;
    FDestIsSource = !different;
    FDestShared = 0;
    FDestTail.clear();
    if (different) {
        const auto shared = std::mismatch(FSourceName.begin(), FSourceName.end(), dest.begin(), dest.end());
        FDestShared = static_cast<std::uint32_t>(shared.second - dest.begin());
        FDestTail.assign(shared.second, dest.end());
    }
    // Stored last with release order: a thread that reads this value with acquire also sees the
    // destination fields written above.
    FIsDifferent.store(different, std::memory_order_release);
}

std::optional<platform::LegacyEncoding> TRenameFile::ReadIn() const noexcept
{
    if (!FRead || FReadIn == kNoEncoding)
        return std::nullopt;
    return static_cast<platform::LegacyEncoding>(FReadIn);
}

std::optional<platform::LegacyEncoding> TRenameFile::ShownAs() const noexcept
{
    if (!FRead || FShownAs == kNoEncoding)
        return std::nullopt;
    return static_cast<platform::LegacyEncoding>(FShownAs);
}

void TRenameFile::Reconsider(const NameDecoding &decoding)
{
    const platform::PathRules &rules = platform::HostPathRules();
    const std::u16string_view name = rules.NamePart(FSourceName);
    const std::optional<NameReading> reading =
        FNameIsNotUtf8 ? ReadUndecodedName(name, decoding)
                       : (decoding.fixMojibake ? RepairedMojibake(name) : std::nullopt);
    FRead = reading.has_value();
    // A reading may carry no encoding; ReadIn then returns nothing although FRead is true.
    FReadIn = reading && reading->encoding ? static_cast<std::uint8_t>(*reading->encoding) : kNoEncoding;
    FShownAs = reading && reading->shownAs ? static_cast<std::uint8_t>(*reading->shownAs) : kNoEncoding;
    if (reading) {
        SetDest(rules.Join(rules.DirectoryPart(FSourceName), NormalizeFileName(reading->text, decoding.keepCjkCompat)));
    } else if (FNameIsNotUtf8) {
        // SetDest clears the pending flag because both paths are equal, so the flag has to be set
        // again after it.
        SetDest(FSourceName);
        FIsDifferent.store(true, std::memory_order_release);
    } else {
        BuildDestName(rules, decoding.keepCjkCompat);
    }
    // What the path names now is what a rename of it may move.
    if (IsDifferent() && !FListed)
        FListed = platform::IdentityOf(FSourceName);
}

std::u16string TRenameFile::DestName() const
{
    if (FDestIsSource)
        return FSourceName;
    std::u16string dest;
    dest.reserve(FDestShared + FDestTail.size());
    dest.append(FSourceName, 0, FDestShared);
    dest += FDestTail;
    return dest;
}

// Every exception leaves the flag set, so the entry can be tried again. After success FSourceName
// still holds the old path.
RenameDone TRenameFile::Rename(TwinChoice choice)
{
    if (!IsDifferent())
        return {};
    if (FNameIsNotUtf8 && !FRead)
        throw platform::EArgumentException(platform::MessageId::NameNotUtf8);
    const std::u16string dest = DestName();
    const platform::ListedIdentity *listed = FListed ? &*FListed : nullptr;
    RenameDone done;
    try {
        done.note = platform::MoveEntry(FSourceName, dest, listed);
    } catch (const platform::Exception &e) {
        // As the grid shows it: a name that is not UTF-8 is never called a twin.
        const std::optional<platform::EntryFacts> twin =
            FNameIsNotUtf8 ? std::nullopt : TwinInTheWay(FSourceName, dest, listed, e.Text());
        if (!twin)
            throw;
        if (choice == TwinChoice::Skip)
            throw platform::EInOutError(TwinRefusal(e.Text(), dest, *twin));
        // A numbered name may be used here, so the result can differ from DestName; `done` is
        // replaced by what this rename reports.
        done = RenameBesideTwin(FSourceName, dest, listed, platform::IsFolderItself(FSourceName));
    }
    FIsDifferent.store(false, std::memory_order_release);
    return done;
}

void TRenameFile::Relocate(std::u16string source)
{
    // The same name in the folder's new path, read as it was read.
    const platform::PathRules &rules = platform::HostPathRules();
    const bool pending = IsDifferent();
    const bool same = FDestIsSource;
    // Read before FSourceName is replaced, because DestName takes its first part from the old
    // source.
    const std::u16string destName(rules.NamePart(DestName()));
    FSourceName = std::move(source);
    SetDest(same ? FSourceName : rules.Join(rules.DirectoryPart(FSourceName), destName));
    // SetDest derives the flag from the two paths, which would make an already renamed entry
    // pending again and settle an undecoded one, so the saved value is put back.
    FIsDifferent.store(pending, std::memory_order_release);
}

} // namespace velmora
