#include "GridCells.h"

#include "NameChange.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

namespace velmora {

using platform::MessageId;

std::u16string GridColumnTitle(GridColumn column, const platform::Catalogue &texts)
{
    switch (column) {
    case kColumnSource: return texts.Template(MessageId::ColumnSource);
    case kColumnDest: return texts.Template(MessageId::ColumnDest);
    default: return {};
    }
}

std::u16string GridCellText(const TRenameFile &entry, bool pending, GridColumn column,
                            const platform::Catalogue &texts)
{
    const platform::PathRules &paths = platform::HostPathRules();
    switch (column) {
    case kColumnDifferent:
        return pending ? u"\u2714" : u"";
    case kColumnSource:
        return platform::ForDisplay(paths.NamePart(entry.SourceName()));
    case kColumnDest:
        // A name that is not UTF-8 has no NFC form; saying so beats showing
        // the same name twice.
        if (entry.NameIsNotUtf8())
            return texts.Template(MessageId::CellNotUtf8);
        return platform::ForDisplay(paths.NamePart(entry.DestName()));
    }
    return {};
}

std::u16string GridHintText(const TRenameFile &entry, const platform::Catalogue &texts)
{
    const platform::PathRules &paths = platform::HostPathRules();
    const std::u16string_view source = paths.NamePart(entry.SourceName());
    std::u16string hint;
    if (entry.NameIsNotUtf8())
        hint = platform::Rendered(DescribeUndecodedName(source), texts) + u'\n';
    else if (const std::u16string change = DescribeChange(source, paths.NamePart(entry.DestName())); !change.empty())
        hint = change + u'\n';
    return hint + platform::ForDisplay(entry.SourceName());
}

void AppendRefusal(std::u16string &report, const platform::Message &why, std::u16string_view what,
                   const platform::Catalogue &texts)
{
    if (!report.empty())
        report += u'\n';
    const platform::Message line =
        platform::Said(MessageId::Refusal, {platform::Verbatim(platform::ForDisplay(platform::Rendered(why, texts))),
                                            platform::Verbatim(platform::ForDisplay(what))});
    report += platform::Rendered(line, texts);
}

} // namespace velmora
