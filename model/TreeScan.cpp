#include "TreeScan.h"

#include "ListedPaths.h"
#include "RunReport.h"
#include "SameObjects.h"
#include "Twins.h"
#include "normalize/Velmorize.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "platform/OpenFolder.h"
#include "platform/PathRules.h"

#include <chrono>
#include <iterator>
#include <memory>
#include <utility>

namespace velmora {

namespace {

// Progress is handed to the window a few times a second, not per name.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

class Walker {
public:
    Walker(const std::atomic<bool> &stop, const std::function<void(std::int64_t, std::int64_t)> &progress,
           const NameDecoding &decoding, const NameExclusions &excluded, TreeScan::Depth depth,
           const TreeScan::Entering &entering)
        : stop_(stop), progress_(progress), decoding_(decoding), excluded_(excluded), rules_(platform::HostPathRules()),
          depth_(depth), entering_(entering), lastProgress_(Clock::now())
    {
        if (const std::optional<std::u16string> journals = platform::JournalFolderPlace()) {
            if (const std::optional<platform::ListedIdentity> identity = platform::IdentityOf(*journals))
                journalFolder_ = identity->object;
        }
    }

    void Root(const std::u16string &path)
    {
        ++result_.examined;
        try {
            // A refused path raises here, before anything is walked.
            auto entry = TRenameFile::Chosen(path);
            if (excluded_.Excludes(rules_.NamePart(entry->SourceName())))
                return;
            Read(*entry);
            if (depth_ == TreeScan::Depth::Whole && platform::IsFolderItself(path)) {
                const platform::OpenFolder folder = platform::OpenFolder::Open(path);
                // The folder opened must be the one the entry names.
                if (entry->Listed() && entry->Listed()->object != folder.Identity())
                    throw platform::EInOutError(platform::MessageId::ReplacedSinceListed);
                if (!LeftOut(folder, path))
                    Folder(folder, path);
            }
            if (!Stopped()) {
                if (std::optional<std::u16string> twin = TwinOf(*entry))
                    result_.twins.emplace_back(result_.entries.size(), std::move(*twin));
                result_.entries.push_back(std::move(entry));
            }
        } catch (const platform::Exception &) {
            result_.errorLines.push_back(ErrorLine(platform::MessageOf(std::current_exception()), path));
        }
    }

    // What `folder` holds, the folder itself not listed.
    void Inside(const platform::OpenFolder &folder, const std::u16string &path)
    {
        ++result_.examined;
        if (!LeftOut(folder, path))
            Folder(folder, path);
    }

    ScanResult Take() &&
    {
        result_.stopped = Stopped();
        if (result_.stopped)
            result_.entries.clear();
        return std::move(result_);
    }

private:
    using Clock = std::chrono::steady_clock;

    bool Stopped() const { return stop_.load(std::memory_order_relaxed); }

    // Everything inside `folder`, deepest first; the folder itself is its
    // caller's to list. Each folder below is opened from the one that holds
    // it, never by its path, so a folder swapped for a link meanwhile is
    // refused instead of followed; each entry remembers the object it named
    // and the folder it was found in.
    void Folder(const platform::OpenFolder &folder, const std::u16string &folderPath)
    {
        if (entering_)
            entering_(folderPath, folder);
        std::vector<std::pair<std::u16string, bool>> items;
        try {
            folder.List([&](std::u16string_view name, bool isFolder) {
                items.emplace_back(std::u16string(name), isFolder);
            });
        } catch (const platform::Exception &) {
            result_.errorLines.push_back(ErrorLine(platform::MessageOf(std::current_exception()), folderPath));
            return;
        }
        for (auto &[name, isFolder] : items) {
            if (Stopped())
                return;
            if (excluded_.Excludes(name))
                continue;
            ++result_.examined;
            // Most names are NFC already and no folder: they need no path.
            const bool changes = rules_.IsUndecodedName(name) || NormalizeFileName(name, decoding_.keepCjkCompat) != name
                                 || (decoding_.fixMojibake && RepairedMojibake(name));
            if (!isFolder && !changes) {
                Report();
                continue;
            }
            std::u16string path;
            try {
                // A name this system cannot spell in a path (a Linux name
                // holding a newline, seen through wine) is refused here, by
                // its own name; its siblings are still listed.
                path = platform::AtAnyLength(rules_.Join(folderPath, name));
                std::optional<platform::ObjectIdentity> identity;
                if (isFolder) {
                    const platform::OpenFolder inner = folder.Child(name);
                    if (LeftOut(inner, path))
                        continue;
                    identity = inner.Identity();
                    Folder(inner, path);
                } else {
                    identity = folder.IdentityOf(name);
                    if (!identity)
                        throw platform::EFileNotFoundException(platform::MessageId::FileNotFound);
                }
                if (changes) {
                    auto entry = TRenameFile::Create(path, rules_, platform::ListedIdentity{*identity, folder.Identity()});
                    Read(*entry);
                    LookForTwin(folder, *entry, *identity);
                    result_.entries.push_back(std::move(entry));
                }
            } catch (const platform::Exception &) {
                result_.errorLines.push_back(
                    ErrorLine(platform::MessageOf(std::current_exception()), path.empty() ? Spelled(folderPath, name) : path));
            }
            Report();
        }
    }

    // The folder of Velmora's journals, where a tree holds it: neither it nor
    // what it holds is listed, walked or watched (the journals are written
    // there while the run goes), and that is said.
    bool LeftOut(const platform::OpenFolder &folder, const std::u16string &path)
    {
        if (!journalFolder_ || folder.Identity() != *journalFolder_)
            return false;
        result_.errorLines.push_back(WarningLine(
            platform::Said(platform::MessageId::HoldsJournalFolder, {platform::Verbatim(platform::ForDisplay(path))}),
            path));
        return true;
    }

    // The path of a name in a folder, as text only: for naming a name the
    // join refuses.
    static std::u16string Spelled(std::u16string_view folderPath, std::u16string_view name)
    {
        std::u16string path(folderPath);
        if (!path.empty() && !platform::IsHostSeparator(path.back()))
            path += platform::kHostSeparator;
        return path += name;
    }

    // Another object under the entry's new name, in the folder it is listed
    // in: looked up here, where the folder is open, so that listing many
    // names asks the disk nothing more on the window's thread.
    void LookForTwin(const platform::OpenFolder &folder, const TRenameFile &entry,
                     const platform::ObjectIdentity &identity)
    {
        if (!entry.IsDifferent() || entry.NameIsNotUtf8())
            return;
        const std::u16string newPath = entry.DestName();
        const std::optional<platform::ObjectIdentity> standing = folder.IdentityOf(rules_.NamePart(newPath));
        if (standing && *standing != identity)
            result_.twins.emplace_back(result_.entries.size(), newPath);
    }

    // A name that is not UTF-8, or any name while mojibake is repaired, is
    // read as the decoding says.
    void Read(TRenameFile &entry) const
    {
        if (entry.NeedsReconsidering(decoding_))
            entry.Reconsider(decoding_);
    }

    void Report()
    {
        if ((result_.examined & 0xFF) != 0)
            return;
        const Clock::time_point now = Clock::now();
        if (now - lastProgress_ < kProgressInterval)
            return;
        lastProgress_ = now;
        progress_(result_.examined, static_cast<std::int64_t>(result_.entries.size()));
    }

    const std::atomic<bool> &stop_;
    const std::function<void(std::int64_t, std::int64_t)> &progress_;
    const NameDecoding &decoding_;
    const NameExclusions &excluded_;
    const platform::PathRules &rules_;
    TreeScan::Depth depth_;
    const TreeScan::Entering &entering_;
    Clock::time_point lastProgress_;
    std::optional<platform::ObjectIdentity> journalFolder_;
    ScanResult result_;
};

} // namespace

TreeScan::TreeScan(std::vector<std::u16string> roots, MainThreadCaller &mainThread, Procedures procedures,
                   NameDecoding decoding, Depth depth)
    : roots_(std::move(roots)), mainThread_(mainThread), procedures_(std::move(procedures)), decoding_(decoding),
      depth_(depth)
{
}

void TreeScan::Start()
{
    thread_.Start([this] { Work(); });
}

ScanResult TreeScan::Walk(const std::vector<std::u16string> &roots, const std::atomic<bool> &stop,
                          const std::function<void(std::int64_t, std::int64_t)> &progress,
                          const NameDecoding &decoding, const NameExclusions &excluded, Depth depth,
                          const Entering &entering)
{
    Walker walker(stop, progress, decoding, excluded, depth, entering);
    for (const std::u16string &root : roots) {
        if (stop.load(std::memory_order_relaxed))
            break;
        walker.Root(root);
    }
    return std::move(walker).Take();
}

ScanResult TreeScan::WalkInside(const platform::OpenFolder &folder, const std::u16string &folderPath,
                                const std::atomic<bool> &stop, const NameDecoding &decoding,
                                const NameExclusions &excluded, const Entering &entering)
{
    const std::function<void(std::int64_t, std::int64_t)> progress = [](std::int64_t, std::int64_t) {};
    Walker walker(stop, progress, decoding, excluded, Depth::Whole, entering);
    walker.Inside(folder, folderPath);
    return std::move(walker).Take();
}

void TreeScan::Work() noexcept
{
    PostedLatest<std::pair<std::int64_t, std::int64_t>> progress(
        mainThread_, [show = procedures_.progress](const std::pair<std::int64_t, std::int64_t> &counts) {
            show(counts.first, counts.second);
        });
    auto result = std::make_shared<ScanResult>();
    try {
        std::vector<LogLine> refused;
        if (rootSource_)
            roots_ = rootSource_(refused);
        *result = Walk(
            roots_, thread_.StopFlag(),
            [&progress](std::int64_t examined, std::int64_t listed) { progress.Update({examined, listed}); },
            decoding_, NameExclusions(), depth_);
        // What was handed in is walked: a drop of a hundred thousand paths
        // is not kept for as long as the window keeps this walk.
        rootSource_ = nullptr;
        roots_ = std::vector<std::u16string>();
        result->errorLines.insert(result->errorLines.begin(), std::make_move_iterator(refused.begin()),
                                  std::make_move_iterator(refused.end()));
        result->keys.reserve(result->entries.size());
        for (const std::unique_ptr<TRenameFile> &entry : result->entries) {
            result->keys.push_back(ListedKeys{ListedPaths::KeyOf(entry->SourceName()), SameObjects::KeyOf(*entry)});
            result->changing += entry->IsDifferent() ? 1 : 0;
        }
    } catch (...) {
        // Out of memory, say: nothing is added, and the window is told why.
        *result = ScanResult{};
        result->stopped = true;
        result->errorLines.push_back(ErrorLine(platform::MessageOf(std::current_exception()), u""));
    }
    try {
        mainThread_.Post([completion = procedures_.completion, result] { completion(*result); });
    } catch (...) {
        // Not even the completion could be queued (memory): the walk just ends.
    }
}

} // namespace velmora
