// The order of a run: list order, but what lies inside a listed folder first.

#include "model/RenameOrder.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace velmora
