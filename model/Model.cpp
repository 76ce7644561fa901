#include "Model.h"

#include "Twins.h"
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

std::unique_ptr<TRenameFile> TRenameFile::Create(std::u16string APath, const platform::PathRules &rules,
                                                 const platform::ListedIdentity &listed)
{
    std::unique_ptr<TRenameFile> entry(new TRenameFile(std::move(APath)));
    entry->BuildDestName(rules);
    entry->FListed = listed;
    return entry;
}

TRenameFile::TRenameFile(std::u16string APath) : FSourceName(std::move(APath)) {}

void TRenameFile::BuildDestName(const platform::PathRules &rules)
{
    const std::u16string_view directory = rules.DirectoryPart(FSourceName);
    const std::u16string_view name = rules.NamePart(FSourceName);
    if (rules.IsUndecodedName(name)) {
        FNameIsNotUtf8 = true;
        FDestIsSource = true;
        FIsDifferent.store(true, std::memory_order_release);
        return;
    }
    const std::u16string dest = rules.Join(directory, NormalizeFileName(name));
    const bool different = FSourceName != dest;
    FDestIsSource = !different;
    if (different) {
        const auto shared = std::mismatch(FSourceName.begin(), FSourceName.end(), dest.begin(), dest.end());
        FDestShared = static_cast<std::uint32_t>(shared.second - dest.begin());
        FDestTail.assign(shared.second, dest.end());
    }
    FIsDifferent.store(different, std::memory_order_release);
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

RenameDone TRenameFile::Rename(TwinChoice choice)
{
    if (!IsDifferent())
        return {};
    if (FNameIsNotUtf8)
        throw platform::EArgumentException(platform::MessageId::NameNotUtf8);
    const std::u16string dest = DestName();
    const platform::ListedIdentity *listed = FListed ? &*FListed : nullptr;
    RenameDone done;
    try {
        done.note = platform::MoveEntry(FSourceName, dest, listed);
    } catch (const platform::Exception &e) {
        const std::optional<platform::EntryFacts> twin = TwinStanding(*this, e.Text());
        if (!twin)
            throw;
        if (choice == TwinChoice::Skip)
            throw platform::EInOutError(TwinRefusal(e.Text(), dest, *twin));
        done = RenameBesideTwin(FSourceName, dest, listed, platform::IsFolderItself(FSourceName));
    }
    FIsDifferent.store(false, std::memory_order_release);
    return done;
}

void TRenameFile::Relocate(std::u16string source)
{
    const bool pending = IsDifferent();
    FSourceName = std::move(source);
    FDestTail.clear();
    FDestShared = 0;
    BuildDestName(platform::HostPathRules());
    FIsDifferent.store(pending, std::memory_order_release);
}

} // namespace velmora
