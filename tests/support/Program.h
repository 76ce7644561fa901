#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

// What a program run by a test said and how it ended.
struct ProgramRun {
    int status = -1;     // the exit status; -1 when it did not exit normally
    std::string out;     // standard output, as the bytes it wrote
    std::string err;     // standard error
};

// Runs `program` with `arguments` (paths as the program's host spells them:
// the bytes on Linux, UTF-16 on Windows) and waits for it, with nothing on
// its standard input; in `folder` when given, else in this one's.
ProgramRun RunProgram(const std::u16string &program, const std::vector<std::u16string> &arguments,
                      const std::u16string &folder = {});

// Variables of the environment the programs a test starts inherit (UTF-8), set (or,
// with nullptr, removed) for the object's life, then put back.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char *, const char *>> variables);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A program the build made, by its path as the host running the tests
// spells it: under wine the Unix root is drive Z.
std::u16string BuiltProgram(const std::string &path);

// The lines of an output, without their ends.
std::vector<std::string> Lines(const std::string &text);

} // namespace velmora::test
