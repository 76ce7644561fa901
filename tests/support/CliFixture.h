#pragma once

// What the tests of velmora-cli share: the program the build made, the
// host's path separator and state variable, and a fixture with a folder to
// work in and a state folder of the test's own, in which every program it
// starts keeps its journals.

#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#endif

#include <filesystem>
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

#ifndef _WIN32
// velmora-cli started with `arguments`, its standard output a pipe of the
// test's, its errors dropped: its process id and the pipe's end to read
// ({-1, -1} when no pipe could be made).
inline std::pair<pid_t, int> StartPiped(const std::vector<std::string> &arguments)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {-1, -1};
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char *> argv{const_cast<char *>(VELMORA_CLI)};
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        ::dup2(ends[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(ends[0]);
        ::execv(VELMORA_CLI, argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    return {child, ends[0]};
}

// The first of `names` found in /usr/bin (another tool that reads or makes
// archives), or nothing when none is installed.
inline std::u16string Tool(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const std::string path = std::string("/usr/bin/") + name;
        if (std::filesystem::exists(path))
            return U16(path);
    }
    return {};
}
#endif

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
