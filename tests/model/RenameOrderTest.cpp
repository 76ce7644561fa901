// The order of a run: list order, but what lies inside a listed folder first.

#include "model/RenameOrder.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <unordered_set>

namespace velmora {
namespace {

struct OrderCase {
    const char *name;
    std::vector<std::u16string_view> sources;
    std::vector<int> order;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class RenameOrderCases : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RenameOrderCases, PutsWhatIsInsideAListedFolderFirst)
{
    EXPECT_EQ(RenameOrder(GetParam().sources), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameOrderCases,
    ::testing::Values(
        OrderCase{"Empty", {}, {}},
        OrderCase{"UnrelatedKeepListOrder", {u"/b", u"/a", u"/c/x"}, {0, 1, 2}},
        OrderCase{"FolderBeforeItsFile", {u"/d", u"/d/f"}, {1, 0}},
        OrderCase{"FileBeforeItsFolderStays", {u"/d/f", u"/d"}, {0, 1}},
        OrderCase{"ThreeLevels", {u"/a", u"/a/b", u"/a/b/c", u"/z"}, {2, 1, 0, 3}},
        OrderCase{"InsideKeepTheirListOrder", {u"/a", u"/a/y", u"/a/x", u"/b"}, {1, 2, 0, 3}},
        OrderCase{"SimilarPrefixIsNotInside", {u"/a", u"/ab", u"/a-b/c", u"/a/c"}, {3, 0, 1, 2}},
        OrderCase{"TrailingAndRepeatedSlashes", {u"/a/", u"/a//b"}, {1, 0}},
        OrderCase{"Root", {u"/", u"/x"}, {1, 0}},
        OrderCase{"TwinsStayInOrder", {u"/a/f", u"/a", u"/a/f"}, {0, 2, 1}},
        OrderCase{"Relative", {u"d", u"d/f", u"e"}, {1, 0, 2}},
        OrderCase{"DecomposedFolderAndItsContents",
                  {u"/t/\u304B\u3099", u"/t/\u304B\u3099/e\u0301", u"/t/\u304B\u3099/e\u0301/x"}, {2, 1, 0}}),
    test::CaseName);

TEST(RenameOrder, ADeepTreeListedTopDownComesOutBottomUp)
{
    std::vector<std::u16string> paths;
    std::u16string path;
    for (int level = 0; level < 500; ++level) {
        path += u"/d";
        paths.push_back(path);
    }
    const std::vector<std::u16string_view> sources(paths.begin(), paths.end());
    const std::vector<int> order = RenameOrder(sources);
    ASSERT_EQ(order.size(), paths.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int>(order.size() - 1 - i));
}

// The rule, written the plain way: each entry in list order, unless taken,
// after whatever not yet taken lies inside it (by the same rule).
std::vector<int> ReferenceOrder(const std::vector<std::u16string> &paths)
{
    std::vector<bool> taken(paths.size(), false);
    std::vector<int> order;
    std::function<void(std::size_t)> emit = [&](std::size_t i) {
        taken[i] = true;
        for (std::size_t j = 0; j < paths.size(); ++j) {
            if (!taken[j] && paths[j].starts_with(paths[i] + u"/"))
                emit(j);
        }
        order.push_back(static_cast<int>(i));
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!taken[i])
            emit(i);
    }
    return order;
}

TEST(RenameOrder, AgreesWithThePlainRuleOnRandomTrees)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::u16string> paths;
        const int count = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) {
            std::u16string path;
            const int depth = 1 + static_cast<int>(random() % 4);
            for (int level = 0; level < depth; ++level)
                path += u"/" + std::u16string(1, static_cast<char16_t>(u'a' + random() % 3));
            paths.push_back(path);
        }
        const std::vector<std::u16string_view> sources(paths.begin(), paths.end());
        ASSERT_EQ(RenameOrder(sources), ReferenceOrder(paths)) << "round " << round;
    }
}

// A folder listed by its own path and a file listed through a link to it:
// the folders are compared as the system reaches them.
TEST(RenameOrder, FoldersAreComparedAsTheyResolve)
{
    const std::vector<std::u16string_view> sources{u"/tree/D", u"/link/D/f", u"/link/other"};
    const FolderResolver resolve = [](std::u16string_view folder) -> std::u16string {
        if (folder.starts_with(u"/link"))
            return u"/tree" + std::u16string(folder.substr(5));
        return std::u16string(folder);
    };
    const std::atomic<bool> stop{false};
    EXPECT_EQ(RenameOrder(sources, resolve, stop), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(RenameOrder(sources), (std::vector<int>{0, 1, 2}));  // by text alone they are unrelated
}

// A path listed again is told by its text: the position that listed it
// first. Another spelling of the same place (a repeated "/", a trailing
// "/" naming the folder itself) is a path of its own.
TEST(RenameOrder, TellsWhichPositionsListTheSamePath)
{
    const std::vector<std::u16string_view> sources{u"/a/f", u"/a",    u"/a/f", u"/a//f",
                                                   u"/a//f", u"/a/",  u"/a",   u"/b/f"};
    const FolderResolver asWritten = [](std::u16string_view folder) { return std::u16string(folder); };
    const std::atomic<bool> stop{false};
    const EntryOrder ordered = OrderEntries(sources, asWritten, stop);
    EXPECT_EQ(ordered.order, RenameOrder(sources));
    EXPECT_EQ(ordered.samePathAs, (std::vector<int>{0, 1, 0, 3, 3, 5, 1, 7}));
}

// The folders above the listed paths, as their text is listed: a renamed
// entry whose path is not among them has nothing listed below it.
TEST(RenameOrder, TellsTheFoldersAboveTheListedPaths)
{
    const std::vector<std::u16string_view> sources{u"/a/b/c", u"/a//d", u"x/y", u"/a/b/", u"/top"};
    const FolderResolver asWritten = [](std::u16string_view folder) { return std::u16string(folder); };
    const std::atomic<bool> stop{false};
    const EntryOrder ordered = OrderEntries(sources, asWritten, stop);
    EXPECT_EQ(ordered.foldersAbove, (std::unordered_set<std::u16string_view>{u"/a/b", u"/a", u"x"}));
}

// A stop asked for while the order is worked out ends it at once: nothing
// is given back, and not one folder more is resolved.
TEST(RenameOrder, AStopEndsTheWorkAtOnce)
{
    std::vector<std::u16string> paths;
    for (int i = 0; i < 1000; ++i)
        paths.push_back(u"/f" + std::u16string(1, static_cast<char16_t>(0x4E00 + i)) + u"/x");
    const std::vector<std::u16string_view> sources(paths.begin(), paths.end());
    std::atomic<bool> stop{false};
    int resolved = 0;
    const FolderResolver resolve = [&](std::u16string_view folder) {
        if (++resolved == 10)
            stop = true;
        return std::u16string(folder);
    };
    EXPECT_TRUE(RenameOrder(sources, resolve, stop).empty());
    EXPECT_EQ(resolved, 10);
}

} // namespace
} // namespace velmora
