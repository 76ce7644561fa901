#include "ArchiveRepair.h"

#include "platform/FileOperations.h"
#include "platform/PathRules.h"

namespace velmora::archive {

using platform::Message;
using platform::MessageId;

namespace {

class WriterSink final : public ByteSink {
public:
    explicit WriterSink(platform::FileWriter &writer) : writer_(writer) {}
    bool Write(std::string_view bytes) override { return writer_.Write(bytes); }

private:
    platform::FileWriter &writer_;
};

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

Message RepairInPlace(ListedArchive &archive, const RepairChoices &choices)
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
        return platform::FollowedBy(platform::Said(MessageId::ZipWriteFailed), writer.Failure());
    WriterSink sink(writer);
    if (Message failure = WriteRepaired(*archive.source, archive.directory, archive.names, choices, sink);
        !failure.Empty())
        return writer.Failure().Empty() ? failure : platform::FollowedBy(std::move(failure), writer.Failure());
    if (!writer.Finish(archive.path))
        return platform::FollowedBy(platform::Said(MessageId::ZipWriteFailed), writer.Failure());
    {
        FileSource written(writer.Path());
        if (!written.Opened())
            return platform::FollowedBy(platform::Said(MessageId::ZipWriteFailed), written.Failure());
        if (Message failure = VerifyRepaired(*archive.source, archive.directory, archive.names, choices, written);
            !failure.Empty())
            return failure;
    }
    // Windows replaces no file that is open, whatever it shares.
    archive.source.reset();
    if (Message failure = platform::ReplaceListed(writer.Path(), archive.path, archive.identity); !failure.Empty())
        return failure;
    writer.Forget();
    return {};
}

} // namespace velmora::archive
