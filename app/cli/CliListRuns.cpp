#include "CliListRuns.h"

#include "CliReporter.h"
#include "CliRun.h"
#include "JsonText.h"
#include "app/common/LocalTime.h"
#include "model/RunHistory.h"
#include "platform/FileSystemEncoding.h"
#include "platform/JournalFiles.h"
#include "platform/PathRules.h"
#include "platform/Utf16.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::cli {

using platform::MessageId;
using platform::Said;

int ListRuns(CliOutput &output, bool json, const platform::Catalogue &texts)
{
    const std::optional<std::u16string> folder = platform::JournalFolder(false);
    if (!folder)
        return kExitDone;
    // The columns' names, for a person at a terminal only.
    if (!json && output.IsTerminal())
        output.Line(Utf8(platform::Rendered(Said(MessageId::CliRunsHeader), texts)));
    for (const KeptRun &run : KeptRuns(*folder)) {
        const std::string state(StateName(run.state));
        if (json) {
            std::string line = "{\"id\":" + std::to_string(run.id) + ",\"started\":\"" + UtcTimeText(run.started)
                               + "\",\"by\":" + JsonString(platform::Utf8ToUtf16Lossy(run.by)) + ",\"kind\":\""
                               + std::string(KindName(run.kind)) + "\",\"roots\":[";
            for (std::size_t i = 0; i < run.roots.size(); ++i)
                line += (i > 0 ? "," : "") + JsonString(run.roots[i]);
            line += "],\"entries\":" + std::to_string(run.entries) + ",\"renamed\":" + std::to_string(run.renamed)
                    + ",\"failed\":" + std::to_string(run.failed) + ",\"left_alone\":" + std::to_string(run.leftAlone)
                    + ",\"state\":\"" + state + "\",\"given\":[";
            for (std::size_t i = 0; i < run.given.size(); ++i)
                line += (i > 0 ? "," : "") + JsonString(run.given[i]);
            line += "],\"given_count\":" + std::to_string(run.givenCount) + "}";
            output.Line(line);
            continue;
        }
        // The paths as the user gave them, where the journal says; else the
        // folders the entries were in, none inside another.
        std::string shownRoots;
        for (const std::u16string &root : run.given.empty() ? run.roots : run.given)
            shownRoots += (shownRoots.empty() ? "" : " ") + Utf8(platform::ForDisplay(root));
        if (const int more = run.givenCount - static_cast<int>(run.given.size()); more > 0)
            shownRoots += ' ' + Utf8(platform::Rendered(Said(MessageId::CliRunsMoreGiven, {platform::Count(more)}), texts));
        // An archive's run is told by the option that made it.
        const std::string by = run.by + (run.kind == KeptRun::Kind::ZipRepair    ? " --zip"
                                         : run.kind == KeptRun::Kind::ZipExtract ? " --extract"
                                                                                  : "");
        output.Line(std::to_string(run.id) + '	' + Utf8(LocalTimeText(run.started)) + '	' + by + '	'
                    + std::to_string(run.renamed) + '	' + std::to_string(run.failed) + '	'
                    + std::to_string(run.leftAlone) + '	' + state + '	' + shownRoots);
    }
    // Said only when the journals of settled runs were removed to keep
    // their number down, not guessed from the ids.
    if (RunsWereRemoved(*folder))
        output.ErrorLine(Utf8(platform::Rendered(
            Said(MessageId::CliRunsRemoved, {platform::Count(static_cast<std::int64_t>(kKeptSettledRuns))}), texts)));
    return kExitDone;
}

} // namespace velmora::cli
