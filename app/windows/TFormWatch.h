#pragma once

#include "StringTable.h"
#include "app/common/WatchRunRows.h"
#include "app/common/WatchedFolders.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// "監視するフォルダー…" on Windows: the folders the background instance keeps
// right with their state, added and removed; starting it at logon (the Run
// value); the watch's latest renames, each of its runs undone as the
// window undoes a run. What is chosen goes to the settings the background
// instance reads, and that instance is told at once (started when none runs).
class TFormWatch {
public:
    struct Procedures {
        std::function<std::vector<std::u16string>()> selectedFolders;
        std::function<void(const std::u16string &journal)> undo;  // the run of that journal
        std::wstring program;  // Velmora.exe, started with --background
    };
    enum Control : int {
        FolderList = 301, AddFolder, AddSelected, RemoveFolder, StartAtLogon, RecentList, UndoRun, About, RecentLabel
    };

    static std::unique_ptr<TFormWatch> Create(HINSTANCE instance, HWND owner, Procedures procedures);
    ~TFormWatch();
    TFormWatch(const TFormWatch &) = delete;
    TFormWatch &operator=(const TFormWatch &) = delete;

    HWND Handle() const noexcept { return FHandle; }
    HWND Item(Control control) const noexcept { return ::GetDlgItem(FHandle, control); }
    // Shown, modal to its owner, until it is closed.
    void ShowModal();
    void AddFolders(const std::vector<std::u16string> &folders);
    void Refresh();

private:
    TFormWatch(HINSTANCE instance, Procedures procedures);
    template <typename Form>
    friend LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Build();
    void Command(int control);
    void Keep(const WatchSettings &settings);
    void ShowFolders();
    void ShowRecentRuns();
    int ChosenRun() const;

    HINSTANCE FInstance;
    HWND FHandle = nullptr;
    HWND FOwner = nullptr;
    HFONT FFont = nullptr;
    Procedures FProcedures;
    const StringTableCatalogue FTexts;
    std::vector<WatchRunRow> FRuns;
    bool FClosed = false;
};

} // namespace velmora
