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

// Records what the program says; the first entry told presses Ctrl+C.
class InterruptingOutput final : public CliOutput {
public:
    explicit InterruptingOutput(std::atomic<bool> &interrupted) : interrupted_(interrupted) {}
    void Line(const std::string &text) override
    {
        lines.push_back(text);
        interrupted_.store(true);
    }
    void ErrorLine(const std::string &text) override { errors.push_back(text); }
    bool ShowsProgress() const override { return false; }
    void Progress(const std::string &) override {}
    void EndProgress() override {}

    std::vector<std::string> lines;
    std::vector<std::string> errors;

private:
    std::atomic<bool> &interrupted_;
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
    InterruptingOutput output(interrupted);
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
    EXPECT_NE(output.errors[0].find("RunStopped(" + count(renamed) + ", 0, 0, " + count(notReached) + ")"),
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

} // namespace
} // namespace velmora::cli
