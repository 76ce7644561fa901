#include "GridCells.h"

#include "NameChange.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"

namespace velmora {

std::u16string_view GridColumnTitle(GridColumn column) noexcept
{
    switch (column) {
    case kColumnSource: return u"変換元ファイル名";
    case kColumnDest: return u"変換後ファイル名";
    default: return u"";
    }
}

std::u16string GridCellText(const TRenameFile &entry, GridColumn column)
{
    const platform::PathRules &paths = platform::HostPathRules();
    switch (column) {
    case kColumnDifferent:
        return entry.IsDifferent() ? u"\u2714" : u"";
    case kColumnSource:
        return platform::ForDisplay(paths.NamePart(entry.SourceName()));
    case kColumnDest:
        // A name that is not UTF-8 has no NFC form; saying so beats showing
        // the same name twice.
        if (entry.NameIsNotUtf8())
            return u"（UTF-8 ではない名前のため変換できません）";
        return platform::ForDisplay(paths.NamePart(entry.DestName()));
    }
    return {};
}

std::u16string GridHintText(const TRenameFile &entry)
{
    const platform::PathRules &paths = platform::HostPathRules();
    const std::u16string_view source = paths.NamePart(entry.SourceName());
    std::u16string hint;
    if (entry.NameIsNotUtf8())
        hint = DescribeUndecodedName(source) + u'\n';
    else if (const std::u16string change = DescribeChange(source, paths.NamePart(entry.DestName())); !change.empty())
        hint = change + u'\n';
    return hint + platform::ForDisplay(entry.SourceName());
}

void AppendRefusal(std::u16string &report, std::u16string_view why, std::u16string_view what)
{
    if (!report.empty())
        report += u'\n';
    report += platform::ForDisplay(why);
    report += u": ";
    report += platform::ForDisplay(what);
}

} // namespace velmora
