#include "ArchiveRepair.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/PathRules.h"
#include "model/FileDigest.h"
#include "normalize/Velmorize.h"

namespace velmora::archive {

using platform::Message;
using platform::MessageId;

namespace {

// The repaired file could not be written, and the system's reason.
platform::Message WriteFailed(platform::Message why)
{
    platform::Message failed = platform::Said(MessageId::ZipWriteFailed);
    if (why.Empty())
        return failed;
    return platform::Said(MessageId::ForReason, {std::move(failed), std::move(why)});
}

// Writes to the new file.
class WriterSink final : public ByteSink {
public:
    explicit WriterSink(platform::FileWriter &writer) : writer_(writer) {}
    bool Write(std::string_view bytes) override { return writer_.Write(bytes); }

private:
    platform::FileWriter &writer_;
};

// The digest of the whole original, read again: where the writing could not
// take every byte of it in its order.
std::optional<std::string> DigestOf(ByteSource &source)
{
    std::uint32_t crc = 0;
    std::string buffer;
    for (std::uint64_t at = 0; at < source.Size();) {
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(source.Size() - at, 1 << 20)));
        if (!source.ReadAt(at, buffer))
            return std::nullopt;
        crc = Crc32(buffer, crc);
        at += buffer.size();
    }
    return DigestText(crc, source.Size());
}

// The first name of ours beside the archive that nothing stands at, for
// the original kept there. Made of the archive's name in NFC: a later run
// over the folder has nothing to rename in a file of ours.
std::optional<std::u16string> FreeKeptName(std::u16string_view folder, std::u16string_view name)
{
    const std::u16string composed = NormalizeFileName(name);
    for (int number = 1; number <= 1000; ++number) {
        std::u16string kept = std::u16string(folder) + u"." + composed + u".velmora-original-"
                              + platform::Digits(number);
        if (!platform::IdentityOf(kept))
            return kept;
    }
    return std::nullopt;
}

// The original kept at `kept`, the name the journal was told before: a
// second name for the same file, or where the file system makes none, a
// copy. The copy is claimed as soon as it exists, under the name it is
// written at, then given the kept name, never over anything. Returns the
// object the kept name names.
std::optional<platform::ObjectIdentity> KeepOriginal(const ListedArchive &archive, std::u16string_view folder,
                                                     std::u16string_view name, const std::u16string &kept,
                                                     Message &failure)
{
    if (platform::KeepUnder(archive.path, kept).Empty()) {
        const std::optional<platform::ListedIdentity> now = platform::IdentityOf(kept);
        if (now && now->object == archive.identity)
            return archive.identity;
        // The archive's name was given to another file at that very moment:
        // our second name of that file goes again, it keeps its own.
        if (now)
            platform::RemoveOwnFile(kept, now->object);
        failure = platform::Said(MessageId::ReplacedSinceListed);
        return std::nullopt;
    }
    if (platform::IdentityOf(kept)) {
        failure = WriteFailed(platform::Said(MessageId::FileAlreadyExists));
        return std::nullopt;
    }
    platform::FileWriter copy(folder.empty() ? u"." : folder, std::u16string(name) + u".velmora-original");
    std::string buffer;
    bool copied = copy.Created() && platform::ClaimListener::Claimed(copy.FinalPath(), copy.Identity());
    for (std::uint64_t at = 0; copied && at < archive.source->Size();) {
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(archive.source->Size() - at, 1 << 20)));
        copied = archive.source->ReadAt(at, buffer) && copy.Write(buffer);
        at += buffer.size();
    }
    if (!copied || !copy.Finish(archive.path)) {
        failure = WriteFailed(copy.Failure());
        return std::nullopt;
    }
    try {
        platform::MoveEntry(copy.Path(), kept);
    } catch (const std::exception &) {
        failure = WriteFailed(platform::MessageOf(std::current_exception()));
        return std::nullopt;
    }
    copy.Forget();
    return copy.Identity();
}

// The listed object, still at its path and still the one read.
bool StillListed(const ListedArchive &archive)
{
    const std::optional<platform::ListedIdentity> now = platform::IdentityOf(archive.path);
    return now && now->object == archive.identity;
}

} // namespace

ListedArchive ListArchive(std::u16string_view path, const NameDecoding &decoding, TwinChoice twins)
{
    ListedArchive archive;
    archive.path = path;
    const std::optional<platform::ListedIdentity> listed = platform::IdentityOf(path);
    archive.source = std::make_unique<FileSource>(path);
    if (!archive.source->Opened()) {
        archive.failure = archive.source->Failure();
        return archive;
    }
    archive.identity = archive.source->Identity();
    archive.fingerprint = platform::FingerprintOf(path);
    if (!listed || listed->object != archive.identity) {
        archive.failure = platform::Said(MessageId::ReplacedSinceListed);
        return archive;
    }
    ZipRead read = ReadZip(*archive.source);
    if (!read.directory) {
        archive.failure = std::move(read.failure);
        return archive;
    }
    archive.directory = std::move(*read.directory);
    archive.names = NameEntries(archive.directory, decoding, twins);
    return archive;
}

Message RepairInPlace(ListedArchive &archive, const RepairChoices &choices, const BeforeReplacing &beforeReplacing)
{
    if (!archive.failure.Empty())
        return archive.failure;
    if (!archive.source)
        return platform::Said(MessageId::ReplacedSinceListed);
    if (!StillListed(archive))
        return platform::Said(MessageId::ReplacedSinceListed);
    const platform::PathRules &rules = platform::HostPathRules();
    const std::u16string_view name = rules.NamePart(archive.path);
    const std::u16string_view folder = std::u16string_view(archive.path).substr(0, archive.path.size() - name.size());
    platform::FileWriter writer(folder.empty() ? u"." : folder, name);
    if (!writer.Created())
        return WriteFailed(writer.Failure());
    WriterSink sink(writer);
    RepairWritten written;
    if (Message failure = WriteRepaired(*archive.source, archive.directory, archive.names, choices, sink, written);
        !failure.Empty())
        return writer.Failure().Empty() ? failure : platform::FollowedBy(std::move(failure), writer.Failure());
    // The last moment a stop leaves everything as it was.
    if (choices.stopRequested && choices.stopRequested())
        return platform::Said(MessageId::ZipStopped);
    // The journal's plan comes before the repair has a name, and before the
    // original has its second name: a program killed from here on leaves
    // nothing of ours that the plan does not name.
    std::optional<KeptOriginal> kept;
    platform::ObjectIdentity keptObject;
    if (beforeReplacing) {
        const std::optional<std::string> originalDigest =
            written.originalWhole ? DigestText(written.originalCrc, written.originalSize) : DigestOf(*archive.source);
        if (!originalDigest)
            return platform::Said(MessageId::ZipReadFailed, {archive.source->Failure()});
        const std::optional<platform::ListedIdentity> listed = platform::IdentityOf(archive.path);
        if (!listed || listed->object != archive.identity)
            return platform::Said(MessageId::ReplacedSinceListed);
        std::optional<std::u16string> keptPath = FreeKeptName(folder, name);
        if (!keptPath)
            return WriteFailed(platform::Said(MessageId::NoFreeName));
        kept = KeptOriginal{std::move(*keptPath), *listed, *originalDigest,
                            DigestText(written.repairedCrc, written.repairedSize), writer.FinalPath(),
                            writer.Identity()};
        if (!beforeReplacing(*kept))
            return platform::Said(MessageId::JournalUnwritable);
        Message failure;
        const std::optional<platform::ObjectIdentity> keptAs = KeepOriginal(archive, folder, name, kept->path, failure);
        if (!keptAs)
            return failure;
        keptObject = *keptAs;
    }
    const auto dropKept = [&kept, &keptObject] {
        if (kept)
            platform::RemoveOwnFile(kept->path, keptObject);
    };
    if (!writer.Finish(archive.path)) {
        dropKept();
        return WriteFailed(writer.Failure());
    }
    {
        FileSource repaired(writer.Path());
        Message failure;
        if (!repaired.Opened())
            failure = WriteFailed(repaired.Failure());
        else if (repaired.Size() != written.repairedSize)
            failure = platform::Said(MessageId::ZipVerifyFailed, {platform::Said(MessageId::ZipDirectoryDamaged)});
        else
            failure = VerifyRepaired(archive.directory, archive.names, choices, written, repaired);
        if (!failure.Empty()) {
            dropKept();
            return failure;
        }
    }
    // A program that wrote into the archive meanwhile (a new version saved
    // over it in place) would see its bytes replaced by the repair of the old
    // ones, kept only under our name until that goes with its journal.
    if (platform::FingerprintOf(archive.path) != archive.fingerprint) {
        dropKept();
        return platform::Said(MessageId::ZipWrittenMeanwhile);
    }
    // Windows replaces no file that is open, whatever it shares.
    archive.source.reset();
    if (Message failure = platform::ReplaceListed(writer.Path(), archive.path, archive.identity); !failure.Empty()) {
        dropKept();
        return failure;
    }
    writer.Forget();
    return {};
}

} // namespace velmora::archive
