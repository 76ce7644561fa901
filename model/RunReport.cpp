/*
 * Turns the counts of a run or a walk into messages, and a log line into text. The summary
 * functions choose a message id and pack in its counts; the words of a language come in where
 * Rendered is handed a catalogue.
 */
#include "RunReport.h"

#include "platform/FileSystemEncoding.h"

namespace velmora {

using platform::Count;
using platform::MessageId;
using platform::Said;

std::u16string Rendered(const LogLine &line, const platform::Catalogue &catalogue)
{
    std::u16string text(line.kind == LogLine::Kind::Error ? u"ERROR:" : u"WARNING:");
    // Flattened once the catalogue has filled the message in, so that its arguments are covered as
    // well.
    text += platform::OneLine(platform::Rendered(line.message, catalogue));
    if (!line.path.empty()) {
        text += u": ";
        text += platform::ForDisplay(line.path);
    }
    return text;
}

platform::Message SummaryText(const RunSummary &summary)
{
    // Tested first: a stopped run keeps its own message even with `notReached` at 0.
    if (summary.stopped)
        return Said(MessageId::RunStopped, {Count(summary.renamed), Count(summary.failed), Count(summary.unchanged),
                                            Count(summary.notReached)});
    if (summary.notReached > 0)
        return Said(MessageId::RunSummaryNotReached, {Count(summary.renamed), Count(summary.failed),
                                                      Count(summary.unchanged), Count(summary.notReached)});
    return Said(MessageId::RunSummary, {Count(summary.renamed), Count(summary.failed), Count(summary.unchanged)});
}

platform::Message ScanProgressText(std::int64_t examined, std::int64_t listed)
{
    return Said(MessageId::ScanProgress, {Count(examined), Count(listed)});
}

platform::Message ScanSummaryText(std::int64_t examined, std::int64_t listed, bool stopped)
{
    if (stopped)
        return Said(MessageId::ScanStopped, {Count(examined)});
    return Said(MessageId::ScanSummary, {Count(examined), Count(listed)});
}

} // namespace velmora
