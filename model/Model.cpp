#include "Model.h"

#include "normalize/Velmorize.h"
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
    const platform::FileOperations &files = platform::HostFileOperations();
    // The folder test comes first, so that a folder never reaches the file move.
    if (files.DirectoryExists(FSourceName))
        files.MoveDirectory(FSourceName, FDestName);
    else if (files.FileExists(FSourceName))
        files.MoveFile(FSourceName, FDestName);
    FIsDifferent.store(false, std::memory_order_release);
}

} // namespace velmora
