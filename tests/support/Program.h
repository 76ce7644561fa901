#pragma once

#include <string>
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
// its standard input.
ProgramRun RunProgram(const std::u16string &program, const std::vector<std::u16string> &arguments);

// The lines of an output, without their ends.
std::vector<std::string> Lines(const std::string &text);

} // namespace velmora::test
