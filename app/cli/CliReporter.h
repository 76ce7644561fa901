#pragma once

#include "CliOptions.h"
#include "CliOutput.h"
#include "app/common/LeftAlone.h"
#include "model/RunReport.h"
#include "platform/Message.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {
class TRenameFile;
}

namespace velmora::cli {

// A text for standard output or error, in UTF-8 (an unpaired surrogate
// shown as U+FFFD): paths reach it already made fit for display.
std::string Utf8(std::u16string_view text);

// A line, or a JSON object, for each entry, and the counts for the summary.
// Quiet, only failures are told; a stop's entries not reached are counted,
// and named one by one only in JSON or when asked to be verbose.
class Reporter {
public:
    Reporter(CliOutput &output, const platform::Catalogue &texts, const platform::Catalogue &english,
             const CliOptions &options);

    // `entry`, when given, says how its name was read.
    void Renamed(std::u16string_view path, std::u16string_view newPath, bool dryRun,
                 const platform::Message &note = {}, const TRenameFile *entry = nullptr);
    void Unchanged(std::u16string_view path);
    // `twin`: the path of the twin whose name the entry would take, when
    // that is why. A twin or an unread name left alone is skipped instead.
    void Failed(std::u16string_view path, const platform::Message &why, bool dryRun,
                const std::u16string *twin = nullptr);
    // An object an extraction made, removed by its undo.
    void Removed(std::u16string_view path);
    // A word about a path that is neither a rename nor a failure.
    void Noted(std::u16string_view path, const platform::Message &note);
    // An entry a stopped run did not reach: counted in the summary as such.
    void NotReached(std::u16string_view path);
    // The watch has renamed its roots and watches every folder below them:
    // from here on each name that arrives is taken. Told on standard error,
    // as a JSON object too, and to a service manager waiting for it; a
    // script or a test waits for this, never for a while.
    void Watching(const std::vector<std::u16string> &roots);
    // A root of the watch went away and is waited for: with JSON an object
    // of its own (status "waiting"), beside the line RunFailed tells, so
    // that a program showing each root's state can tell.
    void Waiting(std::u16string_view root, const platform::Message &why);
    // A failure of the run itself (its journal could not be written), not of
    // one entry: always told, quiet or not.
    void RunFailed(const LogLine &line);
    // Why the run does not begin at all: on standard error, quiet or not.
    void Refused(const platform::Message &why);

    std::string Text(const platform::Message &message) const;

    // The summary line, on standard output (standard error with JSON, which
    // keeps standard output for the objects). Quiet, only after trouble (a
    // failure, an entry not reached), so that a clean nightly run says
    // nothing; twice quiet, never.
    void Summary(const platform::Message &summary, bool troubled = true);

    int renamed = 0;
    int unchanged = 0;
    int failed = 0;
    int notReached = 0;
    int skippedTwins = 0;
    int skippedNotUtf8 = 0;

private:
    void Skipped(std::u16string_view path, const platform::Message &why, bool dryRun, LeftAlone reason,
                 const std::u16string *twin);
    // A line for the user: standard output, unless that holds only the
    // NUL-separated paths of --print0.
    void Say(const std::string &line);
    void Object(std::u16string_view path, const char *status, const std::u16string_view *newPath,
                const platform::Message *message, const std::u16string *twin = nullptr,
                const TRenameFile *entry = nullptr, const char *reason = nullptr);

    CliOutput &output_;
    const platform::Catalogue &texts_;
    const platform::Catalogue &english_;
    const CliOptions &options_;
    const bool colour_;
};

} // namespace velmora::cli
