#pragma once

#include "model/Model.h"

#include <cstdint>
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
    // -q: only failures and the summary; -qq: only failures.
    int quiet = 0;
    // -v: after a stop, every entry not reached is named too.
    bool verbose = false;
    // --explain: each "old → new" line spells out what the rename changes,
    // "[か+゙→が]", for a terminal or a log without colour.
    bool explain = false;
    // --files-from=FILE ("-": standard input): more paths, one a line, or
    // with -0/--null one after each NUL byte, as `find -print0` writes them.
    std::optional<std::u16string> filesFrom;
    bool nullSeparated = false;
    // --print0: standard output is the new path of each entry renamed, each
    // followed by a NUL byte; every other line goes to standard error.
    bool print0 = false;
    // --exclude=GLOB, as often as needed: names left out, folders not walked.
    std::vector<std::u16string> exclude;
    // Undo the most recent run recorded for this user, or finish one that
    // was cut off; neither takes a path.
    bool undo = false;
    bool finish = false;
    // --undo=ID, --finish=ID: the run of that id (--list-runs shows them).
    std::optional<std::uint64_t> runId;
    // --list-runs: the runs whose journals are kept, newest first.
    bool listRuns = false;
    // --watch: the trees are renamed as -r does, then kept right: every name
    // that appears in them decomposed is renamed once it has settled (the
    // file closed after writing, or --settle=SECONDS quiet, 2 by default).
    bool watch = false;
    double settleSeconds = 2.0;
    // A name taken by a twin: skipped and named, or both kept.
    TwinChoice onConflict = TwinChoice::Skip;
    // --encoding=NAME|auto, --fix-mojibake and --keep-cjk-compat.
    NameDecoding decoding;
    // --zip: the paths are zip archives, whose entries' names are repaired
    // in place; --drop-mac-metadata leaves the Finder's "__MACOSX/" and "._"
    // entries out of them.
    bool zip = false;
    bool dropMacMetadata = false;
    // --extract[=DIR] (with or without --zip): each archive extracted with
    // its entries' right names, into DIR (made when missing) or a new
    // folder beside it named after it.
    bool extract = false;
    std::u16string extractTo;
    std::vector<std::u16string> paths;  // exactly as given, then those of --files-from
};

// The command line is wrong: what was wrong, for the message; nothing is done.
struct UsageError {
    // RecoverWithPath: --undo or --finish with a path or a dry run, which
    // they have not (they act on the journal's own paths).
    enum class Kind { UnknownOption, NoPath, BadValue, RecoverWithPath };
    Kind kind;
    std::u16string argument;  // the option that is unknown, or has a wrong value
    std::u16string value = {};  // that value
};

// Reads the arguments after the program's name. "--" ends the options, so
// that a path may begin with "-"; short options may be joined ("-rn"); an
// option's value follows "=" or comes as the next argument.
// --help and --version need no path.
struct Parsed {
    std::optional<CliOptions> options;
    std::optional<UsageError> error;
};
Parsed ParseCommandLine(const std::vector<std::u16string> &arguments);

} // namespace velmora::cli
