#pragma once

#include "WindowHandOver.h"
#include "app/common/ArchiveSession.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// 「ZIP ファイルの中の名前」 on Windows: the archives dropped on the window,
// handed over or opened here, each entry beside its right name; 実行
// repairs them in place (journaled, verified), 元に戻す takes the last
// repair back, 「名前を直して展開」 extracts them with their right names. A
// window of its own beside the main one, not modal. What is
// not a control is the ArchiveSession's, shared with the Qt window.
class TFormArchive final : private ArchiveView {
public:
    enum Control : int {
        GridArchive = 501,
        ButtonOpen,
        ComboEncoding,
        CheckKeepBoth,
        CheckDropMac,
        LabelStatus,
        ProgressArchive,
        MemoArchiveLog,
        ButtonRepair,
        ButtonExtract,
        ButtonStop,
        ButtonUndo,
    };

    // `workDone`: told each time a listing, a repair or an undo has ended.
    static std::unique_ptr<TFormArchive> Create(HINSTANCE instance, HWND owner, const platform::Catalogue &texts,
                                                std::function<void()> workDone);
    ~TFormArchive() override;
    TFormArchive(const TFormArchive &) = delete;
    TFormArchive &operator=(const TFormArchive &) = delete;

    HWND Handle() const noexcept { return FHandle; }
    HWND Item(Control control) const noexcept { return ::GetDlgItem(FHandle, control); }
    const ArchiveSession &Session() const noexcept { return *FSession; }
    // Shown, and the archives listed (those listed already stay as they are).
    void OpenArchives(std::vector<std::u16string> paths);
    // As the main window reads names: its 文字コード and 両方残す.
    void TakeChoices(const NameDecoding &decoding, bool keepBoth);

private:
    TFormArchive(HINSTANCE instance, const platform::Catalogue &texts, std::function<void()> workDone);
    template <typename Form>
    friend LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Build();
    void Layout();
    void ShowButtons();
    void ShowChoices();
    void ActionOpenExecute();
    void Dropped(HDROP drop);

    void ShowArchiveRows(int rows) override;
    void ShowArchiveWorking(bool working) override;
    void ShowArchiveProgress(int done, int total) override;
    void AppendArchiveLog(const std::u16string &line) override;
    void ShowArchiveStatus(const std::u16string &text) override;
    void ArchiveWorkDone() override;

    HINSTANCE FInstance;
    const platform::Catalogue &FTexts;
    std::function<void()> FWorkDone;
    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    std::u16string FLastChosen;
    std::wstring FCellText;  // lent to the list until it asks again
    bool FCloseWanted = false;
    std::unique_ptr<WindowHandOver> FHandOver;
    // Declared last: it goes, and joins its threads, first.
    std::unique_ptr<ArchiveSession> FSession;
};

} // namespace velmora
