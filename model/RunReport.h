#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// How a rename run ended, entry by entry.
struct RunSummary {
    int renamed = 0;
    int failed = 0;
    int unchanged = 0;  // nothing to do: the name was NFC already
    int notReached = 0; // the run ended before them
};

// The log's line for a failed entry: "ERROR:", the message, and the path
// the user chose (bytes that are not UTF-8 written as "\xE9"), so that a
// line names its file at a glance and can be copied.
std::u16string ErrorLine(std::u16string_view message, std::u16string_view path);

// The log's line for an entry renamed with something to say, such as a name
// of ours left behind: "WARNING:", the note, and the path.
std::u16string WarningLine(std::u16string_view note, std::u16string_view path);

// What the window shows after a run, for example
// "完了: 3 件リネーム、1 件失敗、2 件は変更不要".
std::u16string SummaryText(const RunSummary &summary);

// While a walk of whole folders goes on, and after it:
// "調査中: 1200 件 (変更対象 35 件)", "1200 件を調べ、35 件が変更対象です".
std::u16string ScanProgressText(std::int64_t examined, std::int64_t listed);
std::u16string ScanSummaryText(std::int64_t examined, std::int64_t listed, bool stopped);

} // namespace velmora
