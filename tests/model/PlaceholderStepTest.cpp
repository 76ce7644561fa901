// On a real FUSE mount, where files move by steps through names of our own:
// each step made to fail in turn. Whatever happens, the outcome told is what
// is on disk, the message names the step that failed, and every name of ours
// still there is named to the user.

#include "model/Model.h"
#include "model/RenameFileList.h"
#include "model/RenameRun.h"
#include "platform/Exceptions.h"
#include "platform/FileSystemEncoding.h"
#include "platform/posix/SystemCalls.h"
#include "platform/SystemErrorText.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/FuseMount.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <future>
#include <map>

namespace velmora {
namespace {

using platform::SystemCalls;
using test::kComposed;
using test::kDecomposed;
using test::Names;
using test::ReadFile;
using test::TempDir;
using platform::MessageId;
using platform::Said;

enum class Kind { Link, Unlink, Create, Rename };

struct StepCase {
    const char *name;
    // Which calls fail with EIO: the n-th call (from 1) of each kind listed.
    std::vector<std::pair<Kind, int>> failing;
    bool noLinks = false;           // the file system makes no hard links (exFAT)
    bool renamed = false;           // what must be on disk afterwards
    MessageId step = MessageId::Verbatim;  // the step the message or the note names, if any
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

// The real calls, counted by kind; the chosen ones fail with EIO.
SystemCalls Failing(const StepCase &c, std::map<Kind, int> &counts)
{
    SystemCalls calls = test::WithoutNoReplace();
    const auto fails = [&c, &counts](Kind kind) {
        const int n = ++counts[kind];
        for (const auto &[k, nth] : c.failing) {
            if (k == kind && nth == n)
                return true;
        }
        return false;
    };
    calls.linkat = [=, real = calls.linkat](int a, const char *from, int b, const char *to) {
        if (c.noLinks) {
            errno = EPERM;
            return -1;
        }
        if (fails(Kind::Link)) {
            errno = EIO;
            return -1;
        }
        return real(a, from, b, to);
    };
    calls.unlinkat = [=, real = calls.unlinkat](int folder, const char *name, int flags) {
        if (fails(Kind::Unlink)) {
            errno = EIO;
            return -1;
        }
        return real(folder, name, flags);
    };
    calls.openat = [=, real = calls.openat](int folder, const char *name, int flags, mode_t mode) {
        if ((flags & O_CREAT) != 0 && fails(Kind::Create)) {
            errno = EIO;
            return -1;
        }
        return real(folder, name, flags, mode);
    };
    calls.renameat2 = [=, real = calls.renameat2](int a, const char *from, int b, const char *to, unsigned flags) {
        if (flags == 0 && fails(Kind::Rename)) {
            errno = EIO;
            return -1;
        }
        return real(a, from, b, to, flags);
    };
    return calls;
}

class PlaceholderSteps : public ::testing::TestWithParam<StepCase> {
protected:
    void SetUp() override
    {
        dir.MakeDir(u"backing");
        dir.MakeDir(u"mnt");
        mount = std::make_unique<test::FuseMount>(dir / u"backing", dir / u"mnt");
        if (!mount->Mounted())
            GTEST_SKIP() << "no FUSE mount here: " << mount->Why();
    }
    void TearDown() override { mount.reset(); }

    std::u16string mnt(const std::u16string &relative) const { return dir / (u"mnt/" + relative); }

    TempDir dir;
    std::unique_ptr<test::FuseMount> mount;
};

TEST_P(PlaceholderSteps, WhatIsToldIsWhatIsOnDisk)
{
    const StepCase &c = GetParam();
    dir.MakeFile(u"mnt/" + kDecomposed, "content");
    dir.MakeFile(u"mnt/bystander", "bystander");
    auto entry = TRenameFile::Create(mnt(kDecomposed));

    std::map<Kind, int> counts;
    platform::Message message;
    platform::Message note;
    bool failed = false;
    {
        platform::ScopedSystemCalls seam(Failing(c, counts));
        try {
            note = entry->Rename().note;
        } catch (const platform::Exception &e) {
            message = e.Text();
            failed = true;
        }
    }
    const std::u16string told = test::Spelled(failed ? message : note);
    SCOPED_TRACE(test::Escaped(told));

    // The outcome told is the one on disk, and the entry's mark follows it.
    EXPECT_EQ(failed, !c.renamed);
    EXPECT_EQ(entry->IsDifferent(), !c.renamed);
    EXPECT_EQ(ReadFile(mnt(u"bystander")), "bystander");
    if (c.renamed) {
        EXPECT_EQ(ReadFile(mnt(kComposed)), "content");
        EXPECT_FALSE(test::Exists(mnt(kDecomposed)));
    } else {
        EXPECT_NE(told.find(test::Spelled(platform::SystemErrorText(EIO))), std::u16string::npos);
    }
    if (c.step != MessageId::Verbatim) {
        EXPECT_NE(told.find(test::NameOf(c.step)), std::u16string::npos);
    }

    // The content is somewhere the user is told of: under its old name,
    // its new one, or a name of ours that the message gives.
    bool contentFound = false;
    for (const std::u16string &name : Names(dir / u"backing")) {
        if (name == u"bystander")
            continue;
        const bool holdsContent = ReadFile(mnt(name)) == "content";
        contentFound = contentFound || holdsContent;
        if (name == kDecomposed || (name == kComposed && holdsContent))
            continue;
        // Anything else is ours, and named, with the words that say it stays.
        const std::u16string shown = platform::ForDisplay(mnt(name));
        EXPECT_TRUE(told.find(u"LeftBehind(" + shown + u")") != std::u16string::npos
                    || told.find(u"KeptUnder(" + shown + u")") != std::u16string::npos)
            << "not named: " << test::Escaped(name);
    }
    EXPECT_TRUE(contentFound);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PlaceholderSteps,
    ::testing::Values(
        StepCase{"LinkAside", {{Kind::Link, 1}}, false, false, MessageId::StepLinkAside},
        // The hidden link cannot be removed: named, never "File exists".
        StepCase{"RemoveAsideLink", {{Kind::Unlink, 1}}, false, false, MessageId::StepRemoveAside},
        StepCase{"Placeholder", {{Kind::Create, 1}}, false, false, MessageId::StepPlaceholder},
        StepCase{"SetAside", {{Kind::Rename, 1}}, false, false, MessageId::StepSetAside},
        StepCase{"SetAsideAndItsCleanUp", {{Kind::Rename, 1}, {Kind::Unlink, 2}}, false, false,
                 MessageId::StepSetAside},
        StepCase{"LinkNewName", {{Kind::Link, 2}}, false, false, MessageId::StepLinkNewName},
        StepCase{"LinkNewNameAndBack", {{Kind::Link, 2}, {Kind::Link, 3}}, false, false,
                 MessageId::StepLinkNewName},
        // The file has its new name; only our own name stays behind.
        StepCase{"RemoveOwnNameAtTheEnd", {{Kind::Unlink, 2}}, false, true, MessageId::StepRemoveAside},
        StepCase{"NoLinksClaim", {{Kind::Create, 1}}, true, false, MessageId::StepClaimNewName},
        StepCase{"NoLinksMove", {{Kind::Rename, 1}}, true, false},
        StepCase{"NoLinksMoveAndItsCleanUp", {{Kind::Rename, 1}, {Kind::Unlink, 1}}, true, false},
        StepCase{"NoLinksNothingFails", {}, true, true},
        StepCase{"LinksNothingFails", {}, false, true}),
    test::CaseName);

// In a run, a rename that left a name of ours behind counts as renamed, and
// the log says what stayed on a line of its own.
TEST_F(PlaceholderSteps, ARunCountsItRenamedAndWarns)
{
    dir.MakeFile(u"mnt/" + kDecomposed, "content");
    TRenameFileList list;
    list.Add(TRenameFile::Create(mnt(kDecomposed)));
    std::map<Kind, int> counts;
    const StepCase fault{"RemoveOwnNameAtTheEnd", {{Kind::Unlink, 2}}};
    platform::ScopedSystemCalls seam(Failing(fault, counts));

    struct Direct final : MainThreadCaller {
        void Post(std::function<void()> procedure) override { procedure(); }
    } caller;
    std::vector<std::u16string> log;
    std::promise<RunSummary> completed;
    RenameRun run(list, caller,
                  {[](RunProgress &) {}, [&log](const LogLine &line) { log.push_back(Rendered(line, test::SpellingCatalogue())); },
                   [&completed](const RunSummary &summary) { completed.set_value(summary); }});
    run.Start();
    const RunSummary summary = completed.get_future().get();
    EXPECT_EQ(summary.renamed, 1);
    EXPECT_EQ(summary.failed, 0);
    ASSERT_EQ(log.size(), 1U);
    EXPECT_TRUE(log[0].starts_with(u"WARNING:")) << test::Escaped(log[0]);
    EXPECT_TRUE(log[0].ends_with(u": " + mnt(kDecomposed))) << test::Escaped(log[0]);
    EXPECT_EQ(ReadFile(mnt(kComposed)), "content");
}

} // namespace
} // namespace velmora
