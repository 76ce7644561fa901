#pragma once

#include <string>

namespace velmora::cli {

// Where the command line's words go, in UTF-8: each host writes them to its
// standard output and error in its own way.
class CliOutput {
public:
    virtual ~CliOutput() = default;
    virtual void Line(const std::string &text) = 0;       // standard output
    virtual void Bytes(const std::string &bytes) = 0;     // standard output, as they are
    virtual void ErrorLine(const std::string &text) = 0;  // standard error
    // A progress line on standard error, rewritten in place: only where
    // standard error is a terminal, never into a file or a pipe.
    virtual bool ShowsProgress() const = 0;
    virtual void Progress(const std::string &text) = 0;
    virtual void EndProgress() = 0;
    // Standard output is a terminal that shows colour: there the characters
    // a rename changes are marked, as the window marks them.
    virtual bool ShowsColour() const { return false; }
    // Standard output is a terminal: a person reads it, and a table gets
    // its header (a script reading a pipe gets the rows alone).
    virtual bool IsTerminal() const { return false; }
    // From now on each line reaches its reader as it is said, not when a
    // buffer fills: a watch runs for days, and a journal or a pipe behind
    // it must see each rename at once. Where nothing is buffered, nothing
    // changes.
    virtual void FlushEachLine() {}
};

} // namespace velmora::cli
