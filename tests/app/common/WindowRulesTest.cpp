// The rules every window follows that are not a widget's: what the error
// box says, and how wide a tool-bar button is.

#include "app/common/EncodingChoices.h"
#include "app/common/ErrorBoxText.h"
#include "app/common/GridCells.h"
#include "app/common/GridOrder.h"
#include "app/common/WindowSettings.h"
#include "app/common/GridRules.h"
#include "app/common/NameChange.h"
#include "app/common/RememberedChoices.h"
#include "app/common/ToolBarRules.h"
#include "app/common/WindowPlan.h"
#include "platform/Exceptions.h"
#include "platform/PathRules.h"
#include "support/Messages.h"
#include "support/Utf.h"

#include "MapStore.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace velmora {
namespace {

// One row of the table: message goes in, shown is what must come out, and name identifies the row
// in the test output.
struct BoxTextCase {
    const char *name;
    std::u16string message;
    std::u16string shown;
};

// GoogleTest finds this by the argument's type and uses it to print a parameter. Without it the
// struct would be dumped as raw bytes.
void PrintTo(const BoxTextCase &c, std::ostream *os)
{
    *os << c.name;
}

// Holds nothing of its own: it ties the parameter type to the test, and the rows come from the
// instantiation below.
class ErrorBoxTexts : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxTexts, AddAStopAfterACharacterAboveIt)
{
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown) << test::Escaped(ErrorBoxText(GetParam().message));
}

// The last character is compared with the full stop, 0x2E, by its code. A letter, the Japanese
// stop U+3002 and the slash 0x2F lie above it and get a stop added. The stop itself and the space,
// parenthesis, comma and exclamation mark, 0x20 to 0x2C, do not. An empty message has no last
// character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxTexts,
    ::testing::Values(BoxTextCase{"Letter", u"abc", u"abc."},
                      BoxTextCase{"JapaneseFullStop", u"見つかりません。", u"見つかりません。."},
                      BoxTextCase{"FullStop", u"abc.", u"abc."},
                      BoxTextCase{"Space", u"abc ", u"abc "},
                      BoxTextCase{"Parenthesis", u"(abc)", u"(abc)"},
                      BoxTextCase{"Comma", u"abc,", u"abc,"},
                      BoxTextCase{"Exclamation", u"abc!", u"abc!"},
                      BoxTextCase{"SlashIsAboveTheStop", u"a/", u"a/."},
                      BoxTextCase{"Empty", u"", u""}),
    test::CaseName);

TEST(ToolBarRules, ButtonsWidenOnlyForLabelsThatDoNotFit)
{
    struct Row {
        int planned, needs, width;
    };
    // The result is the larger of the two widths. A label needing 64 or exactly 80 leaves a
    // planned 80 alone, and one needing 88 widens it to 88; a button never shrinks to its label.
    for (const Row row : {Row{80, 64, 80}, Row{80, 80, 80}, Row{80, 88, 88}, Row{105, 105, 105}, Row{104, 124, 124}})
        EXPECT_EQ(FittedButtonWidth(row.planned, row.needs), row.width) << row.planned << " " << row.needs;
}

// Each of the two columns gets half of what is left after the mark and the scroll bar, but never
// less than planned. A grid of 649 leaves 600, which is just 300 each; 651 leaves 602, so 301;
// 1049 leaves 1000, so 500. At 400 the half would be 175, and the planned 300 stands.
TEST(GridRules, NameColumnsShareOnlyWhatTheWindowGains)
{
    struct Row {
        int grid, width;
    };
    // 25 for the mark, 300 planned each, 24 kept free for a scroll bar.
    for (const Row row : {Row{400, 300}, Row{646, 300}, Row{649, 300}, Row{651, 301}, Row{1049, 500}})
        EXPECT_EQ(NameColumnWidth(row.grid, 25, 300, 24), row.width) << row.grid;
}

// What the user reads for an error, whatever was thrown.
TEST(ErrorMessages, TheInnermostMessageThatHasText)
{
    // Runs raise and returns the message of what it threw. MessageOf has to be asked inside the
    // handler, because std::current_exception is null once no exception is being handled.
    const auto thrown = [](auto &&raise) {
        try {
            raise();
        } catch (...) {
            return platform::MessageOf(std::current_exception());
        }
        // Reached only if raise returns normally. The text matches no expected value, not even the
        // empty one, so a missing throw fails the check.
        return platform::Verbatim(u"<nothing thrown>");
    };
    EXPECT_EQ(thrown([] { throw platform::EInOutError(platform::MessageId::FileAlreadyExists); }),
              platform::MessageId::FileAlreadyExists);
    // The bytes C3 A9 of what() are read as UTF-8 and give the single unit U+00E9.
    EXPECT_EQ(thrown([] { throw std::runtime_error("caf\xC3\xA9"); }), u"caf\u00E9");
    // std::throw_with_nested attaches the exception being handled, so it must be called from
    // within the catch. Both layers have text here, and the inner one wins.
    EXPECT_EQ(thrown([] {
                  try {
                      throw platform::EArgumentException(platform::Verbatim(u"inner"));
                  } catch (...) {
                      std::throw_with_nested(std::runtime_error("outer"));
                  }
              }),
              u"inner");
    // The innermost exception is an int and carries no text, so the message falls back to the
    // layer around it.
    EXPECT_EQ(thrown([] {
                  try {
                      throw 42;
                  } catch (...) {
                      std::throw_with_nested(std::runtime_error("outer"));
                  }
              }),
              u"outer");
    // With no text at any layer the result is empty, and so it is for a null exception pointer;
    // neither is an error.
    EXPECT_EQ(thrown([] { throw 42; }), u"");
    EXPECT_EQ(platform::MessageOf(nullptr), u"");
}

struct ChangeCase {
    const char *name;
    std::u16string source;
    std::u16string dest;
    std::vector<NameChange> changes;
    std::u16string described;
};

void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class NameChanges : public ::testing::TestWithParam<ChangeCase> {};

// Each change is marked on its own, as small as it can be, and the hint
// spells each out on a line of its own.
TEST_P(NameChanges, MarkEachChangeAsWholeCharactersAndSpellThemOut)
{
    const ChangeCase &c = GetParam();
    const std::vector<NameChange> changes = ChangesBetween(c.source, c.dest);
    ASSERT_EQ(changes.size(), c.changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].sourceStart, c.changes[i].sourceStart) << i;
        EXPECT_EQ(changes[i].sourceLength, c.changes[i].sourceLength) << i;
        EXPECT_EQ(changes[i].destStart, c.changes[i].destStart) << i;
        EXPECT_EQ(changes[i].destLength, c.changes[i].destLength) << i;
    }
    EXPECT_EQ(DescribeChange(c.source, c.dest), c.described) << test::Escaped(DescribeChange(c.source, c.dest));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameChanges,
    ::testing::Values(
        ChangeCase{"KanaWithVoicingMark", u"\u304B\u3099.txt", u"\u304C.txt", {{0, 2, 0, 1}},
                   u"\u304B U+304B + \u3099 U+3099 \u2192 \u304C U+304C"},
        ChangeCase{"SemiVoicedInTheMiddle", u"\u30A2\u30CF\u309A\u30FC\u30C8", u"\u30A2\u30D1\u30FC\u30C8",
                   {{1, 2, 1, 1}}, u"\u30CF U+30CF + \u309A U+309A \u2192 \u30D1 U+30D1"},
        ChangeCase{"HangulJamo", u"\u1112\u1161\u11AB\uAE00", u"\uD55C\uAE00", {{0, 3, 0, 1}},
                   u"\u1112 U+1112 + \u1161 U+1161 + \u11AB U+11AB \u2192 \uD55C U+D55C"},
        // ロゴ_バージョン with ゴ and ジ decomposed: two marks, not "ゴ_バージ".
        ChangeCase{"TwoVoicedKanaApart", u"\u30ED\u30B3\u3099_\u30D0\u30FC\u30B7\u3099\u30E7\u30F3",
                   u"\u30ED\u30B4_\u30D0\u30FC\u30B8\u30E7\u30F3", {{1, 2, 1, 1}, {6, 2, 5, 1}},
                   u"\u30B3 U+30B3 + \u3099 U+3099 \u2192 \u30B4 U+30B4\n"
                   u"\u30B7 U+30B7 + \u3099 U+3099 \u2192 \u30B8 U+30B8"},
        // Tiếng Việt: ế and ệ, each with two marks.
        ChangeCase{"TwoVietnameseLettersApart", u"Tie\u0302\u0301ng Vie\u0323\u0302t", u"Ti\u1EBFng Vi\u1EC7t",
                   {{2, 3, 2, 1}, {10, 3, 8, 1}},
                   u"e U+0065 + \u0302 U+0302 + \u0301 U+0301 \u2192 \u1EBF U+1EBF\n"
                   u"e U+0065 + \u0323 U+0323 + \u0302 U+0302 \u2192 \u1EC7 U+1EC7"},
        ChangeCase{"StackedLatinMarks", u"re\u0301sume\u0301\u0323", u"r\u00E9sum\u1EB9\u0301",
                   {{1, 2, 1, 1}, {6, 3, 5, 2}},
                   u"e U+0065 + \u0301 U+0301 \u2192 \u00E9 U+00E9\n"
                   u"e U+0065 + \u0301 U+0301 + \u0323 U+0323 \u2192 \u1EB9 U+1EB9 + \u0301 U+0301"},
        // がっこう_Café.txt: the kana at the start and the é near the end.
        ChangeCase{"KanaAndLatinApart", u"\u304B\u3099\u3063\u3053\u3046_Cafe\u0301.txt",
                   u"\u304C\u3063\u3053\u3046_Caf\u00E9.txt", {{0, 2, 0, 1}, {9, 2, 8, 1}},
                   u"\u304B U+304B + \u3099 U+3099 \u2192 \u304C U+304C\n"
                   u"e U+0065 + \u0301 U+0301 \u2192 \u00E9 U+00E9"},
        // Three changes: a Hangul syllable of jamo, a kana and an ideograph.
        ChangeCase{"ThreeChangesOfThreeKinds", u"\u1112\u1161\u11AB-\u304B\u3099-\uF900",
                   u"\uD55C-\u304C-\u8C48", {{0, 3, 0, 1}, {4, 2, 2, 1}, {7, 1, 4, 1}},
                   u"\u1112 U+1112 + \u1161 U+1161 + \u11AB U+11AB \u2192 \uD55C U+D55C\n"
                   u"\u304B U+304B + \u3099 U+3099 \u2192 \u304C U+304C\n"
                   u"\uF900 U+F900 \u2192 \u8C48 U+8C48"},
        // Changes side by side are still one a character.
        ChangeCase{"AdjacentChangesOneACharacter", u"\u304B\u3099\u304D\u3099", u"\u304C\u304E",
                   {{0, 2, 0, 1}, {2, 2, 1, 1}},
                   u"\u304B U+304B + \u3099 U+3099 \u2192 \u304C U+304C\n"
                   u"\u304D U+304D + \u3099 U+3099 \u2192 \u304E U+304E"},
        ChangeCase{"MarksReorderedAfterAnUnchangedBase", u"x\u0301\u0323", u"x\u0323\u0301", {{0, 3, 0, 3}},
                   u"x U+0078 + \u0301 U+0301 + \u0323 U+0323 \u2192 x U+0078 + \u0323 U+0323 + \u0301 U+0301"},
        ChangeCase{"SingletonAngstrom", u"\u212B.txt", u"\u00C5.txt", {{0, 1, 0, 1}}, u"\u212B U+212B \u2192 \u00C5 U+00C5"},
        ChangeCase{"SupplementaryKept", u"\U0001F600e\u0301", u"\U0001F600\u00E9", {{2, 2, 2, 1}},
                   u"e U+0065 + \u0301 U+0301 \u2192 \u00E9 U+00E9"},
        // A name read in another encoding: its undecodable run is one change.
        ChangeCase{"UndecodableRunWhole", u"a\xDC88\uA5D7.txt", u"a\u4E00\u89A7.txt", {{1, 2, 1, 2}},
                   u"\\x88\\xEA\\x97\\x97 \u2192 \u4E00 U+4E00 + \u89A7 U+89A7"},
        ChangeCase{"AlreadyNfc", u"\u304C.txt", u"\u304C.txt", {}, u""}),
    test::CaseName);

// The remembered choices that act on a run, one line; nothing when each
// is as a new user's.
TEST(RememberedChoices, EachChoiceOnIsListedAndNoneIsNothing)
{
    const test::SpellingCatalogue texts;
    EXPECT_EQ(RememberedChoicesText(false, NameDecoding{}, texts), u"");
    EXPECT_EQ(RememberedChoicesText(true, NameDecoding{}, texts), u"ChoicesRemembered(ChoiceKeepBoth)");
    NameDecoding decoding;
    decoding.mode = NameDecoding::Mode::One;
    decoding.encoding = platform::LegacyEncoding::Cp932;
    decoding.keepCjkCompat = true;
    EXPECT_EQ(RememberedChoicesText(true, decoding, texts),
              u"ChoicesRemembered(FactThen(FactThen(ChoiceKeepBoth, ChoiceEncoding(Shift_JIS (cp932))), "
              u"ChoiceKeepCjkCompat))");
    decoding = NameDecoding{};
    decoding.mode = NameDecoding::Mode::Auto;
    decoding.fixMojibake = true;
    EXPECT_EQ(RememberedChoicesText(false, decoding, texts),
              u"ChoicesRemembered(FactThen(ChoiceEncodingAuto, ChoiceRepair))");
}

TEST(NameChanges, UndecodedNameSaysWhyAndShowsItsBytes)
{
    EXPECT_EQ(test::Spelled(DescribeUndecodedName(u"caf\xDCE9-\xDCFF")), u"HintNotUtf8(\\xE9 \\xFF)");
    // 一覧.txt in Shift_JIS: 88 EA 97 97, whose last three bytes happen to be
    // UTF-8 (U+A5D7). Every byte of the run is told, none read as a letter.
    EXPECT_EQ(test::Spelled(DescribeUndecodedName(u"\xDC88\uA5D7.txt")), u"HintNotUtf8(\\x88\\xEA\\x97\\x97)");
}

// A name with a line break or an escape character is shown written out in
// both name columns, and the change is marked where it stands in what is shown.
TEST(GridCells, ControlCharactersAreShownWrittenOutAndMarksFollowThem)
{
    const auto entry = TRenameFile::Create(u"/nowhere/a\nb\x1B" u"e\u0301", platform::PosixPathRules());
    const test::SpellingCatalogue texts;
    EXPECT_EQ(GridCellText(*entry, RowFacts{}, kColumnSource, texts), u"a\\nb\\x1Be\u0301");
    EXPECT_EQ(GridCellText(*entry, RowFacts{}, kColumnDest, texts), u"a\\nb\\x1B\u00E9");
    const std::vector<NameChange> shown = ShownChangesBetween(u"a\nb\x1B" u"e\u0301", u"a\nb\x1B\u00E9");
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].sourceStart, 8U);
    EXPECT_EQ(shown[0].sourceLength, 2U);
    EXPECT_EQ(shown[0].destStart, 8U);
    EXPECT_EQ(shown[0].destLength, 1U);
    EXPECT_EQ(GridCellMarks(*entry, kColumnSource), (std::vector<CellMark>{{8, 2}}));
    EXPECT_EQ(GridCellMarks(*entry, kColumnDest), (std::vector<CellMark>{{8, 1}}));
    std::u16string report;
    AppendRefusal(report, platform::Verbatim(u"why\r"), u"/x/a\nERROR:b", texts);
    EXPECT_EQ(report, u"Refusal(why\\r, /x/a\\nERROR:b)");
}

} // namespace
// The settings a window keeps: what it wrote it reads back; what it cannot
// read (another version's value, an edited file) is the default.
// Every choice of the encoding menu shows itself once taken, whatever was
// chosen before, and the repair of garbled names is left as it was.
TEST(EncodingChoices, EachChoiceIsShownAsTakenAndKeepsTheRepair)
{
    // A set, so two encodings sharing a label would leave it smaller than the number of encodings
    // checked at the end.
    std::set<std::u16string> labels;
    for (const bool repair : {false, true}) {
        for (std::size_t before = 0; before < EncodingChoiceCount(); ++before) {
            NameDecoding previous;
            // The flag is set before the first choice is taken, so it has to survive two calls of
            // WithChoice to pass the check below.
            previous.fixMojibake = repair;
            previous = WithChoice(previous, before);
            for (std::size_t choice = 0; choice < EncodingChoiceCount(); ++choice) {
                const NameDecoding taken = WithChoice(previous, choice);
                EXPECT_EQ(ChoiceOf(taken), choice) << before << " then " << choice;
                EXPECT_EQ(taken.fixMojibake, repair);
                // Not every choice names an encoding: the automatic one and the refusing one have
                // none, which is why two are taken off the count of labels below.
                if (const std::optional<platform::LegacyEncoding> encoding = EncodingOfChoice(choice)) {
                    EXPECT_EQ(taken.mode, NameDecoding::Mode::One);
                    EXPECT_EQ(taken.encoding, *encoding);
                    labels.insert(EncodingLabel(*encoding));
                }
            }
        }
    }
    EXPECT_EQ(WithChoice(WithChoice({}, kEncodingChoiceAuto), kEncodingChoiceRefuse).mode, NameDecoding::Mode::Refuse);
    EXPECT_EQ(WithChoice({}, kEncodingChoiceAuto).mode, NameDecoding::Mode::Auto);
    // A choice the menu never had changes nothing.
    const NameDecoding auto_ = WithChoice({}, kEncodingChoiceAuto);
    // The count itself is the first index past the end; it must return the decoding unchanged
    // instead of reading beyond the choices.
    EXPECT_EQ(WithChoice(auto_, EncodingChoiceCount()), auto_);
    // Every encoding has a label of its own.
    EXPECT_EQ(labels.size(), EncodingChoiceCount() - 2);
    EXPECT_EQ(EncodingLabel(platform::LegacyEncoding::Cp932), u"Shift_JIS (cp932)");
}

TEST(GridOrder, AColumnSortsRisingThenFallingThenNotAtAll)
{
    // A default GridSort means no sorting. The second field tells falling from rising, so the
    // clicks on one column go from none to false, to true and back to none.
    GridSort sort;
    sort = NextSort(sort, kColumnSource);
    EXPECT_EQ(sort, (GridSort{kColumnSource, false}));
    sort = NextSort(sort, kColumnSource);
    EXPECT_EQ(sort, (GridSort{kColumnSource, true}));
    // The result is not assigned, so sort is still falling by the source column when the next
    // check moves to another column.
    EXPECT_EQ(NextSort(sort, kColumnSource), GridSort{});
    // Another column starts rising, whatever the last one did.
    EXPECT_EQ(NextSort(sort, kColumnFolder), (GridSort{kColumnFolder, false}));
}

TEST(GridOrder, EachFilterCountsItsOwnRows)
{
    const std::vector<RowState> states = {RowState::Pending,  RowState::Pending, RowState::Conflict,
                                          RowState::Failed,   RowState::Renamed, RowState::Unchanged,
                                          RowState::NotConvertible};
    // The second row's name holds 神 U+FA19, which NFC unifies.
    TRenameFileList list;
    for (std::size_t at = 0; at < states.size(); ++at)
        list.Add(TRenameFile::Create(at == 1 ? u"/nowhere/\uFA19.txt" : u"/nowhere/" + std::u16string(1, static_cast<char16_t>(u'a' + at)),
                                     platform::PosixPathRules()));
    const FilterCounts counts = CountRows(list, states);
    EXPECT_EQ(counts, (FilterCounts{7, 5, 1, 1, 1, 1, 1}));
    test::SpellingCatalogue texts;
    EXPECT_EQ(FilterChoiceText(RowFilter::Failed, 3, texts), u"FilterChoice(FilterFailed, 3)");
}

TEST(GridCells, TheFolderColumnShowsWhereTheEntryIs)
{
    // The separators before the name are dropped, except where the folder is the root, which keeps
    // its own: "/x" gives "/". Doubled separators go only at the cut, so "/home//a//x" becomes
    // "/home//a". Windows accepts both slashes; elsewhere a backslash is an ordinary character of
    // a name. A bare name has no folder.
    const std::pair<std::u16string, std::u16string> cases[] = {
#ifdef _WIN32
        {u"C:\\Users\\a\\x.txt", u"C:\\Users\\a"},
        {u"C:\\x.txt", u"C:\\"},
        {u"\\\\?\\C:\\deep\\x", u"\\\\?\\C:\\deep"},
        {u"C:/a/b", u"C:/a"},
#else
        {u"/home/a/x.txt", u"/home/a"},
        {u"/x", u"/"},
        {u"/home//a//x", u"/home//a"},
        {u"a\\b/c", u"a\\b"},
#endif
        {u"x.txt", u""},
    };
    for (const auto &[path, folder] : cases)
        EXPECT_EQ(FolderOf(path), folder) << test::ToUtf8(path);
}

// Both windows take their keys from one table: each command has one key,
// no key serves two, and each is spelt as the windows' tips name it.
TEST(WindowPlan, EachCommandHasOneKeyAndNoKeyServesTwo)
{
    std::set<plan::Command> commands;
    std::set<std::u16string> keys;
    for (const plan::Shortcut &shortcut : plan::kShortcuts) {
        EXPECT_TRUE(commands.insert(shortcut.command).second) << static_cast<int>(shortcut.command);
        EXPECT_TRUE(keys.insert(plan::ShortcutText(shortcut.command)).second)
            << test::ToUtf8(plan::ShortcutText(shortcut.command));
        EXPECT_EQ(&plan::ShortcutOf(shortcut.command), &shortcut);
    }
    EXPECT_EQ(commands.size(), static_cast<std::size_t>(plan::Command::FirstFailure) + 1);
    const std::map<plan::Command, std::u16string> spelt{
        {plan::Command::SelectFile, u"Ctrl+O"},   {plan::Command::SelectFolder, u"Ctrl+Shift+O"},
        {plan::Command::RenameClear, u"Ctrl+Shift+Del"}, {plan::Command::RenameStop, u"Esc"},
        {plan::Command::Undo, u"Ctrl+Z"},
    };
    for (const auto &[command, text] : spelt)
        EXPECT_EQ(plan::ShortcutText(command), text);
    // The strip names the key that goes to the first failure.
    EXPECT_EQ(plan::ShortcutText(plan::Command::FirstFailure), u"F8");
}

TEST(WindowSettings, WhatIsWrittenIsReadBackAndTheRestIsTheDefault)
{
    test::MapStore store;
    EXPECT_EQ(ReadWindowSettings(store), WindowSettings{});
    // The two decodings differ in all four fields, so a field that was not written would show the
    // default or the earlier value in at least one round. The first also keeps its encoding
    // although its mode is Auto.
    for (const NameDecoding decoding :
         {NameDecoding{NameDecoding::Mode::Auto, platform::LegacyEncoding::Cp932, true, false},
          NameDecoding{NameDecoding::Mode::One, platform::LegacyEncoding::EucJp, false, true}}) {
        const WindowSettings chosen{true,        RowFilter::Twins, true, 150, u"/home/u/\u30D5\u30A1\u30A4\u30EB",
                                    u"C:\\Data", u"AdnQyw==",       decoding};
        WriteWindowSettings(store, chosen);
        EXPECT_EQ(ReadWindowSettings(store), chosen);
    }
    // The store still holds the second decoding, a single encoding. A name that is not known must
    // fall to Refuse, not to a guess at some encoding.
    store.values[u"Encoding"] = u"klingon";
    EXPECT_EQ(ReadWindowSettings(store).decoding.mode, NameDecoding::Mode::Refuse);

    // A number that is too small is raised to the minimum, while one that is too large, negative,
    // followed by other text or empty gives the usual height. Only 300 is taken as it stands.
    const std::pair<std::u16string, int> heights[] = {
        {u"7", plan::kMinLogHeight}, {u"99999999", plan::kLogHeight}, {u"-5", plan::kLogHeight},
        {u"12px", plan::kLogHeight}, {u"", plan::kLogHeight},          {u"300", 300},
    };
    for (const auto &[text, height] : heights) {
        store.values[u"LogHeight"] = text;
        EXPECT_EQ(ReadWindowSettings(store).logHeight, height) << test::ToUtf8(text);
    }
    // A switch is on only for a value the reader knows; "yes" is not one, so it reads as off.
    store.values[u"KeepBoth"] = u"yes";
    EXPECT_FALSE(ReadWindowSettings(store).keepBoth);

    // Every filter is read back by its name; an unknown name shows all, and
    // the switch of the versions before the filters still counts.
    for (const RowFilter filter : kRowFilters) {
        // Each round starts from the defaults and writes over the filter before it in the same
        // store, so a name shared by two filters, or one not written, would come back as the wrong
        // filter.
        WindowSettings settings;
        settings.filter = filter;
        WriteWindowSettings(store, settings);
        EXPECT_EQ(ReadWindowSettings(store).filter, filter) << test::ToUtf8(NameOfFilter(filter));
    }
    // With no Filter value at all, the old switch decides and gives StillToDo.
    test::MapStore older;
    older.values[u"PendingOnly"] = u"1";
    EXPECT_EQ(ReadWindowSettings(older).filter, RowFilter::StillToDo);
    // An unknown name counts as no name, so the old switch still decides; a known one wins over
    // it, although PendingOnly stays at 1.
    older.values[u"Filter"] = u"someday";
    EXPECT_EQ(ReadWindowSettings(older).filter, RowFilter::StillToDo);
    older.values[u"Filter"] = u"failed";
    EXPECT_EQ(ReadWindowSettings(older).filter, RowFilter::Failed);
}

} // namespace velmora
