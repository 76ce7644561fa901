// Linked into every GoogleTest program: each test keeps the journals of the
// runs it makes (its own, and those of the programs it starts) in a state
// folder of its own, empty at its start and removed at its end; never in the
// user's, and never in one another test left a cut-off run in. On Windows a
// program's tests share one process, so a variable set once for the program
// would not be enough.

#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora::test {
namespace {

#ifdef _WIN32
constexpr const char *kStateVariable = "LOCALAPPDATA";
#else
constexpr const char *kStateVariable = "XDG_STATE_HOME";
#endif

class OwnStateFolder final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        folder_ = std::make_unique<TempDir>();
        const std::string path = ToUtf8(folder_->Path());
        environment_ = std::make_unique<ScopedEnvironment>(
            std::initializer_list<std::pair<const char *, const char *>>{{kStateVariable, path.c_str()}});
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        environment_.reset();
        folder_.reset();
    }

    std::unique_ptr<TempDir> folder_;
    std::unique_ptr<ScopedEnvironment> environment_;
};

// Before main: the listeners are read when the tests run.
[[maybe_unused]] const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnStateFolder);
    return true;
}();

} // namespace
} // namespace velmora::test
