// The freedesktop trash on real files: where a file goes, the note beside
// it, what a move refuses, and what an undo or a finish of a trash run cut
// off does with both.

#include "model/Journal.h"
#include "model/JournalRecovery.h"
#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/Trash.h"
#include "support/Entries.h"
#include "support/Messages.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora {
namespace {

using test::kDecomposed;
using test::ReadFile;
using test::TempDir;

bool Exists(const std::u16string &path)
{
    struct stat info {};
    return ::lstat(platform::ToFileSystemPath(path).c_str(), &info) == 0;
}

// "Path=" as the note writes it: every byte but the plain ones escaped.
std::string Escaped(const std::string &bytes)
{
    std::string text;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            text += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            text += hex;
        }
    }
    return text;
}

class TrashTest : public ::testing::Test {
protected:
    TempDir dir;
    TempDir data;  // the user's data folder, on the same volume as `dir`
    TempDir state;
    const std::string dataText = test::ToUtf8(data.Path());
    const std::string stateText = test::ToUtf8(state.Path());
    const test::ScopedEnvironment ownFolders{{"XDG_DATA_HOME", dataText.c_str()}, {"XDG_STATE_HOME", stateText.c_str()}};
    const std::u16string trash = data / u"Trash";

    platform::ListedIdentity Listed(const std::u16string &path) { return *platform::IdentityOf(path); }
};

TEST_F(TrashTest, AFileGoesToTheHomeTrashWithANoteOfWhereItCameFrom)
{
    const std::u16string file = dir.MakeFile(kDecomposed + u" a%b.txt", "bytes");
    const platform::ListedIdentity listed = Listed(file);
    const std::optional<platform::TrashSlot> slot = platform::ChooseTrashSlot(file, {});
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->file, trash + u"/files/" + kDecomposed + u" a%b.txt");
    EXPECT_EQ(slot->info, trash + u"/info/" + kDecomposed + u" a%b.txt.trashinfo");
    EXPECT_EQ(platform::MoveToTrash(file, *slot, listed), slot->file);
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(ReadFile(slot->file), "bytes");
    const std::string note = ReadFile(slot->info);
    EXPECT_TRUE(note.starts_with("[Trash Info]\nPath=" + Escaped(platform::ToFileSystemPath(file)) + "\nDeletionDate="))
        << note;
    // The trash's folders are the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat(platform::ToFileSystemPath(trash + u"/files").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);

    // A second file of that name takes another slot, as does one chosen
    // for another file of the same run.
    const std::u16string again = dir.MakeFile(kDecomposed + u" a%b.txt", "again");
    const std::optional<platform::TrashSlot> next = platform::ChooseTrashSlot(again, {});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->file, slot->file + u".2");
    EXPECT_EQ(platform::ChooseTrashSlot(again, {next->file})->file, slot->file + u".3");
}

// A new account has no data folder yet: its files still go to the home
// trash, made for them, never to a trash at the top of the volume (for most
// users a folder they cannot make at the root of the disk).
TEST_F(TrashTest, AFileGoesToTheHomeTrashAlsoBeforeTheDataFolderIsMade)
{
    const std::string unmade = dataText + "/new account/.local/share";
    const test::ScopedEnvironment freshAccount{{"XDG_DATA_HOME", unmade.c_str()}};
    const std::u16string file = dir.MakeFile(kDecomposed + u".txt", "bytes");
    const std::optional<platform::TrashSlot> slot = platform::ChooseTrashSlot(file, {});
    ASSERT_TRUE(slot);
    const std::u16string homeTrash = platform::FromFileSystemPath(unmade) + u"/Trash";
    EXPECT_EQ(slot->file, homeTrash + u"/files/" + kDecomposed + u".txt");
    EXPECT_EQ(platform::MoveToTrash(file, *slot, Listed(file)), slot->file);
    EXPECT_EQ(ReadFile(slot->file), "bytes");
    EXPECT_FALSE(Exists(file));
}

TEST_F(TrashTest, AMoveThatCannotBeMadeLeavesTheFileAndNoNote)
{
    // Another object under the listed name: not what the user chose.
    const std::u16string file = dir.MakeFile(u"listed", "first");
    const platform::ListedIdentity listed = Listed(file);
    // Made while the first still is, so that it cannot take its numbers.
    std::filesystem::rename(std::filesystem::path(platform::ToFileSystemPath(dir.MakeFile(u"other", "second"))),
                            std::filesystem::path(platform::ToFileSystemPath(file)));
    const std::optional<platform::TrashSlot> slot = platform::ChooseTrashSlot(file, {});
    ASSERT_TRUE(slot);
    EXPECT_THROW(platform::MoveToTrash(file, *slot, listed), platform::Exception);
    EXPECT_EQ(ReadFile(file), "second");
    EXPECT_FALSE(Exists(slot->info));
    EXPECT_FALSE(Exists(slot->file));

    // Something in the slot meanwhile is never replaced.
    const platform::ListedIdentity now = Listed(file);
    std::ofstream(platform::ToFileSystemPath(slot->file)) << "stranger";
    EXPECT_THROW(platform::MoveToTrash(file, *slot, now), platform::Exception);
    EXPECT_EQ(ReadFile(file), "second");
    EXPECT_EQ(ReadFile(slot->file), "stranger");
    EXPECT_FALSE(Exists(slot->info));
}

TEST_F(TrashTest, ReleasingASlotRemovesOnlyItsOwnNote)
{
    const std::u16string file = dir.MakeFile(u"mine", "x");
    const std::optional<platform::TrashSlot> slot = platform::ChooseTrashSlot(file, {});
    ASSERT_TRUE(slot);
    platform::MoveToTrash(file, *slot, Listed(file));
    // While the file lies in the slot, its note stays.
    platform::ReleaseTrashSlot(*slot, file);
    EXPECT_TRUE(Exists(slot->info));
    platform::MoveEntry(slot->file, file);
    // A note that names another path is not ours.
    platform::ReleaseTrashSlot(*slot, dir / u"another");
    EXPECT_TRUE(Exists(slot->info));
    platform::ReleaseTrashSlot(*slot, file);
    EXPECT_FALSE(Exists(slot->info));
    EXPECT_EQ(ReadFile(file), "x");
}

// A file on another volume goes to that volume's own trash at its top,
// never across volumes.
TEST_F(TrashTest, AFileOnAnotherVolumeGoesToThatVolumesTrash)
{
    struct stat shm {};
    struct stat tmp {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(platform::ToFileSystemPath(dir.Path()).c_str(), &tmp) != 0
        || shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/shm on a volume of its own here";
    struct stat shared {};
    if (::lstat("/dev/shm/.Trash", &shared) == 0)
        GTEST_SKIP() << "/dev/shm has a shared .Trash folder here";
    const std::u16string volumeTrash = u"/dev/shm/.Trash-" + platform::FromFileSystemPath(std::to_string(::getuid()));
    const bool madeByUs = !Exists(volumeTrash);
    char there[] = "/dev/shm/velmora-trash-XXXXXX";
    ASSERT_NE(::mkdtemp(there), nullptr);
    const std::u16string file = platform::FromFileSystemPath(std::string(there) + "/twin.txt");
    std::ofstream(std::string(there) + "/twin.txt") << "x";
    const std::optional<platform::TrashSlot> slot = platform::ChooseTrashSlot(file, {});
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->file.starts_with(volumeTrash + u"/files/twin.txt")) << test::ToUtf8(slot->file);
    platform::MoveToTrash(file, *slot, Listed(file));
    EXPECT_EQ(ReadFile(slot->file), "x");
    std::filesystem::remove(std::filesystem::path(platform::ToFileSystemPath(slot->file)));
    std::filesystem::remove(std::filesystem::path(platform::ToFileSystemPath(slot->info)));
    std::filesystem::remove_all(there);
    if (madeByUs)
        std::filesystem::remove_all(std::filesystem::path(platform::ToFileSystemPath(volumeTrash)));
}

// A trash run cut off after its plan and one note: the undo takes back the
// file that went and removes the note of the one that never did; a finish
// takes that one to the trash.
TEST_F(TrashTest, ATrashRunCutOffIsUndoneOrFinishedWithItsNotes)
{
    const std::u16string went = dir.MakeFile(u"went", "1");
    const std::u16string stayed = dir.MakeFile(u"stayed", "2");
    const platform::ListedIdentity wentListed = Listed(went);
    const platform::ListedIdentity stayedListed = Listed(stayed);
    const platform::TrashSlot wentSlot = *platform::ChooseTrashSlot(went, {});
    const platform::TrashSlot stayedSlot = *platform::ChooseTrashSlot(stayed, {wentSlot.file});
    const auto cutOff = [&] {
        std::unique_ptr<RunJournal> journal = RunJournal::Begin(state.Path(), 2);
        std::string plan;
        journal->AppendIntent(plan, 0, went, wentSlot.file, wentListed);
        journal->AppendTrashNote(plan, 0, wentSlot.info);
        journal->AppendIntent(plan, 1, stayed, stayedSlot.file, stayedListed);
        journal->AppendTrashNote(plan, 1, stayedSlot.info);
        EXPECT_TRUE(journal->AppendPlan(plan));
        EXPECT_TRUE(journal->CommitPlan(2));
        platform::MoveToTrash(went, wentSlot, wentListed);
        journal->Done(0);
        journal->WriteOut();
        // Killed while the second move had written its note only.
        std::ofstream(platform::ToFileSystemPath(stayedSlot.info))
            << "[Trash Info]\nPath=" << Escaped(platform::ToFileSystemPath(stayed)) << "\nDeletionDate=x\n";
        return journal->Path();
    };
    {
        const std::u16string path = cutOff();
        const JournalRecord record = ReadJournal(path);
        ASSERT_EQ(record.entries.size(), 2U);
        EXPECT_EQ(record.entries[0].trashInfo, wentSlot.info);
        std::atomic<bool> stop{false};
        for (const RecoveryOutcome &outcome : UndoRun(record, stop))
            EXPECT_FALSE(outcome.failed) << test::ToUtf8(outcome.from);
        EXPECT_EQ(ReadFile(went), "1");
        EXPECT_EQ(ReadFile(stayed), "2");
        for (const std::u16string &gone : {wentSlot.file, wentSlot.info, stayedSlot.file, stayedSlot.info})
            EXPECT_FALSE(Exists(gone)) << test::ToUtf8(gone);
        EXPECT_TRUE(ReadJournal(path).resolved);
    }
    {
        const std::u16string path = cutOff();
        std::atomic<bool> stop{false};
        for (const RecoveryOutcome &outcome : FinishRun(ReadJournal(path), stop))
            EXPECT_FALSE(outcome.failed) << test::ToUtf8(outcome.from);
        EXPECT_FALSE(Exists(went));
        EXPECT_FALSE(Exists(stayed));
        EXPECT_EQ(ReadFile(wentSlot.file), "1");
        EXPECT_EQ(ReadFile(stayedSlot.file), "2");
        EXPECT_TRUE(ReadFile(stayedSlot.info).find("\nPath=" + Escaped(platform::ToFileSystemPath(stayed)) + "\n")
                    != std::string::npos);
        // And the finished run is undone like any other.
        std::atomic<bool> again{false};
        UndoRun(ReadJournal(path), again);
        EXPECT_EQ(ReadFile(went), "1");
        EXPECT_EQ(ReadFile(stayed), "2");
        EXPECT_FALSE(Exists(stayedSlot.info));
    }
}

} // namespace
} // namespace velmora
