#pragma once

#include "archive/ZipRepair.h"
#include "platform/ArchiveFiles.h"
#include "platform/ObjectIdentity.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora::archive {

// An archive on the disk, read at any offset.
class FileSource final : public ByteSource {
public:
    explicit FileSource(std::u16string_view path) : file_(path) {}
    bool Opened() const noexcept { return file_.Opened(); }
    platform::ObjectIdentity Identity() const noexcept { return file_.Identity(); }
    std::uint64_t Size() const override { return file_.Size(); }
    bool ReadAt(std::uint64_t offset, std::span<char> into) override { return file_.ReadAt(offset, into); }
    platform::Message Failure() const override { return file_.Failure(); }

private:
    platform::FileReader file_;
};

// An archive as listed: the object its path named then, its records and
// its entries' right names; or why it cannot be listed.
struct ListedArchive {
    std::u16string path;
    platform::ObjectIdentity identity;
    // Its size and last write when it was read: what another program's
    // writing into it meanwhile changes.
    std::optional<platform::ObjectFingerprint> fingerprint;
    std::unique_ptr<FileSource> source;
    ZipDirectory directory;
    ArchiveNames names;
    platform::Message failure;
};

ListedArchive ListArchive(std::u16string_view path, const NameDecoding &decoding, TwinChoice twins);

// Repairs a listed archive: the new archive is written beside it in the
// same folder, read back and verified, and only then put in its place, in
// one step and only while its path still names the object listed. Any
// failure leaves the original as it was and says why; the new file is
// removed. The archive is read no more after it (its file is closed).
//
// For an undo, the original is kept beside the archive under a name of
// ours (a second name for the same file where the file system allows, else
// a copy). `beforeReplacing` is told that name, with the digests of the
// original and of its repair, before the name exists and before the repair
// has a name of its own: the journal's plan is written there, so that a
// program killed at any later moment leaves no name of ours its journal
// does not tell. When it says no, nothing changes. A copy is told to the
// thread's ClaimListener as soon as it exists, under the name it is written
// at, before it takes the kept name.
struct KeptOriginal {
    std::u16string path;
    // The archive as listed, and its folder: the object a second name at
    // `path` names (a copy kept instead is claimed).
    platform::ListedIdentity identity;
    std::string originalDigest;  // as FileDigest tells them
    std::string repairedDigest;
    // The repair, whole and verified, under its name of ours beside the
    // archive until it takes the archive's name: a run cut off there is
    // finished by giving it that name, or undone by removing it.
    std::u16string repairedPath;
    platform::ObjectIdentity repairedIdentity;
};
using BeforeReplacing = std::function<bool(const KeptOriginal &kept)>;
platform::Message RepairInPlace(ListedArchive &archive, const RepairChoices &choices,
                                const BeforeReplacing &beforeReplacing = {});

} // namespace velmora::archive
