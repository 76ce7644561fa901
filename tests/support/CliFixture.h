#pragma once

// What the tests of velmora-cli share: the program the build made, the
// host's path separator and state variable, and a fixture with a folder to
// work in and a state folder of the test's own, in which every program it
// starts keeps its journals.

#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef VELMORA_CLI
#error "a test of velmora-cli is built with VELMORA_CLI, the program's path"
#endif

namespace velmora::test {

#ifdef _WIN32
inline const std::u16string kSep = u"\\";
inline constexpr const char *kStateVariable = "LOCALAPPDATA";
#else
inline const std::u16string kSep = u"/";
inline constexpr const char *kStateVariable = "XDG_STATE_HOME";
#endif

// velmora-cli as the build made it, by its path as the host running the
// tests spells it.
inline std::u16string VelmoraCli()
{
    return BuiltProgram(VELMORA_CLI);
}

// A folder to work in (`dir`), and a state folder (`state`) the programs
// the test starts keep their journals in: set before each test, put back
// after it.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override { UseState(ToUtf8(state.Path())); }
    void TearDown() override { environment.reset(); }

    // The programs started from now on keep their journals in `folder`.
    void UseState(const std::string &folder)
    {
        stateText = folder;
        environment.reset();
        environment.emplace(std::initializer_list<std::pair<const char *, const char *>>{
            {kStateVariable, stateText.c_str()}});
    }

    // velmora-cli run with `arguments`, in `folder` when given.
    ProgramRun Run(const std::vector<std::u16string> &arguments, const std::u16string &folder = {}) const
    {
        return RunProgram(VelmoraCli(), arguments, folder);
    }

    TempDir state;
    TempDir dir;
    std::string stateText;
    std::optional<ScopedEnvironment> environment;
};

} // namespace velmora::test
