#pragma once

#include "StringTable.h"
#include "app/common/HistoryRows.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// 「実行の履歴」 on Windows: the runs whose journals are kept, newest first
// (when, by whom, where, how many, how each ended), the rows both windows
// share; the one chosen is undone by the window, and the dialog closes.
class TFormHistory {
public:
    enum Control : int { RunList = 401, UndoRun };

    static std::unique_ptr<TFormHistory> Create(HINSTANCE instance, HWND owner, const platform::Catalogue &texts,
                                                std::function<void(const std::u16string &journal)> undo);
    ~TFormHistory();
    TFormHistory(const TFormHistory &) = delete;
    TFormHistory &operator=(const TFormHistory &) = delete;

    HWND Handle() const noexcept { return FHandle; }
    HWND Item(Control control) const noexcept { return ::GetDlgItem(FHandle, control); }
    // The rows again, the run chosen kept chosen.
    void ShowRuns(std::vector<HistoryRow> rows);
    // Shown, modal to its owner, until it is closed.
    void ShowModal();

private:
    TFormHistory(HINSTANCE instance, std::function<void(const std::u16string &)> undo);
    template <typename Form>
    friend LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Build(const platform::Catalogue &texts);
    int ChosenRow() const;

    HINSTANCE FInstance;
    HWND FHandle = nullptr;
    HWND FOwner = nullptr;
    HFONT FFont = nullptr;
    std::function<void(const std::u16string &)> FUndo;
    std::vector<HistoryRow> FRows;
    bool FClosed = false;
};

} // namespace velmora
