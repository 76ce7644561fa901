// The command line as velmora-cli reads it, and the JSON strings it writes.

#include "app/cli/CliOptions.h"
#include "app/cli/JsonText.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::cli {
namespace {

// Two tables of cases drive parameterized tests: one hands argument lists to ParseCommandLine and
// compares the fields of the Parsed it returns, the other hands UTF-16 text to JsonString and
// compares the bytes it writes. A row is an aggregate filled by position, and trailing members
// left out take their defaults, so a row ends at the last value that matters to it. Watch, settle,
// help and version have no column in the table and are checked by plain tests between the two.
struct OptionsCase {
    const char *name;
    std::vector<std::u16string> arguments;
    // Empty means the line must be accepted. When set, the parse must fail with this kind, and the
    // flags, paths and onConflict of the row are not compared.
    std::optional<UsageError::Kind> error;
    bool recursive = false;
    bool dryRun = false;
    bool json = false;
    std::vector<std::u16string> paths = {};
    // Compared with the error's argument in failing rows. Left empty, as in the NoPath rows, it
    // requires that argument to be empty too.
    std::u16string unknown = {};
    TwinChoice onConflict = TwinChoice::Skip;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// a dump of the struct's bytes, so it has to stay in the namespace of OptionsCase.
void PrintTo(const OptionsCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommandLines : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(CommandLines, AreReadAsTheContractSays)
{
    const OptionsCase &c = GetParam();
    const Parsed parsed = ParseCommandLine(c.arguments);
    if (c.error) {
        // Fatal on purpose: the lines below dereference the error, so the test must stop here if
        // there is none.
        ASSERT_TRUE(parsed.error);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.error->kind, *c.error);
        EXPECT_EQ(parsed.error->argument, c.unknown);
        return;
    }
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->recursive, c.recursive);
    EXPECT_EQ(parsed.options->dryRun, c.dryRun);
    EXPECT_EQ(parsed.options->json, c.json);
    EXPECT_EQ(parsed.options->paths, c.paths);
    EXPECT_EQ(parsed.options->onConflict, c.onConflict);
}

using Kind = UsageError::Kind;

// The three flags are neighbouring bools in the order recursive, dryRun, json, so swapping two
// still compiles. For a group such as "-rx" the error names just the bad letter, as "-x". When
// --on-conflict is repeated the last one wins: keep-both followed by skip gives Skip. BytesKept
// holds a lone surrogate and a decomposed letter, which must come back unit for unit, neither
// rejected nor composed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLines,
    ::testing::Values(
        OptionsCase{"OnePath", {u"a"}, std::nullopt, false, false, false, {u"a"}},
        OptionsCase{"LongOptions", {u"--recursive", u"--dry-run", u"--json", u"a", u"b"}, std::nullopt, true, true, true,
                    {u"a", u"b"}},
        OptionsCase{"JoinedShortOptions", {u"-rn", u"a"}, std::nullopt, true, true, false, {u"a"}},
        OptionsCase{"OptionsAfterPaths", {u"a", u"-r"}, std::nullopt, true, false, false, {u"a"}},
        OptionsCase{"DoubleDashEndsOptions", {u"--", u"-r", u"--json"}, std::nullopt, false, false, false,
                    {u"-r", u"--json"}},
        OptionsCase{"LoneDashIsAName", {u"-"}, std::nullopt, false, false, false, {u"-"}},
        OptionsCase{"BytesKept", {u"caf\xDCE9", u"e\u0301"}, std::nullopt, false, false, false,
                    {u"caf\xDCE9", u"e\u0301"}},
        OptionsCase{"NoPath", {u"-r"}, Kind::NoPath},
        OptionsCase{"Nothing", {}, Kind::NoPath},
        OptionsCase{"UnknownLong", {u"--force", u"a"}, Kind::UnknownOption, false, false, false, {}, u"--force"},
        OptionsCase{"UnknownShortInAGroup", {u"-rx", u"a"}, Kind::UnknownOption, false, false, false, {}, u"-x"},
        OptionsCase{"NoEqualsForm", {u"--json=yes", u"a"}, Kind::UnknownOption, false, false, false, {},
                    u"--json=yes"},
        OptionsCase{"KeepBoth", {u"--on-conflict=keep-both", u"a"}, std::nullopt, false, false, false, {u"a"}, {},
                    TwinChoice::KeepBoth},
        OptionsCase{"ValueAsNextArgument", {u"--on-conflict", u"keep-both", u"a"}, std::nullopt, false, false, false,
                    {u"a"}, {}, TwinChoice::KeepBoth},
        OptionsCase{"SkipIsTheDefault", {u"--on-conflict=keep-both", u"--on-conflict=skip", u"a"}, std::nullopt, false,
                    false, false, {u"a"}},
        OptionsCase{"WrongValue", {u"--on-conflict=replace", u"a"}, Kind::BadValue, false, false, false, {},
                    u"--on-conflict"},
        OptionsCase{"MissingValue", {u"a", u"--on-conflict"}, Kind::BadValue, false, false, false, {},
                    u"--on-conflict"}),
    test::CaseName);

// --watch walks as -r does; its settle time is seconds, whole or decimal;
// a dry run or bare paths on standard output are nothing to keep watching.
TEST(CommandLines, WatchAndItsSettleTime)
{
    const Parsed watch = ParseCommandLine({u"--watch", u"--settle=0.25", u"a"});
    ASSERT_TRUE(watch.options);
    EXPECT_TRUE(watch.options->watch);
    EXPECT_TRUE(watch.options->recursive);
    EXPECT_DOUBLE_EQ(watch.options->settleSeconds, 0.25);
    const Parsed defaults = ParseCommandLine({u"--watch", u"a"});
    ASSERT_TRUE(defaults.options);
    EXPECT_DOUBLE_EQ(defaults.options->settleSeconds, 2.0);
    EXPECT_DOUBLE_EQ(ParseCommandLine({u"--watch", u"--settle", u"3", u"a"}).options->settleSeconds, 3.0);
    // Most of these fail on their form: no digits, a sign, an exponent, a unit, a second point.
    // 3601 is well formed and is refused for its size.
    for (const std::u16string wrong : {u"", u".", u"-1", u"1e3", u"3601", u"2s", u"1.2.3"}) {
        // The joined form keeps the value attached even when it is empty, giving "--settle=", and
        // keeps "-1" from standing as an argument of its own.
        const Parsed parsed = ParseCommandLine({u"--watch", u"--settle=" + wrong, u"a"});
        ASSERT_TRUE(parsed.error) << test::ToUtf8(wrong);
        EXPECT_EQ(parsed.error->kind, Kind::BadValue);
        EXPECT_EQ(parsed.error->argument, u"--settle");
    }
    // The error names --watch, not the option it clashes with.
    for (const std::u16string with : {u"-n", u"--print0"}) {
        const Parsed parsed = ParseCommandLine({u"--watch", with, u"a"});
        ASSERT_TRUE(parsed.error) << test::ToUtf8(with);
        EXPECT_EQ(parsed.error->argument, u"--watch");
    }
    EXPECT_EQ(ParseCommandLine({u"--watch"}).error->kind, Kind::NoPath);
}

// Parameterized cases are registered as Cases/CommandLines, so the plain tests named CommandLines
// form a separate suite; a filter for one does not select the other.
TEST(CommandLines, HelpAndVersionNeedNoPath)
{
    EXPECT_TRUE(ParseCommandLine({u"--help"}).options->help);
    EXPECT_TRUE(ParseCommandLine({u"--version"}).options->version);
}

struct JsonCase {
    const char *name;
    std::u16string text;
    // The whole expected output as UTF-8 bytes, with the surrounding quotes that JsonString adds.
    std::string json;
};

void PrintTo(const JsonCase &c, std::ostream *os)
{
    *os << c.name;
}

class JsonStrings : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStrings, GiveEveryCodeUnitBack)
{
    EXPECT_EQ(JsonString(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStrings,
    ::testing::Values(JsonCase{"Plain", u"a/b.txt", "\"a/b.txt\""},
                      JsonCase{"Utf8", u"\u304C\u00E9", "\"\xE3\x81\x8C\xC3\xA9\""},
                      JsonCase{"Supplementary", u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
                      JsonCase{"ByteThatIsNotUtf8", u"caf\xDCE9", "\"caf\\udce9\""},
                      JsonCase{"UnpairedLead", u"a\xD800", "\"a\\ud800\""},
                      JsonCase{"QuoteAndBackslash", u"a\"b\\c", "\"a\\\"b\\\\c\""},
                      JsonCase{"Controls", u"a\nb\tc\x01\x7F", "\"a\\nb\\tc\\u0001\\u007f\""},
                      JsonCase{"LineSeparators", u"\u2028\u2029", "\"\\u2028\\u2029\""}),
    test::CaseName);

} // namespace
} // namespace velmora::cli
