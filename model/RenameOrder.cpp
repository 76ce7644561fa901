#include "RenameOrder.h"

#include "platform/PathRules.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace velmora {

namespace {

#ifdef _WIN32
// Windows takes "\\" and "/" alike, and its names do not tell ASCII case apart.
constexpr char16_t Canonical(char16_t c) noexcept
{
    if (c == u'\\')
        return u'/';
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}
#else
constexpr char16_t Canonical(char16_t c) noexcept
{
    return c;
}
#endif

// Whether a path is its own key already, as nearly every listed path is.
bool IsKey(std::u16string_view path) noexcept
{
    char16_t previous = 0;
    for (const char16_t original : path) {
        const char16_t c = Canonical(original);
        if (c != original || (c == u'/' && previous == u'/'))
            return false;
        previous = c;
    }
    return path.size() <= 1 || previous != u'/';
}

// The path with repeated "/" collapsed and a trailing "/" dropped ("/" stays).
std::u16string Key(std::u16string_view path)
{
    std::u16string key;
    key.reserve(path.size());
    for (const char16_t original : path) {
        const char16_t c = Canonical(original);
        if (c == u'/' && !key.empty() && key.back() == u'/')
            continue;
        key += c;
    }
    if (key.size() > 1 && key.back() == u'/')
        key.pop_back();
    return key;
}

// The folder part of a key ("" for a bare name, "/" for a name at the root)
// and its name ("" for "/" itself).
std::pair<std::u16string_view, std::u16string_view> Split(std::u16string_view key)
{
    const std::size_t s = key.rfind(u'/');
    if (s == std::u16string_view::npos)
        return {std::u16string_view(), key};
    if (s == 0)
        return {key.substr(0, 1), key.substr(1)};
    return {key.substr(0, s), key.substr(s + 1)};
}

// Every folder the entries name, as a tree of names: each entry sits at the
// node of its path, and what lies inside a listed folder is the subtree below
// its node. Names are held as views: the text they view outlives the tree.
// The children are found through one open-addressing table of nodes, a few
// bytes a node, since a run may hold a million names.
class NameTree {
public:
    static constexpr int kRelativeRoot = 0;
    static constexpr int kAbsoluteRoot = 1;

    NameTree() : parent_{-1, -1}, name_(2), hash_(2, 0) { slots_.assign(64, kEmpty); }

    void Reserve(std::size_t nodes)
    {
        parent_.reserve(nodes);
        name_.reserve(nodes);
        hash_.reserve(nodes);
        std::size_t size = slots_.size();
        while (size < 2 * nodes)
            size *= 2;
        if (size > slots_.size())
            Rehash(size);
    }

    int Child(int node, std::u16string_view name)
    {
        const std::size_t hash = std::hash<std::u16string_view>()(name) ^ (static_cast<std::size_t>(node) * kMix);
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash & mask;
        for (; slots_[at] != kEmpty; at = (at + 1) & mask) {
            const auto child = static_cast<std::size_t>(slots_[at]);
            if (hash_[child] == hash && parent_[child] == node && name_[child] == name)
                return slots_[at];
        }
        const int child = static_cast<int>(parent_.size());
        parent_.push_back(node);
        name_.push_back(name);
        hash_.push_back(hash);
        slots_[at] = child;
        if (2 * (parent_.size() - 2) > slots_.size())
            Rehash(2 * slots_.size());
        return child;
    }

    // The node of a path (a key), made as needed.
    int NodeOf(std::u16string_view path)
    {
        int node = path.starts_with(u'/') ? kAbsoluteRoot : kRelativeRoot;
        std::size_t at = 0;
        while (at < path.size()) {
            std::size_t end = path.find(u'/', at);
            if (end == std::u16string_view::npos)
                end = path.size();
            if (end > at)
                node = Child(node, path.substr(at, end - at));
            at = end + 1;
        }
        return node;
    }

    int Count() const { return static_cast<int>(parent_.size()); }
    int Parent(int node) const { return parent_[static_cast<std::size_t>(node)]; }

private:
    static constexpr int kEmpty = -1;
    static constexpr std::size_t kMix = 0x9E3779B97F4A7C15ULL;

    void Rehash(std::size_t size)
    {
        slots_.assign(size, kEmpty);
        const std::size_t mask = size - 1;
        for (std::size_t node = 2; node < parent_.size(); ++node) {
            std::size_t at = hash_[node] & mask;
            while (slots_[at] != kEmpty)
                at = (at + 1) & mask;
            slots_[at] = static_cast<int>(node);
        }
    }

    // By node; the two roots have no name.
    std::vector<int> parent_;
    std::vector<std::u16string_view> name_;
    std::vector<std::size_t> hash_;
    std::vector<int> slots_;
};

// The smallest list position still to be taken within a range of tree
// positions, with each one taken out as it goes.
class PendingMinimum {
public:
    explicit PendingMinimum(const std::vector<int> &valueAt)
    {
        size_ = 1;
        while (size_ < valueAt.size())
            size_ *= 2;
        tree_.assign(2 * size_, INT_MAX);
        for (std::size_t i = 0; i < valueAt.size(); ++i)
            tree_[size_ + i] = valueAt[i];
        for (std::size_t i = size_ - 1; i > 0; --i)
            tree_[i] = std::min(tree_[2 * i], tree_[2 * i + 1]);
    }

    void Remove(std::size_t at)
    {
        at += size_;
        tree_[at] = INT_MAX;
        for (at /= 2; at > 0; at /= 2)
            tree_[at] = std::min(tree_[2 * at], tree_[2 * at + 1]);
    }

    // Over [from, to); INT_MAX when nothing is left there.
    int Minimum(std::size_t from, std::size_t to) const
    {
        int best = INT_MAX;
        for (from += size_, to += size_; from < to; from /= 2, to /= 2) {
            if (from & 1U)
                best = std::min(best, tree_[from++]);
            if (to & 1U)
                best = std::min(best, tree_[--to]);
        }
        return best;
    }

private:
    std::size_t size_;
    std::vector<int> tree_;
};

class Orderer {
public:
    Orderer(const std::vector<std::u16string_view> &sources, const FolderResolver *resolve,
            const std::atomic<bool> &stop)
        : count_(sources.size()), resolve_(resolve), stop_(stop)
    {
        nodeOf_.reserve(count_);
        samePathAs_.reserve(count_);
        tree_.Reserve(count_ + 64);
        // Entries listed together mostly share their folder: it is looked
        // up once for each run of them.
        std::u16string_view lastFolder;
        int lastFolderNode = -1;
        std::unordered_map<std::u16string_view, int> folderNodes;
        // The first entry at each node; other spellings of a node's path
        // (Windows case, repeated "/") are rare and kept aside.
        std::vector<int> firstAt;
        std::unordered_map<std::u16string_view, int> otherSpellings;
        for (std::size_t i = 0; i < count_; ++i) {
            if (Stopped())
                return;
            // The paths are read one after another from all over memory.
            if (i + 8 < count_)
                __builtin_prefetch(sources[i + 8].data());
            const std::u16string_view source = sources[i];
            NoteFoldersAbove(source);
            const std::u16string_view key = IsKey(source) ? source : Owned(Key(source));
            const auto [folder, name] = Split(key);
            if (lastFolderNode < 0 || folder != lastFolder) {
                lastFolder = folder;
                const auto known = folderNodes.find(folder);
                if (known != folderNodes.end()) {
                    lastFolderNode = known->second;
                } else {
                    lastFolderNode = tree_.NodeOf(resolve_ ? Owned(Key((*resolve_)(folder))) : folder);
                    folderNodes.emplace(folder, lastFolderNode);
                }
            }
            const int node = name.empty() ? lastFolderNode : tree_.Child(lastFolderNode, name);
            const int entry = static_cast<int>(nodeOf_.size());
            nodeOf_.push_back(node);
            if (firstAt.size() <= static_cast<std::size_t>(node))
                firstAt.resize(static_cast<std::size_t>(tree_.Count()), -1);
            int &first = firstAt[static_cast<std::size_t>(node)];
            if (first < 0)
                first = entry;
            if (first == entry || sources[static_cast<std::size_t>(first)] == source)
                samePathAs_.push_back(first);
            else
                samePathAs_.push_back(otherSpellings.try_emplace(source, entry).first->second);
        }
        LayOut();
    }

    std::vector<int> SamePathAs() { return std::move(samePathAs_); }
    std::unordered_set<std::u16string_view> FoldersAbove() { return std::move(foldersAbove_); }
    std::vector<bool> HoldsListed() const
    {
        std::vector<bool> holds(count_);
        for (std::size_t i = 0; i < count_; ++i)
            holds[i] = insideTo_[i] > insideFrom_[i];
        return holds;
    }

    std::vector<int> Take()
    {
        if (Stopped())
            return {};
        std::vector<int> valueAt(count_);
        for (std::size_t i = 0; i < count_; ++i)
            valueAt[position_[i]] = static_cast<int>(i);
        PendingMinimum pending(valueAt);
        std::vector<int> order;
        order.reserve(count_);
        // Each entry, in list order, unless taken already: first whatever
        // lies inside it, in list order and by the same rule, then itself.
        std::vector<int> stack;
        for (std::size_t first = 0; first < count_; ++first) {
            if (taken_[first])
                continue;
            Mark(static_cast<int>(first), pending, stack);
            while (!stack.empty()) {
                if ((order.size() & 0x3FFU) == 0 && Stopped())
                    return {};
                const auto top = static_cast<std::size_t>(stack.back());
                const int inner = pending.Minimum(insideFrom_[top], insideTo_[top]);
                if (inner == INT_MAX) {
                    order.push_back(stack.back());
                    stack.pop_back();
                } else {
                    Mark(inner, pending, stack);
                }
            }
        }
        return order;
    }

private:
    bool Stopped() const { return stop_.load(std::memory_order_relaxed); }

    // The text before each separator of a listed path, as listed: what a
    // renamed entry must be for a listed path to lie below it. Paths of
    // one folder follow each other: the folder's own is looked at once.
    void NoteFoldersAbove(std::u16string_view source)
    {
        std::size_t end = source.size();
        while (end > 0 && !platform::IsHostSeparator(source[end - 1]))
            --end;
        const std::u16string_view folder = source.substr(0, end);
        if (folder == lastFolderNoted_)
            return;
        lastFolderNoted_ = folder;
        // From the nearest folder up, until one already noted.
        while (end > 0) {
            // `end` is one past a separator; the folder ends before it.
            std::size_t cut = end - 1;
            while (cut > 0 && platform::IsHostSeparator(source[cut - 1]))
                --cut;
            if (cut == 0 || !foldersAbove_.insert(source.substr(0, cut)).second)
                return;
            end = cut;
            while (end > 0 && !platform::IsHostSeparator(source[end - 1]))
                --end;
        }
    }

    // A key that is not the listed text itself, kept while the tree views it.
    std::u16string_view Owned(std::u16string key)
    {
        return owned_.emplace_back(std::move(key));
    }

    void Mark(int entry, PendingMinimum &pending, std::vector<int> &stack)
    {
        const auto i = static_cast<std::size_t>(entry);
        taken_[i] = true;
        pending.Remove(position_[i]);
        stack.push_back(entry);
    }

    // Numbers the entries so that the entries inside each node's folder
    // have consecutive positions: a node's own entries, then its subtree.
    void LayOut()
    {
        const auto nodes = static_cast<std::size_t>(tree_.Count());
        // Children of each node, as ranges into one array.
        std::vector<int> childStart(nodes + 1, 0);
        for (std::size_t n = 2; n < nodes; ++n)
            ++childStart[static_cast<std::size_t>(tree_.Parent(static_cast<int>(n))) + 1];
        for (std::size_t n = 0; n < nodes; ++n)
            childStart[n + 1] += childStart[n];
        std::vector<int> children(nodes, 0);
        std::vector<int> fill(childStart.begin(), childStart.end() - 1);
        for (std::size_t n = 2; n < nodes; ++n)
            children[static_cast<std::size_t>(fill[static_cast<std::size_t>(tree_.Parent(static_cast<int>(n)))]++)] =
                static_cast<int>(n);
        // The entries at each node.
        std::vector<int> entryStart(nodes + 1, 0);
        for (const int node : nodeOf_)
            ++entryStart[static_cast<std::size_t>(node) + 1];
        for (std::size_t n = 0; n < nodes; ++n)
            entryStart[n + 1] += entryStart[n];
        std::vector<int> entries(count_);
        fill.assign(entryStart.begin(), entryStart.end() - 1);
        for (std::size_t i = 0; i < count_; ++i)
            entries[static_cast<std::size_t>(fill[static_cast<std::size_t>(nodeOf_[i])]++)] = static_cast<int>(i);

        position_.assign(count_, 0);
        insideFrom_.assign(count_, 0);
        insideTo_.assign(count_, 0);
        taken_.assign(count_, false);
        std::size_t next = 0;
        // Depth first without recursion: a path may be thousands of folders deep.
        std::vector<std::pair<int, bool>> walk{{NameTree::kAbsoluteRoot, false}, {NameTree::kRelativeRoot, false}};
        while (!walk.empty()) {
            const auto [node, done] = walk.back();
            walk.pop_back();
            const auto n = static_cast<std::size_t>(node);
            const auto own = std::span(entries).subspan(static_cast<std::size_t>(entryStart[n]),
                                                        static_cast<std::size_t>(entryStart[n + 1] - entryStart[n]));
            if (done) {
                for (const int entry : own)
                    insideTo_[static_cast<std::size_t>(entry)] = next;
                continue;
            }
            for (const int entry : own)
                position_[static_cast<std::size_t>(entry)] = next++;
            for (const int entry : own)
                insideFrom_[static_cast<std::size_t>(entry)] = next;
            walk.emplace_back(node, true);
            for (int c = childStart[n]; c < childStart[n + 1]; ++c)
                walk.emplace_back(children[static_cast<std::size_t>(c)], false);
        }
    }

    std::size_t count_;
    const FolderResolver *resolve_;
    const std::atomic<bool> &stop_;
    std::deque<std::u16string> owned_;
    NameTree tree_;
    std::vector<int> nodeOf_;
    std::vector<int> samePathAs_;
    std::unordered_set<std::u16string_view> foldersAbove_;
    std::u16string_view lastFolderNoted_;
    std::vector<std::size_t> position_;
    std::vector<std::size_t> insideFrom_;
    std::vector<std::size_t> insideTo_;
    std::vector<bool> taken_;
};

} // namespace

std::vector<int> RenameOrder(const std::vector<std::u16string_view> &sources, const FolderResolver &resolve,
                             const std::atomic<bool> &stop)
{
    return Orderer(sources, &resolve, stop).Take();
}

EntryOrder OrderEntries(const std::vector<std::u16string_view> &sources, const FolderResolver &resolve,
                        const std::atomic<bool> &stop)
{
    Orderer orderer(sources, &resolve, stop);
    EntryOrder ordered;
    ordered.order = orderer.Take();
    if (!ordered.order.empty()) {
        ordered.samePathAs = orderer.SamePathAs();
        ordered.foldersAbove = orderer.FoldersAbove();
        ordered.holdsListed = orderer.HoldsListed();
    }
    return ordered;
}

std::vector<int> RenameOrder(const std::vector<std::u16string_view> &sources)
{
    const std::atomic<bool> never{false};
    return Orderer(sources, nullptr, never).Take();
}

} // namespace velmora
