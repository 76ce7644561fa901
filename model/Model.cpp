#include "Model.h"

#include "normalize/Velmorize.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"

namespace velmora {

std::unique_ptr<TRenameFile> TRenameFile::Create(std::u16string APath)
{
    return Create(std::move(APath), platform::HostPathRules());
}

std::unique_ptr<TRenameFile> TRenameFile::Create(std::u16string APath, const platform::PathRules &rules)
{
    std::unique_ptr<TRenameFile> entry(new TRenameFile(std::move(APath)));
    entry->BuildDestName(rules);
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
    std::u16string dest = rules.Join(directory, NormalizeFileName(name));
    const bool different = FSourceName != dest;
    FDestIsSource = !different;
    if (different)
        FDestName = std::move(dest);
    FIsDifferent.store(different, std::memory_order_release);
}

void TRenameFile::Rename()
{
    if (!IsDifferent())
        return;
    if (FNameIsNotUtf8)
        throw platform::EArgumentException(std::u16string(platform::messages::kNameNotUtf8));
    platform::MoveEntry(FSourceName, FDestName);
    FIsDifferent.store(false, std::memory_order_release);
}

} // namespace velmora
