#include "RunReport.h"

#include "platform/FileSystemEncoding.h"

namespace velmora {

namespace {

std::u16string Number(std::int64_t value)
{
    std::u16string text;
    const std::string digits = std::to_string(value);
    text.assign(digits.begin(), digits.end());
    return text;
}

// One entry, one line: the message and the path are written as
// ForDisplay writes them, so no line break of a name can split the line.
std::u16string LogLine(std::u16string_view prefix, std::u16string_view message, std::u16string_view path)
{
    std::u16string line(prefix);
    line += platform::ForDisplay(message);
    if (!path.empty()) {
        line += u": ";
        line += platform::ForDisplay(path);
    }
    return line;
}

} // namespace

std::u16string ErrorLine(std::u16string_view message, std::u16string_view path)
{
    return LogLine(u"ERROR:", message, path);
}

std::u16string WarningLine(std::u16string_view note, std::u16string_view path)
{
    return LogLine(u"WARNING:", note, path);
}

std::u16string SummaryText(const RunSummary &summary)
{
    std::u16string text = u"完了: " + Number(summary.renamed) + u" 件リネーム、" + Number(summary.failed) + u" 件失敗、"
                          + Number(summary.unchanged) + u" 件は変更不要";
    if (summary.notReached > 0)
        text += u"、" + Number(summary.notReached) + u" 件は未処理";
    return text;
}

std::u16string ScanProgressText(std::int64_t examined, std::int64_t listed)
{
    return u"調査中: " + Number(examined) + u" 件 (変更対象 " + Number(listed) + u" 件)";
}

std::u16string ScanSummaryText(std::int64_t examined, std::int64_t listed, bool stopped)
{
    if (stopped)
        return u"中止しました: " + Number(examined) + u" 件を調べ、何も追加していません";
    return Number(examined) + u" 件を調べ、" + Number(listed) + u" 件が変更対象です";
}

} // namespace velmora
