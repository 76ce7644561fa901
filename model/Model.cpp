#include "Model.h"

#include "normalize/Velmorize.h"
#include "platform/Exceptions.h"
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

platform::Message TRenameFile::Rename()
{
    if (!IsDifferent())
        return {};
    if (FNameIsNotUtf8)
        throw platform::EArgumentException(platform::MessageId::NameNotUtf8);
    platform::Message note = platform::MoveEntry(FSourceName, DestName(), FListed ? &*FListed : nullptr);
    FIsDifferent.store(false, std::memory_order_release);
    return note;
}

} // namespace velmora
