// velmora-cli run as a script would run it: real files in a temporary
// folder, its output and exit status read, the disk checked afterwards.

#include "app/common/LocalTime.h"
#include "platform/AbsolutePath.h"
#include "platform/EntryFacts.h"
#include "platform/FileSystemEncoding.h"
#include "support/CliFixture.h"
#include "support/Entries.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <functional>
#include <mutex>
#include <thread>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdlib>

namespace velmora {
namespace {

using test::kComposed;
using test::kDecomposed;
using test::Lines;
using test::Names;
using test::ReadFile;
using test::RunProgram;
using test::kSep;
using test::TempDir;
using test::VelmoraCli;

// The JSON form of a path the test made (no quote or control in it).
std::string JsonPath(const std::u16string &path)
{
    std::string json;
    for (const char c : test::ToUtf8(path))
        json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return json;
}

// The journals of these runs are the test's own, not the user's: an undo
// goes back as deep as the journals go.
class CliProgram : public test::CliTest {};

TEST_F(CliProgram, AWrongCommandLineDoesNothingAndSaysSo)
{
    const std::u16string file = dir.MakeFile(kDecomposed, "x");
    for (const std::vector<std::u16string> &arguments :
         {std::vector<std::u16string>{}, {u"--force", file}, {u"-r"}, {u"-z", file}}) {
        const test::ProgramRun run = Run(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find("velmora-cli --help"), std::string::npos) << run.err;
    }
    EXPECT_EQ(Names(dir.Path()), std::vector<std::u16string>{kDecomposed});
}

// A run is journaled, and --undo takes it back; with nothing left to undo,
// --undo says so and exits with 1.
TEST_F(CliProgram, UndoTakesTheLastRunBack)
{
    const std::u16string file = dir.MakeFile(kDecomposed + u".txt", "file");
    const std::u16string folder = dir.MakeDir(u"d" + kDecomposed);
    dir.MakeFile(u"d" + kDecomposed + kSep + kDecomposed, "inner");
    EXPECT_EQ(Run({u"-r", file, folder}).status, 0);
    EXPECT_EQ(ReadFile(dir / (u"d" + kComposed + kSep + kComposed)), "inner");

    const test::ProgramRun undo = Run({u"--undo", u"--json"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(Lines(undo.out).size(), 3U) << undo.out;
    EXPECT_EQ(ReadFile(file), "file");
    EXPECT_EQ(ReadFile(folder + kSep + kDecomposed), "inner");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u"d" + kDecomposed, kDecomposed + u".txt"}));

    const test::ProgramRun again = Run({u"--undo"});
    EXPECT_EQ(again.status, 1);
    EXPECT_FALSE(again.err.empty());
}

// One object named several ways is one entry: a relative path, the same
// with "./", a path through its folder and back, a folder and a path inside
// it both given to a walk. A trailing separator (tab completion's) names
// the folder itself.
TEST_F(CliProgram, OneObjectIsOneEntryHoweverItIsSpelled)
{
    dir.MakeFile(u"a" + kDecomposed, "a");
    dir.MakeFile(u"t" + kDecomposed + kSep + u"s" + kDecomposed, "s");
    const std::u16string trailing = dir.MakeDir(u"caf" + kDecomposed);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(test::Fs(dir.Path()));
    const std::u16string name = u"a" + kDecomposed;
    const test::ProgramRun spellings =
        Run({name, u"." + kSep + name, u"t" + kDecomposed + kSep + u".." + kSep + name, name});
    const test::ProgramRun walk = Run({u"-r", u"t" + kDecomposed, u"t" + kDecomposed + kSep + u"s" + kDecomposed});
    const test::ProgramRun slash = Run({u"caf" + kDecomposed + kSep});
    std::filesystem::current_path(here);

    EXPECT_EQ(spellings.status, 0) << spellings.out;
    EXPECT_EQ(Lines(spellings.out).size(), 2U) << spellings.out;  // one rename and the summary
    EXPECT_EQ(ReadFile(dir / (u"a" + kComposed)), "a");
    EXPECT_EQ(walk.status, 0) << walk.out;
    EXPECT_EQ(Lines(walk.out).size(), 3U) << walk.out;  // the folder, the file inside, the summary
    EXPECT_EQ(ReadFile(dir / (u"t" + kComposed + kSep + u"s" + kComposed)), "s");
    EXPECT_EQ(slash.status, 0) << slash.out;
    EXPECT_TRUE(test::Exists(dir / (u"caf" + kComposed))) << slash.out;
    EXPECT_FALSE(test::Exists(trailing));
}

// What velmora-cli says in each language: Japanese, Korean, English, and
// English for any other. The ERROR: prefix stays the same in each.
struct LanguageTexts {
    const char *locale;
    const char *noPath;
    const char *notFound;
    const char *summary;
};
const LanguageTexts kLanguages[] = {
    {"ja_JP.UTF-8", "パスが指定されていません", "ERROR:指定されたファイルが見つかりません: ", "完了: 0 件リネーム、1 件失敗"},
    {"ko_KR.UTF-8", "경로를 지정하지 않았습니다", "ERROR:파일을 찾을 수 없습니다: ", "완료: 0개 바꿈, 1개 실패"},
    {"en_US.UTF-8", "No path given", "ERROR:The file was not found: ", "Done: 0 renamed, 1 failed"},
    {"de_DE.UTF-8", "No path given", "ERROR:The file was not found: ", "Done: 0 renamed, 1 failed"},
};

// The user's language, on Linux from the usual settings; on Windows the
// user's UI language, which under wine is the locale wine started in: there
// the test runs once a language (see tests/CMakeLists.txt) and expects the
// texts of its own.
TEST_F(CliProgram, SpeaksTheUsersLanguage)
{
    const std::u16string gone = dir / (kDecomposed + u"-gone");
    const auto check = [&](const LanguageTexts &language) {
        SCOPED_TRACE(language.locale);
        const test::ProgramRun empty = Run({});
        EXPECT_EQ(empty.status, 2);
        EXPECT_NE(empty.err.find(language.noPath), std::string::npos) << empty.err;
        const test::ProgramRun run = Run({gone});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(language.notFound + test::ToUtf8(gone)), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(language.summary), std::string::npos) << run.out;
        // JSON is read by programs: its message is English in every
        // language, the user's words beside it only where they differ.
        const test::ProgramRun json = Run({u"--json", gone});
        EXPECT_NE(json.out.find("\"message\":\"The file was not found\",\"message_id\":1006"), std::string::npos)
            << json.out;
        const std::string notFound(language.notFound);
        const std::string localized = notFound.substr(6, notFound.size() - 8);  // no "ERROR:", no ": "
        if (localized == "The file was not found")
            EXPECT_EQ(json.out.find("message_localized"), std::string::npos) << json.out;
        else
            EXPECT_NE(json.out.find("\"message_localized\":\"" + localized + "\""), std::string::npos) << json.out;
    };
#ifdef _WIN32
    switch (PRIMARYLANGID(::GetUserDefaultUILanguage())) {
    case LANG_JAPANESE: return check(kLanguages[0]);
    case LANG_KOREAN: return check(kLanguages[1]);
    case LANG_ENGLISH: return check(kLanguages[2]);
    default: return check(kLanguages[3]);
    }
#else
    for (const LanguageTexts &language : kLanguages) {
        const test::ScopedEnvironment settings({{"LANGUAGE", nullptr}, {"LC_ALL", language.locale},
                                                {"LC_MESSAGES", nullptr}, {"LANG", language.locale}});
        check(language);
    }
#endif
}

#ifndef _WIN32
// On a terminal, the characters a rename changes are marked in colour, as
// the window marks them; never into a pipe, and never with NO_COLOR.
TEST_F(CliProgram, ColourOnlyOnATerminalAndNeverWithNoColour)
{
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs script(1) to give the program a terminal";
    int made = 0;
    // The program on a terminal of its own, through script(1).
    const auto onTerminal = [&] {
        const std::u16string file = dir.MakeFile(kDecomposed + test::U16(std::to_string(++made)), "x");
        const std::u16string command = u"'" + VelmoraCli() + u"' '" + file + u"'";
        return test::RunProgram(u"/usr/bin/script", {u"-qec", command, u"/dev/null"});
    };
    // Two changes side by side, each in its own colour.
    const std::string marked = "\x1b[33m\u304B\u3099\x1b[0m\x1b[33me\u0301\x1b[0m";
    const std::string markedNew = "\x1b[32m\u304C\x1b[0m\x1b[32m\u00E9\x1b[0m";

    const test::ProgramRun terminal = onTerminal();
    EXPECT_EQ(terminal.status, 0) << terminal.out;
    EXPECT_NE(terminal.out.find(marked), std::string::npos) << terminal.out;
    EXPECT_NE(terminal.out.find(markedNew), std::string::npos) << terminal.out;
    {
        const test::ScopedEnvironment noColour({{"NO_COLOR", "1"}});
        const test::ProgramRun plain = onTerminal();
        EXPECT_EQ(plain.status, 0) << plain.out;
        EXPECT_NE(plain.out.find(test::ToUtf8(kComposed)), std::string::npos) << plain.out;
        // (The progress line on the same terminal clears itself with an
        // escape of its own: only colours are looked for.)
        EXPECT_EQ(plain.out.find("\x1b[3"), std::string::npos) << plain.out;
    }
    const test::ProgramRun piped = Run({dir.MakeFile(kDecomposed + u"-piped", "x")});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find(test::ToUtf8(kComposed)), std::string::npos) << piped.out;
    EXPECT_EQ(piped.out.find('\x1b'), std::string::npos) << piped.out;
}
#endif

#ifndef _WIN32
// --list-runs names its columns for a person at a terminal; a pipe and
// --json get the runs alone.
TEST_F(CliProgram, ListRunsHasAHeaderOnATerminalOnly)
{
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs script(1) to give the program a terminal";
    ASSERT_EQ(Run({dir.MakeFile(kDecomposed, "x")}).status, 0);
    const std::u16string command = u"'" + VelmoraCli() + u"' --list-runs";
    const test::ProgramRun terminal = test::RunProgram(u"/usr/bin/script", {u"-qec", command, u"/dev/null"});
    EXPECT_EQ(terminal.status, 0) << terminal.out;
    const std::vector<std::string> lines = Lines(terminal.out);
    ASSERT_EQ(lines.size(), 2U) << terminal.out;
    EXPECT_EQ(lines[0], "ID\t開始\tプログラム\tリネーム\t失敗\tそのまま\t状態\t指定したパス") << lines[0];
    EXPECT_EQ(lines[1].rfind("1\t", 0), 0U) << lines[1];
    const test::ProgramRun piped = Run({u"--list-runs"});
    ASSERT_EQ(Lines(piped.out).size(), 1U) << piped.out;
    EXPECT_EQ(piped.out.rfind("1\t", 0), 0U) << piped.out;
    const test::ProgramRun json = Run({u"--list-runs", u"--json"});
    ASSERT_EQ(Lines(json.out).size(), 1U) << json.out;
    EXPECT_EQ(json.out.rfind("{\"id\":1,", 0), 0U) << json.out;
}
#endif

// --explain spells the change out where no colour is shown: the characters
// that go, joined by "+", then what comes, in place of the old ones; the
// new path follows whole, and a byte that is not UTF-8 stays escaped.
TEST_F(CliProgram, ExplainSpellsOutWhatARenameChanges)
{
    const std::u16string file = dir.MakeFile(u"x-" + kDecomposed + u".txt", "x");
    const test::ProgramRun run = Run({u"--explain", u"-n", file});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::u16string folder = file.substr(0, file.size() - (kDecomposed.size() + 6));
    const std::string expected = test::ToUtf8(folder) + "x-[\u304B+\u3099\u2192\u304C][e+\u0301\u2192\u00E9].txt \u2192 "
                                 + test::ToUtf8(folder) + "x-" + test::ToUtf8(kComposed) + ".txt";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
#ifndef _WIN32
    // A name whose byte is not UTF-8, read as Windows-1252: the byte that
    // goes is written as every such byte is.
    const std::u16string latin = dir.MakeFile(std::u16string(u"caf") + u'\xDCE9', "x");
    const test::ProgramRun read = Run({u"--explain", u"-n", u"--encoding=cp1252", latin});
    EXPECT_NE(read.out.find("caf[\\xE9\u2192\u00E9] \u2192 "), std::string::npos) << read.out;
#endif
    // One mark per change, the unchanged letters between them left as
    // they are: names with one, two and three separate changes.
    const std::vector<std::pair<std::u16string, std::string>> names{
        {u"\u30ED\u30B4_\u30D0\u30FC\u30B7\u3099\u30E7\u30F3", "\u30ED\u30B4_\u30D0\u30FC[\u30B7+\u3099\u2192\u30B8]\u30E7\u30F3"},
        {u"\u304B\u3099\u3063\u3053\u3046_Cafe\u0301.txt",
         "[\u304B+\u3099\u2192\u304C]\u3063\u3053\u3046_Caf[e+\u0301\u2192\u00E9].txt"},
        {u"\u1112\u1161\u11AB-\u304B\u3099-\uF900",
         "[\u1112+\u1161+\u11AB\u2192\uD55C]-[\u304B+\u3099\u2192\u304C]-[\uF900\u2192\u8C48]"}};
    for (const auto &[name, explained] : names) {
        const std::u16string each = dir.MakeFile(name, "x");
        const test::ProgramRun shown = Run({u"--explain", u"-n", each});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_NE(shown.out.find(explained + " \u2192 "), std::string::npos) << explained << "\n" << shown.out;
    }
    // Without --explain the line is the two paths.
    const test::ProgramRun plain = Run({u"-n", file});
    EXPECT_EQ(plain.out.find('['), std::string::npos) << plain.out;
}

// NFC unifies a compatibility ideograph; --keep-cjk-compat keeps it, and
// renames the rest of the name all the same. A name whose only change would
// be such an ideograph is then left as it is, in a walk too.
TEST_F(CliProgram, KeepCjkCompatKeepsCompatibilityIdeographsAsWritten)
{
    const std::u16string shrine = u"\uFA19\u793E-" + kDecomposed + u".txt";
    const std::u16string tree = dir.MakeDir(u"tree");
    dir.MakeFile(u"tree/" + shrine, "shrine");
    dir.MakeFile(u"tree/\uFA19.txt", "only");
    const test::ProgramRun kept = Run({u"-r", u"--keep-cjk-compat", tree});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(test::Names(tree), (std::vector<std::u16string>{u"\uFA19.txt", u"\uFA19\u793E-" + kComposed + u".txt"}));
    EXPECT_EQ(test::ReadFile(dir / (u"tree/\uFA19\u793E-" + kComposed + u".txt")), "shrine");

    const test::ProgramRun unified = Run({u"-r", tree});
    EXPECT_EQ(unified.status, 0) << unified.err;
    EXPECT_EQ(test::Names(tree), (std::vector<std::u16string>{u"\u795E.txt", u"\u795E\u793E-" + kComposed + u".txt"}));
    EXPECT_EQ(test::ReadFile(dir / u"tree/\u795E.txt"), "only");
}

#ifndef _WIN32
// A Linux name may hold a backslash, even the text of an escape: it never
// reads as the name whose byte is not UTF-8, in a rename's line or in the
// line of the name left alone.
TEST_F(CliProgram, ABackslashInANameIsNeverReadAsAnEscape)
{
    const std::u16string literal = dir.MakeFile(u"x\\xE9-" + kDecomposed, "1");
    const std::u16string byte = dir.MakeFile(std::u16string(u"x") + u'\xDCE9' + u"-" + kDecomposed, "2");
    const test::ProgramRun run = Run({u"-n", literal, byte});
    const std::string said = run.out + run.err;
    EXPECT_NE(said.find("x\\\\xE9-" + test::ToUtf8(kComposed)), std::string::npos) << said;
    EXPECT_NE(said.find("x\\xE9-" + test::ToUtf8(kDecomposed)), std::string::npos) << said;
    EXPECT_EQ(said.find("x\\xE9-" + test::ToUtf8(kComposed)), std::string::npos) << said;
}
#endif

TEST_F(CliProgram, HelpAndVersionPrintAndEnd)
{
    const test::ProgramRun help = Run({u"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--recursive", "--dry-run", "--json", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const test::ProgramRun version = Run({u"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velmora-cli ", 0), 0U) << version.out;
}

// A dry run changes nothing, and says what a run would do: a name already
// taken would be left alone, with the message and status a script can read.
TEST_F(CliProgram, ADryRunChangesNothingAndTellsWhatItWouldDo)
{
    dir.MakeFile(u"tree/" + kDecomposed + u"1", "one");
    dir.MakeFile(u"tree/sub" + kDecomposed + u"/" + kDecomposed, "inner");
    dir.MakeFile(u"tree/" + kDecomposed, "decomposed");
    dir.MakeFile(u"tree/" + kComposed, "twin");
    const std::vector<std::u16string> before = Names(dir / u"tree");

    const test::ProgramRun run = Run({u"-rn", u"--json", dir / u"tree"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Names(dir / u"tree"), before);
    const std::vector<std::string> lines = Lines(run.out);
    const auto has = [&](const std::string &text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) { return line == text; });
    };
    const std::u16string tree = dir / u"tree" + kSep;
    // The twin is named, in the message and for a script: the message in
    // English whatever the language, with the catalogue's id, and in the
    // user's words (Japanese here) beside.
    EXPECT_TRUE(has("{\"path\":\"" + JsonPath(tree + kDecomposed) + "\",\"status\":\"would_skip\",\"reason\":\"twin\","
                    "\"message\":\"Another file already has this name (NFC): " + JsonPath(tree + kComposed) + "\","
                    "\"message_id\":1108,"
                    "\"message_localized\":\"同じ名前 (NFC) の別のファイルが既にあります: " + JsonPath(tree + kComposed) + "\","
                    "\"conflict_with\":\"" + JsonPath(tree + kComposed) + "\"}"))
        << run.out;
    EXPECT_TRUE(has("{\"path\":\"" + JsonPath(tree + kDecomposed + u"1") + "\",\"status\":\"would_rename\","
                    "\"new_path\":\"" + JsonPath(tree + kComposed + u"1") + "\"}"))
        << run.out;
    // The folder's contents come before the folder.
    const auto at = [&](const std::string &part) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string &l) { return l.find(part) != std::string::npos; })
               - lines.begin();
    };
    EXPECT_LT(at(JsonPath(u"sub" + kDecomposed + kSep)), at(JsonPath(u"sub" + kDecomposed) + "\",\"status"));
    EXPECT_EQ(lines.size(), 5U) << run.out;
}

// A run renames what it can and names the rest, in the window's words; the
// twin that took the name is left as it was. Left alone as asked, it is no
// failure: a nightly job that meets the same twin every night exits 0.
TEST_F(CliProgram, ARunRenamesTellsOfEveryEntryAndLeavesTheTwinAlone)
{
    const std::u16string one = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string nfc = dir.MakeFile(u"nfc.txt", "nfc");
    const std::u16string taken = dir.MakeFile(kDecomposed, "decomposed");
    dir.MakeFile(kComposed, "twin");

    const test::ProgramRun run = Run({one, nfc, taken});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4U) << run.out;
    EXPECT_EQ(lines[0], test::ToUtf8(one) + " \xE2\x86\x92 " + test::ToUtf8(dir / (kComposed + u"1")));
    // The twin's warning tells the two alike-looking names apart by what
    // each is, as the window's log does: kind, size and time of both.
    const auto date = [](const std::u16string &path) { return LocalTimeText(platform::FactsOf(path)->modified); };
    const std::u16string twin = dir / kComposed;
    EXPECT_EQ(lines[1], test::ToUtf8(u"WARNING:同じ名前 (NFC) の別のファイルが既にあります: " + twin
                                     + u" (既にある名前 (NFC): ファイル、4 バイト、更新 " + date(twin)
                                     + u"、この名前 (NFD、分解された形): ファイル、10 バイト、更新 " + date(taken)
                                     + u"、内容は異なります): " + taken));
    // The summary, as the window writes it: nothing failed.
    EXPECT_EQ(lines[2], "完了: 1 件リネーム、0 件失敗、1 件は変更不要");
    // Then what was left alone, and how to have it done.
    EXPECT_EQ(lines[3].rfind("1 件はそのままにしました: 同じ名前 (NFC) のものがある 1 件", 0), 0U) << lines[3];
    EXPECT_NE(lines[3].find("--on-conflict=keep-both"), std::string::npos) << lines[3];
    EXPECT_EQ(ReadFile(dir / (kComposed + u"1")), "one");
    EXPECT_EQ(ReadFile(dir / kComposed), "twin");
    EXPECT_EQ(ReadFile(taken), "decomposed");

    // Once more: everything that could be done is done.
    const test::ProgramRun again = Run({u"--json", dir / (kComposed + u"1"), nfc});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Lines(again.out).size(), 2U);
    EXPECT_NE(again.out.find("\"status\":\"unchanged\""), std::string::npos);
}

// With --on-conflict=keep-both, a dry run says which numbered name the entry
// would take, and the run gives it; the twin stays as it was.
TEST_F(CliProgram, KeepBothGivesTheFirstFreeNumberedName)
{
    const std::u16string mine = dir.MakeFile(kDecomposed + u".txt", "mine");
    dir.MakeFile(kComposed + u".txt", "twin");
    dir.MakeFile(kComposed + u" (2).txt", "second");
    const std::u16string numbered = dir / (kComposed + u" (3).txt");

    const test::ProgramRun dry = Run({u"-n", u"--json", u"--on-conflict=keep-both", mine});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("\"status\":\"would_rename\",\"new_path\":\"" + JsonPath(numbered) + "\""),
              std::string::npos)
        << dry.out;
    EXPECT_FALSE(test::Exists(numbered));

    const test::ProgramRun run = Run({u"--json", u"--on-conflict", u"keep-both", mine});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"status\":\"renamed\",\"new_path\":\"" + JsonPath(numbered) + "\""),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadFile(numbered), "mine");
    EXPECT_EQ(ReadFile(dir / (kComposed + u".txt")), "twin");
    EXPECT_EQ(ReadFile(dir / (kComposed + u" (2).txt")), "second");

    const test::ProgramRun wrong = Run({u"--on-conflict=replace", mine});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("replace"), std::string::npos) << wrong.err;
}

// Paths from another tool's list: one a line, with the paths given on the
// command line first; an empty line is no path; a list that cannot be read
// is a wrong command line, and nothing is done.
TEST_F(CliProgram, PathsComeFromAListToo)
{
    const std::u16string given = dir.MakeFile(kDecomposed + u"0", "zero");
    const std::u16string first = dir.MakeFile(kDecomposed + u"1", "one");
    const std::u16string second = dir.MakeFile(u"sub/" + kDecomposed + u"2", "two");
    const std::u16string list = dir / u"list.txt";
    std::ofstream(test::Fs(list), std::ios::binary) << test::ToUtf8(first) << "\n\n" << test::ToUtf8(second) << "\n";

    const test::ProgramRun run = Run({u"--json", u"--files-from", list, given});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3U) << run.out;
    EXPECT_NE(lines[0].find(JsonPath(given)), std::string::npos) << lines[0];
    EXPECT_EQ(ReadFile(dir / (kComposed + u"0")), "zero");
    EXPECT_EQ(ReadFile(dir / (kComposed + u"1")), "one");
    EXPECT_EQ(ReadFile(dir / (u"sub/" + kComposed + u"2")), "two");

    const std::u16string again = dir.MakeFile(kDecomposed + u"3", "three");
    const test::ProgramRun missing = Run({u"--files-from=" + dir / u"no-such-list", again});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--files-from"), std::string::npos) << missing.err;
    EXPECT_TRUE(test::Exists(again));
    EXPECT_EQ(Run({u"--print0", u"--json", again}).status, 2);
    EXPECT_TRUE(test::Exists(again));
}

// --exclude leaves names out by pattern, in every folder of the walk: an
// excluded folder is not walked (its contents keep their names), and a
// pattern typed precomposed leaves out the decomposed name too.
TEST_F(CliProgram, ExcludedNamesAreLeftOutAndExcludedFoldersUnwalked)
{
    dir.MakeFile(u"tree/@eaDir/" + kDecomposed, "thumbnail");
    dir.MakeFile(u"tree/sub/" + kDecomposed + u".tmp", "partial");
    dir.MakeFile(u"tree/sub/" + kDecomposed + u"1", "one");
    dir.MakeFile(u"tree/café-cache/x", "cache");
    const test::ProgramRun run =
        Run({u"-r", u"--json", u"--exclude=@eaDir", u"--exclude", u"*.tmp", u"--exclude=café-*", dir / u"tree"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / (u"tree/@eaDir/" + kDecomposed)), "thumbnail");
    EXPECT_EQ(ReadFile(dir / (u"tree/sub/" + kDecomposed + u".tmp")), "partial");
    EXPECT_EQ(ReadFile(dir / (u"tree/sub/" + kComposed + u"1")), "one");
    EXPECT_EQ(ReadFile(dir / u"tree/café-cache/x"), "cache");
    EXPECT_EQ(run.out.find("@eaDir"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(".tmp"), std::string::npos) << run.out;
    // A path given whose name is excluded is left out too.
    const std::u16string given = dir.MakeFile(kDecomposed + u".tmp", "given");
    const test::ProgramRun plain = Run({u"--exclude=*.tmp", given});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(test::Exists(given));
    EXPECT_EQ(Run({u"--exclude="}).status, 2);
}

#ifndef _WIN32
// `find -print0 | velmora-cli -0 --files-from=- --print0`: names holding a
// newline arrive whole, and the new paths go on, NUL-separated, to the next
// tool, while what a person reads goes to standard error.
TEST_F(CliProgram, NulSeparatedPathsGoInAndOutWhole)
{
    const std::u16string odd = dir.MakeFile(kDecomposed + u"\nsecond line", "odd");
    const std::u16string plain = dir.MakeFile(u"d/" + kDecomposed, "plain");
    const std::u16string nfc = dir.MakeFile(u"already-nfc", "nfc");
    const std::string list = test::ToUtf8(odd) + '\0' + test::ToUtf8(plain) + '\0' + test::ToUtf8(nfc) + '\0';
    std::ofstream(test::Fs(dir / u"list"), std::ios::binary) << list;
    const std::string command = "cat '" + test::ToUtf8(dir / u"list") + "' | '" + test::ToUtf8(VelmoraCli())
                                + "' -0 --files-from=- --print0";
    const test::ProgramRun run = RunProgram(u"/bin/sh", {u"-c", test::U16(command)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, test::ToUtf8(dir / (kComposed + u"\nsecond line")) + '\0'
                           + test::ToUtf8(dir / (u"d/" + kComposed)) + '\0');
    EXPECT_NE(run.err.find("完了: 2 件リネーム"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir / (kComposed + u"\nsecond line")), "odd");
    EXPECT_EQ(ReadFile(dir / (u"d/" + kComposed)), "plain");
    // Without -0 the same list is one line: no such file, and nothing moves.
    const std::u16string back = dir.MakeFile(u"e/" + kDecomposed, "back");
    std::ofstream(test::Fs(dir / u"list2"), std::ios::binary) << test::ToUtf8(back) << '\0';
    EXPECT_EQ(Run({u"--files-from", dir / u"list2"}).status, 1);
    EXPECT_TRUE(test::Exists(back));
}
#endif

#ifndef _WIN32
// A name whose bytes are not UTF-8 reaches the program as it is, and comes
// back in JSON as escape units a script can turn into the bytes again.
TEST_F(CliProgram, BytesThatAreNotUtf8AreKeptAndWrittenAsEscapeUnits)
{
    const std::u16string odd = dir.MakeFile(u"caf\xDCE9" + kDecomposed, "latin-1");
    const std::u16string folder = dir.MakeFile(u"caf\xDCE9/" + kDecomposed, "inside");
    const test::ProgramRun run = Run({u"--json", odd, folder});
    // Left alone, as no encoding was given to read it in: no failure.
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2U) << run.out;
    EXPECT_NE(lines[0].find("caf\\udce9"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"status\":\"skipped\",\"reason\":\"not_utf8\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"status\":\"renamed\""), std::string::npos) << lines[1];
    EXPECT_EQ(ReadFile(dir / (u"caf\xDCE9/" + kComposed)), "inside");
    EXPECT_EQ(ReadFile(odd), "latin-1");
}

// 一覧.txt in Shift_JIS is 88 EA 97 97, whose last three bytes happen to be
// UTF-8 (U+A5D7): the name is shown with every byte of that run escaped,
// never with a letter read from half of it, and --explain reads it whole.
TEST_F(CliProgram, AHalfDecodableNameIsShownByteForByte)
{
    const std::u16string sjis = dir.MakeFile(platform::FromFileSystemPath("\x88\xEA\x97\x97.txt"), "sjis");
    const test::ProgramRun left = Run({u"-v", u"-n", sjis});
    EXPECT_EQ(left.status, 0) << left.err;
    EXPECT_NE(left.out.find("/\\x88\\xEA\\x97\\x97.txt"), std::string::npos) << left.out;
    EXPECT_EQ(left.out.find("\uA5D7"), std::string::npos) << left.out;
    const test::ProgramRun read = Run({u"--explain", u"-n", u"--encoding=cp932", sjis});
    EXPECT_NE(read.out.find("/[\\x88\\xEA\\x97\\x97\u2192\u4E00\u89A7].txt \u2192 "), std::string::npos) << read.out;
}

// --encoding reads names that are not UTF-8: Shift_JIS as asked, Latin-1 as
// detected; a name no encoding reads surely stays, named; a dry run first.
TEST_F(CliProgram, NamesInOlderEncodingsAreReadWhenAsked)
{
    const std::u16string sjis = dir.MakeFile(platform::FromFileSystemPath("tree/\x83" "e\x83" "X\x83" "g.txt"), "sjis");
    const std::u16string latin = dir.MakeFile(platform::FromFileSystemPath("tree/caf\xE9.txt"), "latin");
    const std::u16string unsure = dir.MakeFile(platform::FromFileSystemPath("tree/\xC6\xFC\xCB\xDC.txt"), "unsure");

    const test::ProgramRun dry = Run({u"-rn", u"--json", u"--encoding=auto", dir / u"tree"});
    EXPECT_EQ(dry.status, 1) << dry.err;
    EXPECT_NE(dry.out.find("\"new_path\":\"" + test::ToUtf8(dir / u"tree/テスト.txt") + "\",\"encoding\":\"cp932\""),
              std::string::npos)
        << dry.out;
    EXPECT_TRUE(test::Exists(sjis));

    const test::ProgramRun run = Run({u"-r", u"--json", u"--encoding", u"auto", dir / u"tree"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(ReadFile(dir / u"tree/テスト.txt"), "sjis");
    EXPECT_EQ(ReadFile(dir / u"tree/caf\u00E9.txt"), "latin");
    EXPECT_EQ(ReadFile(unsure), "unsure");
    EXPECT_NE(run.out.find("\"status\":\"failed\""), std::string::npos) << run.out;

    // Told which encoding, the name no detection is sure of is read.
    EXPECT_EQ(Run({u"--encoding=euc-jp", unsure}).status, 0);
    EXPECT_EQ(ReadFile(dir / u"tree/日本.txt"), "unsure");
    EXPECT_EQ(Run({u"--encoding=klingon", unsure}).status, 2);
}

// --fix-mojibake reads a name back that a zip tool showed in the wrong code page.
TEST_F(CliProgram, MojibakeIsRepairedWhenAsked)
{
    const std::u16string shown = dir.MakeFile(u"\u7E67\uFF75\u7E5D\uFF73\u7E5D\u52B1\u039D.txt", "sample");
    EXPECT_EQ(Run({shown}).status, 0);
    EXPECT_TRUE(test::Exists(shown));
    const test::ProgramRun run = Run({u"--json", u"--fix-mojibake", shown});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"encoding\":\"utf-8\",\"shown_as\":\"cp932\""), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(dir / u"サンプル.txt"), "sample");
}
#endif

#ifdef _WIN32
// velmora-cli.exe --watch --json in a process of its own, its output read as
// it comes, stopped as the background instance stops it: through the event
// it names.
class WindowsWatcher {
public:
    explicit WindowsWatcher(const std::vector<std::u16string> &arguments)
        : stopName_(L"velmora-test-stop-" + std::to_wstring(::GetCurrentProcessId()) + L"-"
                    + std::to_wstring(++started_))
    {
        const std::u16string program = VelmoraCli();
        std::wstring command = L"\"" + std::wstring(program.begin(), program.end()) + L"\" --watch --json";
        for (const std::u16string &argument : arguments)
            command += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
        stop_ = ::CreateEventW(nullptr, TRUE, FALSE, stopName_.c_str());
        const std::string stopText(stopName_.begin(), stopName_.end());
        const test::ScopedEnvironment stopEvent{{"VELMORA_STOP_EVENT", stopText.c_str()}};
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE outWrite = nullptr;
        if (!stop_ || !::CreatePipe(&outRead_, &outWrite, &inherit, 0))
            return;
        ::SetHandleInformation(outRead_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = outWrite;
        startup.hStdError = outWrite;
        started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                   &startup, &process_);
        ::CloseHandle(outWrite);
        if (!started)
            return;
        // Its output read as it comes, until the pipe closes with its end.
        reader_ = std::thread([this] {
            char buffer[4096];
            DWORD got = 0;
            while (::ReadFile(outRead_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                const std::lock_guard lock(mutex_);
                said_.append(buffer, got);
            }
        });
    }
    ~WindowsWatcher()
    {
        Stop();
        if (outRead_)
            ::CloseHandle(outRead_);
        if (stop_)
            ::CloseHandle(stop_);
    }
    WindowsWatcher(const WindowsWatcher &) = delete;
    WindowsWatcher &operator=(const WindowsWatcher &) = delete;

    std::string Said()
    {
        const std::lock_guard lock(mutex_);
        return said_;
    }
    // Until it says that it watches.
    bool Watching()
    {
        return Eventually([this] { return Said().find("{\"status\":\"watching\"") != std::string::npos; });
    }
    // Stops it politely; its exit code, or -1 when it had to be ended.
    long Stop()
    {
        if (!started || ended_)
            return code_;
        ended_ = true;
        ::SetEvent(stop_);
        const bool ended = ::WaitForSingleObject(process_.hProcess, 30000) == WAIT_OBJECT_0;
        if (!ended)
            ::TerminateProcess(process_.hProcess, 99);
        ::WaitForSingleObject(process_.hProcess, 5000);
        DWORD code = 0;
        ::GetExitCodeProcess(process_.hProcess, &code);
        reader_.join();
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
        code_ = ended ? static_cast<long>(code) : -1;
        return code_;
    }

    static bool Eventually(const std::function<bool()> &done)
    {
        for (int tries = 0; tries < 1500; ++tries) {
            if (done())
                return true;
            ::Sleep(20);
        }
        return false;
    }

    bool started = false;

private:
    static inline int started_ = 0;
    std::wstring stopName_;
    HANDLE stop_ = nullptr;
    HANDLE outRead_ = nullptr;
    PROCESS_INFORMATION process_{};
    std::thread reader_;
    std::mutex mutex_;
    std::string said_;
    bool ended_ = false;
    long code_ = -1;
};

bool ExistsNow(const std::u16string &path)
{
    return std::filesystem::exists(std::filesystem::symlink_status(test::Fs(path)));
}

// velmora-cli.exe --watch on real files: what is there, then a file written
// into the watched folder and a folder copied in with a file inside, each
// renamed once it has settled. The test puts them in once the watch has said
// that it watches.
TEST_F(CliProgram, WatchRenamesWhatArrivesOnWindows)
{
    const std::u16string old = dir.MakeFile(u"old-" + kDecomposed, "old");
    WindowsWatcher watch({u"--settle=0.3", dir.Path()});
    ASSERT_TRUE(watch.started);
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    // What was there is renamed before it watches.
    EXPECT_TRUE(ExistsNow(dir / (u"old-" + kComposed))) << watch.Said();
    std::ofstream(test::Fs(dir / (u"new-" + kDecomposed))) << "new";
    EXPECT_TRUE(watch.Eventually([&] { return ExistsNow(dir / (u"new-" + kComposed)); })) << watch.Said();
    TempDir elsewhere;
    elsewhere.MakeFile(u"in-" + kDecomposed, "in");
    std::filesystem::rename(test::Fs(elsewhere.Path()), test::Fs(dir / (u"copied-" + kDecomposed)));
    EXPECT_TRUE(watch.Eventually([&] { return ExistsNow(dir / (u"copied-" + kComposed + kSep + u"in-" + kComposed)); }))
        << watch.Said();
    EXPECT_EQ(watch.Stop(), 0) << watch.Said();
    EXPECT_FALSE(ExistsNow(old));
}

// The same edges as on Linux: a root whose own name is decomposed keeps it
// (said once); --exclude holds for a folder that arrives, at any depth; an
// undo while the watch runs stays undone.
TEST_F(CliProgram, WatchLeavesItsRootExcludedFoldersAndWhatAnUndoPutBackOnWindows)
{
    const std::u16string root = dir.MakeDir(u"Cafe-" + kDecomposed);
    dir.MakeFile(u"Cafe-" + kDecomposed + kSep + u"in-" + kDecomposed, "in");
    WindowsWatcher watch({u"--settle=0.3", u"--exclude=@eaDir", root});
    ASSERT_TRUE(watch.started);
    ASSERT_TRUE(watch.Watching()) << watch.Said();
    EXPECT_TRUE(ExistsNow(root + kSep + u"in-" + kComposed)) << watch.Said();
    EXPECT_TRUE(ExistsNow(root)) << watch.Said();
    EXPECT_NE(watch.Said().find("velmora-cli -r"), std::string::npos) << watch.Said();

    std::filesystem::create_directories(test::Fs(root + kSep + u"new" + kSep + u"@eaDir" + kSep + u"deep"));
    std::ofstream(test::Fs(root + kSep + u"new" + kSep + u"@eaDir" + kSep + u"deep" + kSep + u"t-" + kDecomposed))
        << "t";
    std::ofstream(test::Fs(root + kSep + u"new" + kSep + u"x-" + kDecomposed)) << "x";
    EXPECT_TRUE(watch.Eventually([&] { return ExistsNow(root + kSep + u"new" + kSep + u"x-" + kComposed); }))
        << watch.Said();
    EXPECT_TRUE(ExistsNow(root + kSep + u"new" + kSep + u"@eaDir" + kSep + u"deep" + kSep + u"t-" + kDecomposed))
        << watch.Said();

    // A name is renamed on the disk before its batch's journal is closed.
    EXPECT_TRUE(watch.Eventually([] {
        return RunProgram(VelmoraCli(), {u"--list-runs", u"--json"}).out.find("\"state\":\"running\"") == std::string::npos;
    }));
    const test::ProgramRun undo = RunProgram(VelmoraCli(), {u"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    ASSERT_TRUE(ExistsNow(root + kSep + u"new" + kSep + u"x-" + kDecomposed)) << undo.out << undo.err;
    // A folder made now settles after the undo's name: once it is renamed,
    // the undo's name has been dealt with.
    std::filesystem::create_directory(test::Fs(root + kSep + u"mark-" + kDecomposed));
    EXPECT_TRUE(watch.Eventually([&] { return ExistsNow(root + kSep + u"mark-" + kComposed); })) << watch.Said();
    EXPECT_TRUE(ExistsNow(root + kSep + u"new" + kSep + u"x-" + kDecomposed)) << watch.Said();
    EXPECT_EQ(watch.Stop(), 0) << watch.Said();
}

// A root given with "/" (or from the root of the current drive) is the
// folder the same as with "\\": what is in it is renamed, the lines name its
// paths as the host spells them, and the root itself is never taken for a
// name to rename.
TEST_F(CliProgram, AWatchedRootGivenWithSlashesIsTheSameFolder)
{
    const std::u16string root = dir.MakeDir(u"bg");
    std::u16string forward = root;
    std::replace(forward.begin(), forward.end(), u'\\', u'/');
    std::vector<std::u16string> spellings{forward};
    const std::u16string here = platform::CurrentFolder();
    if (here.size() >= 2 && root.size() >= 2 && here.substr(0, 2) == root.substr(0, 2))
        spellings.push_back(forward.substr(2));  // "/tmp/x/bg": on the current drive
    int round = 0;
    for (const std::u16string &given : spellings) {
        SCOPED_TRACE(test::ToUtf8(given));
        const std::u16string name = u"r" + test::U16(std::to_string(++round)) + u"-";
        dir.MakeFile(u"bg\\" + name + kDecomposed, "old");
        const std::u16string program = VelmoraCli();
        std::wstring command = L"\"" + std::wstring(program.begin(), program.end())
                               + L"\" --watch --json --settle=0.3 \"" + std::wstring(given.begin(), given.end()) + L"\"";
        const std::wstring stopName = L"velmora-test-slash-" + std::to_wstring(::GetCurrentProcessId()) + L"-"
                                      + std::to_wstring(round);
        const HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
        ASSERT_NE(stop, nullptr);
        const std::string stopText(stopName.begin(), stopName.end());
        const test::ScopedEnvironment stopEvent{{"VELMORA_STOP_EVENT", stopText.c_str()}};
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE outRead = nullptr;
        HANDLE outWrite = nullptr;
        ASSERT_TRUE(::CreatePipe(&outRead, &outWrite, &inherit, 0));
        ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = outWrite;
        startup.hStdError = outWrite;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                     nullptr, &startup, &process));
        ::CloseHandle(outWrite);
        std::string said;
        std::mutex saidLock;
        std::thread reader([&] {
            char buffer[4096];
            DWORD got = 0;
            while (::ReadFile(outRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                const std::lock_guard lock(saidLock);
                said.append(buffer, got);
            }
        });
        const auto saidSoFar = [&] {
            const std::lock_guard lock(saidLock);
            return said;
        };
        const auto eventually = [](const std::function<bool()> &done) {
            for (int tries = 0; tries < 1500; ++tries) {
                if (done())
                    return true;
                ::Sleep(20);
            }
            return false;
        };
        const bool watching =
            eventually([&] { return saidSoFar().find("{\"status\":\"watching\"") != std::string::npos; });
        EXPECT_TRUE(watching) << saidSoFar();
        if (watching) {
            EXPECT_TRUE(std::filesystem::exists(test::Fs(root + u"\\" + name + kComposed))) << saidSoFar();
            std::ofstream(test::Fs(root + u"\\" + name + u"new-" + kDecomposed)) << "new";
            EXPECT_TRUE(eventually(
                [&] { return std::filesystem::exists(test::Fs(root + u"\\" + name + u"new-" + kComposed)); }))
                << saidSoFar();
        }
        ::SetEvent(stop);
        const bool ended = ::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
        if (!ended)
            ::TerminateProcess(process.hProcess, 99);
        ::WaitForSingleObject(process.hProcess, 5000);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        reader.join();
        ::CloseHandle(outRead);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(stop);
        EXPECT_TRUE(ended) << saidSoFar();
        EXPECT_EQ(code, 0U) << saidSoFar();
        const std::string out = saidSoFar();
        EXPECT_NE(out.find(JsonPath(root + u"\\" + name + kComposed)), std::string::npos) << out;
        EXPECT_EQ(out.find("\"failed\""), std::string::npos) << out;
        EXPECT_TRUE(std::filesystem::is_directory(test::Fs(root))) << out;
    }
    EXPECT_EQ(test::Names(dir.Path()), std::vector<std::u16string>{u"bg"});
}
#endif

} // namespace
} // namespace velmora
