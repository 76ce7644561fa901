// The command line's run with a Ctrl+C in the middle: it stops after the
// entry in hand, tells of every entry, and loses none.

#include "app/cli/CliRun.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace velmora::cli {
namespace {

using test::kComposed;
using test::kDecomposed;

// Records what the program says. Given a Ctrl+C flag, the first line told
// presses it.
class RecordingOutput final : public CliOutput {
public:
    explicit RecordingOutput(std::atomic<bool> *ctrlC = nullptr) : ctrlC_(ctrlC) {}
    void Line(const std::string &text) override
    {
        lines.push_back(text);
        if (ctrlC_)
            ctrlC_->store(true);
    }
    void Bytes(const std::string &written) override { bytes += written; }
    void ErrorLine(const std::string &text) override { errors.push_back(text); }
    bool ShowsProgress() const override { return false; }
    void Progress(const std::string &) override {}
    void EndProgress() override {}

    std::vector<std::string> lines;
    std::vector<std::string> errors;
    std::string bytes;

private:
    std::atomic<bool> *ctrlC_;
};

TEST(CliRun, CtrlCStopsAfterTheEntryInHandAndEveryEntryIsToldOf)
{
    test::TempDir dir;
#ifndef _WIN32
    test::TempDir state;
    ::setenv("XDG_STATE_HOME", test::ToUtf8(state.Path()).c_str(), 1);
#endif
    constexpr int kFiles = 2000;
    std::vector<std::u16string> arguments{u"--json"};
    for (int i = 0; i < kFiles; ++i)
        arguments.push_back(dir.MakeFile(kDecomposed + test::U16(std::to_string(i)), "x"));

    std::atomic<bool> interrupted{false};
    RecordingOutput output(&interrupted);
    const test::SpellingCatalogue texts;
    const int status = RunCommandLine(arguments, output, texts, interrupted, u"test");

    EXPECT_EQ(status, kExitFailed);
    // One object for each entry: renamed, or not reached.
    ASSERT_EQ(output.lines.size(), static_cast<std::size_t>(kFiles));
    int renamed = 0;
    int notReached = 0;
    for (const std::string &line : output.lines) {
        renamed += line.find("\"status\":\"renamed\"") != std::string::npos ? 1 : 0;
        notReached += line.find("CliNotReached") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(renamed, 1);
    EXPECT_GT(notReached, 0);
    EXPECT_EQ(renamed + notReached, kFiles);
    // The summary says how many were not reached.
    ASSERT_EQ(output.errors.size(), 1U);
    const auto count = [](int n) { return test::ToUtf8(platform::Count(n).text); };
    EXPECT_NE(output.errors[0].find("CliStopped(" + count(renamed) + ", 0, " + count(notReached) + ")"),
              std::string::npos)
        << output.errors[0];
    // On disk: each file under its old name or its new one, none lost.
    const std::vector<std::u16string> names = test::Names(dir.Path());
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kFiles));
    int composed = 0;
    for (const std::u16string &name : names)
        composed += name.rfind(kComposed, 0) == 0 ? 1 : 0;
    EXPECT_EQ(composed, renamed);
}

// Without JSON, a stop is one line: how many were renamed, failed and not
// reached, and that the same command goes on. The entries not reached are
// named one by one only when asked (-v).
TEST(CliRun, AStopIsToldInOneLineAndTheRestIsNamedOnlyWhenAsked)
{
#ifndef _WIN32
    test::TempDir state;
    ::setenv("XDG_STATE_HOME", test::ToUtf8(state.Path()).c_str(), 1);
#endif
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "-v" : "plain");
        test::TempDir dir;
        constexpr int kFiles = 500;
        std::vector<std::u16string> arguments;
        if (verbose)
            arguments.push_back(u"-v");
        for (int i = 0; i < kFiles; ++i)
            arguments.push_back(dir.MakeFile(kDecomposed + test::U16(std::to_string(i)), "x"));
        std::atomic<bool> interrupted{false};
        RecordingOutput output(&interrupted);
        const test::SpellingCatalogue texts;
        EXPECT_EQ(RunCommandLine(arguments, output, texts, interrupted, u"test"), kExitFailed);

        int renamed = 0;
        int notReached = 0;
        for (const std::string &line : output.lines) {
            renamed += line.find(" \xE2\x86\x92 ") != std::string::npos ? 1 : 0;
            notReached += line.find("CliNotReached") != std::string::npos ? 1 : 0;
        }
        ASSERT_GE(renamed, 1);
        ASSERT_LT(renamed, kFiles);
        EXPECT_EQ(notReached, verbose ? kFiles - renamed : 0);
        const auto count = [](int n) { return test::ToUtf8(platform::Count(n).text); };
        EXPECT_EQ(output.lines.back(), "CliStopped(" + count(renamed) + ", 0, " + count(kFiles - renamed) + ")");
        EXPECT_EQ(output.lines.size(), static_cast<std::size_t>(renamed + notReached + 1));
    }
}

// What is written for the same tree (one name to change, one left beside its
// twin, one path that names nothing), quiet or not. Quiet, a run that only
// renamed says nothing at all, so that a nightly job mails only on trouble.
struct QuietCase {
    const char *name;
    std::vector<std::u16string> options;
    bool withGone;  // the tree has a path that names nothing
    std::vector<std::string> starts;  // how each line begins, in order ("→": a rename's line)
    int status;
};

class CliQuiet : public ::testing::TestWithParam<QuietCase> {};

TEST_P(CliQuiet, TellsOnlyWhatItIsAskedTo)
{
    const QuietCase &c = GetParam();
    test::TempDir dir;
#ifndef _WIN32
    test::TempDir state;
    ::setenv("XDG_STATE_HOME", test::ToUtf8(state.Path()).c_str(), 1);
#endif
    std::vector<std::u16string> arguments = c.options;
    arguments.push_back(dir.MakeFile(kDecomposed + u"1", "one"));
    arguments.push_back(dir.MakeFile(kDecomposed, "mine"));
    dir.MakeFile(kComposed, "twin");
    if (c.withGone)
        arguments.push_back(dir / u"gone");
    RecordingOutput output;
    std::atomic<bool> interrupted{false};
    const test::SpellingCatalogue texts;
    EXPECT_EQ(RunCommandLine(arguments, output, texts, interrupted, u"test"), c.status);
    ASSERT_EQ(output.lines.size(), c.starts.size()) << ::testing::PrintToString(output.lines);
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
        if (c.starts[i] == "\u2192")
            EXPECT_EQ(output.lines[i], test::ToUtf8(dir / (kDecomposed + u"1") + u" \u2192 " + dir / (kComposed + u"1")));
        else
            EXPECT_EQ(output.lines[i].rfind(c.starts[i], 0), 0U) << output.lines[i];
    }
    EXPECT_TRUE(output.errors.empty()) << ::testing::PrintToString(output.errors);
    // Whatever is said, the same is done.
    EXPECT_EQ(test::ReadFile(dir / (kComposed + u"1")), "one");
    EXPECT_EQ(test::ReadFile(dir / kComposed), "twin");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliQuiet,
    ::testing::Values(
        // A path that names nothing is refused while the list is made, before the run.
        QuietCase{"Plain", {}, true, {"ERROR:FileNotFound", "\u2192", "WARNING:FollowedBy(TwinFileExists", "RunSummary(", "CliSkipped("}, 1},
        QuietCase{"PlainClean", {}, false, {"\u2192", "WARNING:FollowedBy(TwinFileExists", "RunSummary(", "CliSkipped("}, 0},
        QuietCase{"Quiet", {u"-q"}, true, {"ERROR:FileNotFound", "RunSummary(", "CliSkipped("}, 1},
        QuietCase{"QuietClean", {u"--quiet"}, false, {}, 0},
        QuietCase{"TwiceQuiet", {u"-qq"}, true, {"ERROR:FileNotFound"}, 1},
        QuietCase{"TwiceQuietSpelledOut", {u"--quiet", u"--quiet"}, true, {"ERROR:FileNotFound"}, 1}),
    [](const ::testing::TestParamInfo<QuietCase> &param) { return std::string(param.param.name); });

} // namespace
} // namespace velmora::cli
