#include "RunReport.h"

#include "platform/FileSystemEncoding.h"

namespace velmora {

namespace {

std::u16string Number(int value)
{
    std::u16string text;
    const std::string digits = std::to_string(value);
    text.assign(digits.begin(), digits.end());
    return text;
}

} // namespace

std::u16string ErrorLine(std::u16string_view message, std::u16string_view path)
{
    std::u16string line = u"ERROR:";
    line += message;
    if (!path.empty()) {
        line += u": ";
        line += platform::ForDisplay(path);
    }
    return line;
}

std::u16string SummaryText(const RunSummary &summary)
{
    std::u16string text = u"完了: " + Number(summary.renamed) + u" 件リネーム、" + Number(summary.failed) + u" 件失敗、"
                          + Number(summary.unchanged) + u" 件は変更不要";
    if (summary.notReached > 0)
        text += u"、" + Number(summary.notReached) + u" 件は未処理";
    return text;
}

} // namespace velmora
