/*
 * Turns the shared shortcut plan into an accelerator table and into the menu and tip texts that
 * name the keys. Table and texts both read the plan, so a key changed there changes in both.
 */
#include "WindowKeys.h"

#include "StringTable.h"
#include "UnitFormMain.h"
#include "WideText.h"

#include <vector>

namespace velmora {

namespace {

TFormMain::Command ActionOf(plan::Command command) noexcept
{
    switch (command) {
    case plan::Command::SelectFile: return TFormMain::ActionSelectFile;
    case plan::Command::SelectFolder: return TFormMain::ActionSelectDirectory;
    case plan::Command::RenameStart: return TFormMain::ActionRenameStart;
    case plan::Command::RenameClear: return TFormMain::ActionRenameClear;
    case plan::Command::RenameStop: return TFormMain::ActionRenameStop;
    case plan::Command::IncludeSubfolders: return TFormMain::ActionIncludeSubfolders;
    case plan::Command::PendingOnly: return TFormMain::ActionShowPendingOnly;
    case plan::Command::ShowChange: return TFormMain::ActionShowChange;
    case plan::Command::KeepBoth: return TFormMain::ActionKeepBoth;
    case plan::Command::Undo: return TFormMain::ActionUndo;
    case plan::Command::FirstFailure: return TFormMain::ActionFirstFailure;
    }
    // Reached only by a value that matches no case above. The switch has no default, so a compiler
    // can warn when a new command is not handled.
    return TFormMain::ActionSelectFile;
}

WORD VirtualKey(char16_t key) noexcept
{
    // The plan's key is a plain character unit: a letter matches none of the named keys and goes
    // on to the return below.
    switch (static_cast<plan::Key>(key)) {
    case plan::Key::Delete: return VK_DELETE;
    case plan::Key::Escape: return VK_ESCAPE;
    case plan::Key::F8: return VK_F8;
    }
    return static_cast<WORD>(key);  // a letter's virtual key is its capital
}

} // namespace

HACCEL MakeShortcuts()
{
    std::vector<ACCEL> keys;
    for (const plan::Shortcut &shortcut : plan::kShortcuts) {
        // FVIRTKEY makes the table compare virtual keys and not characters; Windows heeds the Ctrl
        // and Shift flags only with it.
        const auto flags = static_cast<BYTE>(FVIRTKEY | (shortcut.ctrl ? FCONTROL : 0) | (shortcut.shift ? FSHIFT : 0));
        // The action's value becomes the command identifier that the window receives in WM_COMMAND
        // when the key is pressed.
        keys.push_back({flags, VirtualKey(shortcut.key), static_cast<WORD>(ActionOf(shortcut.command))});
    }
    return ::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

std::wstring MenuTextWithKey(UINT text, plan::Command command)
{
    // In a menu item, the tab puts what follows it in the column for keys.
    return LoadWideText(text) + L"\t" + Wide(plan::ShortcutText(command));
}

std::wstring TipWithKey(UINT text, plan::Command command)
{
    return LoadWideText(text) + L" (" + Wide(plan::ShortcutText(command)) + L")";
}

} // namespace velmora
