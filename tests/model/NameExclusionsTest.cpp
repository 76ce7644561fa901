// The names a walk leaves out, by the patterns an admin writes.

#include "model/NameExclusions.h"

#include <gtest/gtest.h>

#include <iterator>

namespace velmora {
namespace {

struct PatternCase {
    std::u32string_view pattern;
    std::u32string_view name;
    bool matches;
};

TEST(NamePatterns, MatchWholeNamesAsAShellDoes)
{
    const PatternCase cases[] = {
        {U"@eaDir", U"@eaDir", true},
        {U"@eaDir", U"@eaDir2", false},
        {U"@eaDir", U"x@eaDir", false},
        {U"#recycle", U"#recycle", true},
        {U"*.tmp", U"report.tmp", true},
        {U"*.tmp", U".tmp", true},
        {U"*.tmp", U"report.tmp.txt", false},
        {U"*", U"", true},
        {U"?", U"", false},
        {U"a*b*c", U"axxbyyc", true},
        {U"a*b*c", U"axxbyyd", false},
        {U"*a*a*a*", U"aaaaaaaaaaaaaaaaaaaab", true},
        {U"*a*a*a*b", U"aaaaaaaaaaaaaaaaaaaaa", false},
        {U"?.txt", U"\u304C.txt", true},  // one character, not one byte
        {U"??.txt", U"\U0001F600.txt", false},  // a character beyond the BMP is one, too
        {U"?.txt", U"\U0001F600.txt", true},
        {U"[abc].jpg", U"b.jpg", true},
        {U"[a-c].jpg", U"d.jpg", false},
        {U"[!a-c].jpg", U"d.jpg", true},
        {U"[^a-c].jpg", U"a.jpg", false},
        {U"[]].txt", U"].txt", true},
        {U"[a-].txt", U"-.txt", true},
        {U"[unclosed", U"[unclosed", true},
        {U"\\*.txt", U"*.txt", true},
        {U"\\*.txt", U"a.txt", false},
        {U".snapshot", U".Snapshot", false},  // case counts
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MatchesPattern(cases[i].pattern, cases[i].name), cases[i].matches) << "case " << i;
}

// The pattern typed precomposed leaves out the decomposed name it looks
// like, and the other way round; other names stay.
TEST(NameExclusions, EitherSpellingOfANameIsLeftOut)
{
    const NameExclusions typedComposed({u"caf\u00E9*", u"@eaDir"});
    EXPECT_TRUE(typedComposed.Excludes(u"cafe\u0301.txt"));
    EXPECT_TRUE(typedComposed.Excludes(u"caf\u00E9.txt"));
    EXPECT_TRUE(typedComposed.Excludes(u"@eaDir"));
    EXPECT_FALSE(typedComposed.Excludes(u"cafe.txt"));
    const NameExclusions typedDecomposed({u"\u304B\u3099*"});
    EXPECT_TRUE(typedDecomposed.Excludes(u"\u304C.txt"));
    EXPECT_TRUE(typedDecomposed.Excludes(u"\u304B\u3099.txt"));
    EXPECT_FALSE(NameExclusions().Excludes(u"anything"));
    // A byte that is not UTF-8 is one character to "?".
    EXPECT_TRUE(NameExclusions({u"caf?"}).Excludes(u"caf\xDCE9"));
}

} // namespace
} // namespace velmora
