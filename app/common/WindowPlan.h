#pragma once

// The main window's plan, the same for every window: sizes in pixels at
// 96 DPI, which a window scales to its monitor.
#include <string>

namespace velmora::plan {

inline constexpr int kClientWidth = 648;
inline constexpr int kClientHeight = 334;
inline constexpr int kToolBarHeight = 40;
inline constexpr int kSplitterHeight = 8;
// The log panel's height at the start (a few lines above the progress
// strip), and the least the splitter and a shrinking window leave the log
// and the grid: the grid keeps its header and a few rows.
inline constexpr int kLogHeight = 110;
inline constexpr int kMinLogHeight = 40;
inline constexpr int kMinGridHeight = 80;
// The progress bar, and the summary strip in its place between runs.
inline constexpr int kProgressHeight = 20;
inline constexpr int kMarkColumnWidth = 25;
inline constexpr int kNameColumnWidth = 300;
// The folder column, after the names: at the first size it is reached by
// scrolling; a wider window shows it beside them.
inline constexpr int kFolderColumnWidth = 220;

// The tool bar's buttons, left to right, with their planned widths (a
// label that needs more widens its button). The stop button takes the
// start button's place, and its width, while a run or a walk goes on.
// The last one is "未処理のみ" and, beside it, the choice of rows shown
// with each choice's count; while another choice is on, the button is
// pressed and says which, and a click on it shows all rows again.
enum class ToolButton { SelectFile, SelectFolder, RenameStart, RenameClear, IncludeSubfolders, PendingOnly };

struct ButtonPlan {
    ToolButton button;
    int width;
};

inline constexpr ButtonPlan kToolBar[] = {
    {ToolButton::SelectFile, 80},   {ToolButton::SelectFolder, 80},       {ToolButton::RenameStart, 105},
    {ToolButton::RenameClear, 104}, {ToolButton::IncludeSubfolders, 100}, {ToolButton::PendingOnly, 80},
};

// The window's commands that have a key, and their keys: the same in both
// windows, each named where its command is shown (a button's tip, a menu
// item) as ShortcutText spells it.
enum class Command {
    SelectFile, SelectFolder, RenameStart, RenameClear, RenameStop, IncludeSubfolders, PendingOnly, ShowChange,
    KeepBoth, Undo,
    // The log's first ERROR line since the last run began, as a click on
    // the strip's count of them, which names its key, shows it.
    FirstFailure
};
// A key that is not a letter.
enum class Key : char16_t { Delete = 0x7F, Escape = 0x1B, F8 = 0xF708 };
struct Shortcut {
    Command command;
    bool ctrl;
    bool shift;
    char16_t key;  // 'A' to 'Z', or a Key
};
inline constexpr Shortcut kShortcuts[] = {
    {Command::SelectFile, true, false, u'O'},
    {Command::SelectFolder, true, true, u'O'},
    {Command::RenameStart, true, false, u'R'},
    {Command::RenameClear, true, true, static_cast<char16_t>(Key::Delete)},
    {Command::RenameStop, false, false, static_cast<char16_t>(Key::Escape)},
    {Command::IncludeSubfolders, true, true, u'S'},
    {Command::PendingOnly, true, false, u'P'},
    {Command::ShowChange, true, false, u'I'},
    {Command::KeepBoth, true, false, u'K'},
    {Command::Undo, true, false, u'Z'},
    {Command::FirstFailure, false, false, static_cast<char16_t>(Key::F8)},
};

constexpr const Shortcut &ShortcutOf(Command command)
{
    for (const Shortcut &shortcut : kShortcuts) {
        if (shortcut.command == command)
            return shortcut;
    }
    return kShortcuts[0];  // every command is in the table (a test says so)
}

// "Ctrl+Shift+O", "Esc", "F8": as a tip names it, and as Qt reads it.
inline std::u16string ShortcutText(Command command)
{
    const Shortcut &shortcut = ShortcutOf(command);
    std::u16string text;
    if (shortcut.ctrl)
        text += u"Ctrl+";
    if (shortcut.shift)
        text += u"Shift+";
    switch (static_cast<Key>(shortcut.key)) {
    case Key::Delete: return text + u"Del";
    case Key::Escape: return text + u"Esc";
    case Key::F8: return text + u"F8";
    }
    return text + shortcut.key;
}

// The grid's context menu, top to bottom: the selected row's change spelled
// out, and the switch that keeps both of a twin and its entry (only where
// a twin stands in the way does it matter, so it stays off the tool bar).
// Then the names' encoding: a submenu choosing how names that are not
// UTF-8 are read (not at all, detected, or one encoding of the list), and
// the switch that repairs mojibake names.
// Then the newest run taken back (Ctrl+Z, again for the one before), the
// runs of the journals to choose one from, and the folder of the journals.
// Then the folders the background instance keeps right; last, the names
// inside zip archives, listed and repaired in a window of their own.
enum class GridMenuItem {
    ShowChange, KeepBoth, TrashSameTwins, Encoding, FixMojibake, KeepCjkCompat, Undo, History, OpenJournals,
    WatchedFolders, Archives
};
inline constexpr GridMenuItem kGridMenu[] = {GridMenuItem::ShowChange,    GridMenuItem::KeepBoth,    GridMenuItem::TrashSameTwins,
                                             GridMenuItem::Encoding,      GridMenuItem::FixMojibake, GridMenuItem::KeepCjkCompat,
                                             GridMenuItem::Undo,          GridMenuItem::History,     GridMenuItem::OpenJournals,
                                             GridMenuItem::WatchedFolders, GridMenuItem::Archives};

} // namespace velmora::plan
