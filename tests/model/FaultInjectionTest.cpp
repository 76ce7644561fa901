// Every system call a move makes, failed on purpose: the entry stays pending,
// the message is the system's (with the step named where a move goes by
// steps), and nothing on disk changes.

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/posix/SystemCalls.h"
#include "platform/SystemErrorText.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace velmora {
namespace {

using platform::SystemCalls;
using test::Names;
using test::ReadFile;
using test::TempDir;

using test::kComposed;
using test::kDecomposed;

enum class Call {
    Rename,                 // the move itself
    OpenFolder,             // the folder that holds the names
    Stat,                   // what stands at a name
    FlagUnknownPlaceholder, // no RENAME_NOREPLACE: claiming a name of our own
    FlagUnknownSetAside,    // ...moving the file to that name
    FlagUnknownLink,        // ...linking it to the new name
    FlagUnknownClaim,       // ...claiming the folder's new name
    FlagUnknownFolderMove,  // ...moving the folder onto that claim
};

struct FaultCase {
    const char *name;
    Call call;
    int error;
    bool folder = false;
    platform::MessageId step = platform::MessageId::Verbatim;  // the step the message names, if any
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

int Fail(int error)
{
    errno = error;
    return -1;
}

// The real calls, with the chosen one failing with the chosen error number.
SystemCalls Failing(const FaultCase &c)
{
    SystemCalls calls = platform::RealSystemCalls();
    const int error = c.error;
    const auto flagUnknown = test::WithoutNoReplace().renameat2;
    switch (c.call) {
    case Call::Rename:
        calls.renameat2 = [error](auto...) { return Fail(error); };
        break;
    case Call::OpenFolder:
        calls.open = [error](auto...) { return Fail(error); };
        break;
    case Call::Stat:
        calls.fstatat = [error](auto...) { return Fail(error); };
        break;
    case Call::FlagUnknownPlaceholder:
        calls.renameat2 = flagUnknown;
        calls.openat = [error](auto...) { return Fail(error); };
        break;
    case Call::FlagUnknownSetAside:
    case Call::FlagUnknownFolderMove:
        calls.renameat2 = [error](int, const char *, int, const char *, unsigned flags) {
            return Fail(flags == RENAME_NOREPLACE ? EINVAL : error);
        };
        break;
    case Call::FlagUnknownLink:
        calls.renameat2 = flagUnknown;
        calls.linkat = [error, real = calls.linkat](int a, const char *b, int d, const char *e) {
            // Only the link to the new name fails: the file goes back under
            // its old name by the next one.
            if (test::IsLinkToNewName(e))
                return Fail(error);
            return real(a, b, d, e);
        };
        break;
    case Call::FlagUnknownClaim:
        calls.renameat2 = flagUnknown;
        calls.mkdirat = [error](auto...) { return Fail(error); };
        break;
    }
    return calls;
}

class FaultInjection : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultInjection, EntryStaysPendingWithTheSystemTextAndNothingChanges)
{
    const FaultCase &c = GetParam();
    TempDir dir;
    const std::u16string source = c.folder ? dir.MakeDir(kDecomposed) : dir.MakeFile(kDecomposed, "content");
    dir.MakeFile(u"bystander", "bystander");

    // The fault is in place only around the rename.
    auto entry = TRenameFile::Create(source);
    platform::Message message;
    {
        platform::ScopedSystemCalls fault(Failing(c));
        try {
            entry->Rename();
        } catch (const platform::Exception &e) {
            message = e.Text();
        }
    }

    if (c.step == platform::MessageId::Verbatim) {
        EXPECT_EQ(message, platform::SystemErrorText(c.error));
    } else {
        // The system's text and the step, and nothing of ours said to be left behind.
        ASSERT_EQ(message.id, platform::MessageId::FailedAtStep) << test::Escaped(test::Spelled(message));
        EXPECT_EQ(message.args.at(0), platform::SystemErrorText(c.error));
        EXPECT_EQ(message.args.at(1).id, c.step) << test::Escaped(test::Spelled(message));
    }
    EXPECT_TRUE(entry->IsDifferent());
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::u16string>{u"bystander", kDecomposed}));
    if (!c.folder) {
        EXPECT_EQ(ReadFile(source), "content");
    }
    EXPECT_EQ(ReadFile(dir / u"bystander"), "bystander");
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FaultInjection,
    ::testing::Values(
        FaultCase{"RenameEACCES", Call::Rename, EACCES},
        FaultCase{"RenameEBUSY", Call::Rename, EBUSY},
        FaultCase{"RenameENOENT", Call::Rename, ENOENT},
        FaultCase{"RenameEEXIST", Call::Rename, EEXIST},
        FaultCase{"RenameEXDEV", Call::Rename, EXDEV},
        FaultCase{"RenameENAMETOOLONG", Call::Rename, ENAMETOOLONG},
        FaultCase{"RenameEROFS", Call::Rename, EROFS},
        FaultCase{"FolderRenameEBUSY", Call::Rename, EBUSY, true},
        FaultCase{"FolderRenameEACCES", Call::Rename, EACCES, true},
        FaultCase{"OpenFolderEACCES", Call::OpenFolder, EACCES},
        FaultCase{"FolderOpenFolderELOOP", Call::OpenFolder, ELOOP, true},
        FaultCase{"StatEACCES", Call::Stat, EACCES},
        FaultCase{"StatELOOP", Call::Stat, ELOOP},
        FaultCase{"FolderStatEIO", Call::Stat, EIO, true},
        FaultCase{"FlagUnknownPlaceholderEACCES", Call::FlagUnknownPlaceholder, EACCES, false,
                  platform::MessageId::StepPlaceholder},
        FaultCase{"FlagUnknownSetAsideEBUSY", Call::FlagUnknownSetAside, EBUSY, false,
                  platform::MessageId::StepSetAside},
        FaultCase{"FlagUnknownLinkEPERM", Call::FlagUnknownLink, EPERM, false, platform::MessageId::StepLinkNewName},
        FaultCase{"FlagUnknownLinkEXDEV", Call::FlagUnknownLink, EXDEV, false, platform::MessageId::StepLinkNewName},
        FaultCase{"FolderFlagUnknownClaimEACCES", Call::FlagUnknownClaim, EACCES, true,
                  platform::MessageId::StepClaimFolder},
        FaultCase{"FolderFlagUnknownMoveEBUSY", Call::FlagUnknownFolderMove, EBUSY, true}),
    test::CaseName);

} // namespace
} // namespace velmora
