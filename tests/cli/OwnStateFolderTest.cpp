// Each test's journals are its own: what one test leaves in its journal
// folder (a run cut off by a kill, say) is never seen by the next one, and
// the folder is never the user's.

#include "platform/JournalFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velmora {
namespace {

class OwnStateFolder : public ::testing::TestWithParam<int> {};

// Run together (as on Windows, where a program's tests share a process),
// whichever of the two comes second would find the other's journal.
TEST_P(OwnStateFolder, NoTestSeesAnotherTestsJournals)
{
    const std::optional<std::u16string> folder = platform::JournalFolder();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(platform::FilesIn(*folder, u".vjournal").empty());
    std::ofstream(test::Fs(*folder) / ("left-" + std::to_string(GetParam()) + ".vjournal")) << "cut off";
    EXPECT_EQ(platform::FilesIn(*folder, u".vjournal").size(), 1U);
    // Under the system's temporary folder, never under the user's home.
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    EXPECT_EQ(test::Fs(*folder).generic_u16string().rfind(temporary.generic_u16string(), 0), 0U)
        << test::Fs(*folder) << " " << temporary;
}

INSTANTIATE_TEST_SUITE_P(Twice, OwnStateFolder, ::testing::Values(1, 2));

} // namespace
} // namespace velmora
