#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

// What the command line asks for.
struct CliOptions {
    bool recursive = false;
    bool dryRun = false;
    bool json = false;
    bool help = false;
    bool version = false;
    std::vector<std::u16string> paths;  // exactly as given
};

// The command line is wrong: what was wrong, for the message; nothing is done.
struct UsageError {
    enum class Kind { UnknownOption, NoPath };
    Kind kind;
    std::u16string argument;  // the option that is unknown
};

// Reads the arguments after the program's name. "--" ends the options, so
// that a path may begin with "-"; short options may be joined ("-rn").
// --help and --version need no path.
struct Parsed {
    std::optional<CliOptions> options;
    std::optional<UsageError> error;
};
Parsed ParseCommandLine(const std::vector<std::u16string> &arguments);

} // namespace velmora::cli
