// Every system call a move makes, failed on purpose: the entry stays pending,
// the message is the system's, and nothing on disk changes.

#include "model/Model.h"
#include "platform/Exceptions.h"
#include "platform/SystemCalls.h"
#include "platform/SystemErrorText.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velmora {
namespace {

using platform::SystemCalls;
using test::Names;
using test::ReadFile;
using test::TempDir;

const std::u16string kDecomposed = u"\u304B\u3099";
const std::u16string kComposed = u"\u304C";

enum class Call { Rename, RenameThenLink, RenameThenUnlink, Stat, Lstat, Getcwd };

struct FaultCase {
    const char *name;
    Call call;
    int error;
    bool folder = false;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

// The real calls, with the chosen one failing with the chosen error number.
SystemCalls Failing(const FaultCase &c)
{
    SystemCalls calls = platform::RealSystemCalls();
    const int error = c.error;
    const auto fail = [error](auto...) { return errno = error, -1; };
    switch (c.call) {
    case Call::Rename:
        calls.renameNoReplaceAt = fail;
        break;
    case Call::RenameThenLink:
        calls.renameNoReplaceAt = [](auto...) { return errno = EINVAL, -1; };
        calls.link = fail;
        break;
    case Call::RenameThenUnlink:
        calls.renameNoReplaceAt = [](auto...) { return errno = EINVAL, -1; };
        calls.unlink = [error, real = calls.unlink, first = true](const char *path) mutable {
            // The first unlink removes the old name; the one after it may
            // take back the new name.
            if (std::exchange(first, false))
                return errno = error, -1;
            return real(path);
        };
        break;
    case Call::Stat:
        calls.stat = fail;
        break;
    case Call::Lstat:
        calls.lstat = fail;
        break;
    case Call::Getcwd:
        calls.getcwd = [error](char *, std::size_t) { return errno = error, static_cast<char *>(nullptr); };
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

    // A relative path, so that the expansion to a full path asks for the
    // current folder; the fault is in place only around the rename.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(test::Fs(dir.Path()));
    auto entry = TRenameFile::Create(kDecomposed);
    std::u16string message;
    {
        platform::ScopedSystemCalls fault(Failing(c));
        try {
            entry->Rename();
        } catch (const platform::Exception &e) {
            message = e.Message();
        }
    }
    std::filesystem::current_path(previous);

    EXPECT_EQ(message, platform::SystemErrorText(c.error)) << test::Escaped(message);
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
        FaultCase{"FolderRenameFlagUnknown", Call::Rename, EINVAL, true},
        FaultCase{"FlagUnknownLinkEPERM", Call::RenameThenLink, EPERM},
        FaultCase{"FlagUnknownLinkEXDEV", Call::RenameThenLink, EXDEV},
        FaultCase{"FlagUnknownUnlinkEACCES", Call::RenameThenUnlink, EACCES},
        FaultCase{"StatEACCES", Call::Stat, EACCES},
        FaultCase{"StatELOOP", Call::Stat, ELOOP},
        FaultCase{"FolderStatEIO", Call::Stat, EIO, true},
        FaultCase{"LstatEACCES", Call::Lstat, EACCES},
        FaultCase{"GetcwdEACCES", Call::Getcwd, EACCES},
        FaultCase{"FolderGetcwdENOENT", Call::Getcwd, ENOENT, true}),
    test::CaseName);

TEST(FaultInjection, FailedCurrentFolderIsNotSupported)
{
    TempDir dir;
    dir.MakeFile(kDecomposed);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(test::Fs(dir.Path()));
    auto entry = TRenameFile::Create(kDecomposed);
    SystemCalls calls = platform::RealSystemCalls();
    calls.getcwd = [](char *, std::size_t) { return errno = EACCES, static_cast<char *>(nullptr); };
    platform::ScopedSystemCalls fault(calls);
    EXPECT_THROW(entry->Rename(), platform::ENotSupportedException);
    std::filesystem::current_path(previous);
}

} // namespace
} // namespace velmora
