/*
 * Gives the Japanese source text of a message id, with numbered places for its arguments. Ids the
 * core names are answered by a switch, and the windows' ids by a table searched after it. Two
 * compile-time checks hold the table to the list of window ids and keep their numbers apart from
 * the core's, which this two-stage lookup relies on. The texts are literals marked with the
 * context "Message", so Qt's tools can gather them while code built without Qt reads the same
 * strings.
 */
#include "MessageSourceText.h"

#include "WindowMessageIds.h"

#include <iterator>

// Qt's translation tools find the texts by this mark; the core and
// velmora-cli read them without Qt, so the mark is only the text here.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace velmora {

using platform::MessageId;

namespace {

// The windows' own texts (app/common/WindowMessageIds.def), looked up
// once a window's text is asked for: the core's enum does not name them.
struct WindowText {
    // The windows' ids share the core's MessageId type, so one function can answer for both; only
    // their numbers tell them apart.
    MessageId id;
    // Points to a string literal, which lives as long as the program, so nobody has to copy or
    // free it. Qt's tools match a translation by its source text, so rewording a literal parts it
    // from the translations made for the old wording.
    const char *text;
};

// The order must be that of kWindowCatalogueIds, as a check below compares the two position by
// position. Places are numbered, so a text may use them out of order: StateRepaired shows %2
// before %1. What each number stands for is settled where the message is made; HistoryRows, for
// one, hands HistoryCounts the renamed, the failed and the entries, in that order. A text changed
// here has to keep the numbers' meaning.
constexpr WindowText kWindowTexts[] = {
    {WindowMessageId::RunStillGoing, QT_TRANSLATE_NOOP("Message", "%1 に %2 で始まった実行はまだ続いています")},
    {WindowMessageId::ListSummary, QT_TRANSLATE_NOOP("Message", "変更する名前 %1 件、衝突 %2 件、変換できない名前 %3 件、変更不要 %4 件")},
    {WindowMessageId::ConflictHint, QT_TRANSLATE_NOOP("Message", "（右クリックの「両方残す」で、番号を付けた名前にして両方残せます）")},
    {WindowMessageId::EncodingHint, QT_TRANSLATE_NOOP("Message", "（右クリックの「文字コード」で、UTF-8 ではない名前を変換できます）")},
    {WindowMessageId::UnfinishedRun, QT_TRANSLATE_NOOP("Message", "前回の実行 (%1 開始) が途中で終わっています: %2 件のうち %3 件をリネーム済みです")},
    {WindowMessageId::RecoveryQuestion, QT_TRANSLATE_NOOP("Message", "終わらせるとリネームを続け、元に戻すとリネームした名前を元に戻します。どちらにしますか?")},
    {WindowMessageId::LeftAsTheyAre, QT_TRANSLATE_NOOP("Message", "%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件、UTF-8 ではない名前 %3 件")},
    {WindowMessageId::LogFailures, QT_TRANSLATE_NOOP("Message", "ログのエラー %1 件: クリックか %2 で最初のエラーへ")},
    {WindowMessageId::ColumnSource, QT_TRANSLATE_NOOP("Message", "変換元ファイル名")},
    {WindowMessageId::ColumnDest, QT_TRANSLATE_NOOP("Message", "変換後ファイル名")},
    {WindowMessageId::CellNotUtf8, QT_TRANSLATE_NOOP("Message", "（UTF-8 ではない名前のため変換できません）")},
    {WindowMessageId::HintNotUtf8, QT_TRANSLATE_NOOP("Message", "UTF-8 ではないバイトを含む名前です: %1")},
    {WindowMessageId::Refusal, QT_TRANSLATE_NOOP("Message", "%1: %2")},
    {WindowMessageId::AddedDuringRun, QT_TRANSLATE_NOOP("Message", "リネーム中または調査中のため追加できません")},
    {WindowMessageId::StateRenamed, QT_TRANSLATE_NOOP("Message", "リネームしました: %1")},
    {WindowMessageId::StateFailed, QT_TRANSLATE_NOOP("Message", "失敗しました: %1")},
    {WindowMessageId::StateUnchanged, QT_TRANSLATE_NOOP("Message", "名前は既に NFC です。変更は不要です")},
    {WindowMessageId::StateConflict, QT_TRANSLATE_NOOP("Message", "衝突: 同じ名前 (NFC) のものが既にあります: %1")},
    {WindowMessageId::TwinFileFacts, QT_TRANSLATE_NOOP("Message", "ファイル、%1 バイト、更新 %2")},
    {WindowMessageId::TwinFolderFacts, QT_TRANSLATE_NOOP("Message", "フォルダー、更新 %1")},
    {WindowMessageId::TwinSameContents, QT_TRANSLATE_NOOP("Message", "内容は同じです")},
    {WindowMessageId::TwinDifferentContents, QT_TRANSLATE_NOOP("Message", "内容は異なります")},
    {WindowMessageId::MarkRenamed, QT_TRANSLATE_NOOP("Message", "済")},
    {WindowMessageId::MarkFailed, QT_TRANSLATE_NOOP("Message", "×")},
    {WindowMessageId::MarkConflict, QT_TRANSLATE_NOOP("Message", "!")},
    {WindowMessageId::MarkNotConvertible, QT_TRANSLATE_NOOP("Message", "?")},
    {WindowMessageId::StateReadIn, QT_TRANSLATE_NOOP("Message", "%1 の名前として読みました")},
    {WindowMessageId::StateRepaired, QT_TRANSLATE_NOOP("Message", "文字化けを直しました: %2 の名前が %1 として表示されていました")},
    {WindowMessageId::StateUndecided, QT_TRANSLATE_NOOP("Message", "文字コードを決められないため変換しません。候補: %1")},
    {WindowMessageId::StateNoReading, QT_TRANSLATE_NOOP("Message", "どの文字コードでも読めないため変換しません")},
    {WindowMessageId::CellRead, QT_TRANSLATE_NOOP("Message", "%1 [%2]")},
    {WindowMessageId::TwinExisting, QT_TRANSLATE_NOOP("Message", "既にある名前 (NFC): %1")},
    {WindowMessageId::TwinOwn, QT_TRANSLATE_NOOP("Message", "この名前 (NFD、分解された形): %1")},
    {WindowMessageId::ColumnFolder, QT_TRANSLATE_NOOP("Message", "フォルダー")},
    {WindowMessageId::FilterAll, QT_TRANSLATE_NOOP("Message", "すべて")},
    {WindowMessageId::FilterStillToDo, QT_TRANSLATE_NOOP("Message", "未処理のみ")},
    {WindowMessageId::FilterTwins, QT_TRANSLATE_NOOP("Message", "同名あり !")},
    {WindowMessageId::FilterNotUtf8, QT_TRANSLATE_NOOP("Message", "UTF-8 以外 ?")},
    {WindowMessageId::FilterFailed, QT_TRANSLATE_NOOP("Message", "失敗 ×")},
    {WindowMessageId::FilterRenamed, QT_TRANSLATE_NOOP("Message", "リネーム済み")},
    {WindowMessageId::FilterChoice, QT_TRANSLATE_NOOP("Message", "%1 — %2 件")},
    {WindowMessageId::FilterCjkCompat, QT_TRANSLATE_NOOP("Message", "互換漢字 漢")},
    {WindowMessageId::ChoiceKeepCjkCompat, QT_TRANSLATE_NOOP("Message", "互換漢字はそのまま")},
    {WindowMessageId::ChoiceRepair, QT_TRANSLATE_NOOP("Message", "文字化けの修復")},
    {WindowMessageId::ChoiceEncodingAuto, QT_TRANSLATE_NOOP("Message", "文字コード 自動")},
    {WindowMessageId::ChoiceEncoding, QT_TRANSLATE_NOOP("Message", "文字コード %1")},
    {WindowMessageId::ChoiceKeepBoth, QT_TRANSLATE_NOOP("Message", "両方残す")},
    {WindowMessageId::ChoicesRemembered, QT_TRANSLATE_NOOP("Message", "記憶している設定: %1")},
    {WindowMessageId::StatusFolderAlone, QT_TRANSLATE_NOOP("Message", "「%1」の名前は変更不要です。サブフォルダーがオフなので中は調べていません。中の名前も揃えるには「サブフォルダー」をオンにしてください")},
    {WindowMessageId::StateFolderAlone, QT_TRANSLATE_NOOP("Message", "名前は既に NFC です。サブフォルダーがオフなので、このフォルダーの中は調べていません (中の名前も揃えるには「サブフォルダー」をオンにします)")},
    {WindowMessageId::MarkCjkCompat, QT_TRANSLATE_NOOP("Message", "漢")},
    {WindowMessageId::StateCjkCompat, QT_TRANSLATE_NOOP("Message", "互換漢字を統合漢字に変えます。人名や地名の字形が変わることがあります (書かれたまま残すには「互換漢字はそのまま」)")},
    {WindowMessageId::MarkTrashed, QT_TRANSLATE_NOOP("Message", "捨")},
    {WindowMessageId::StateTrashed, QT_TRANSLATE_NOOP("Message", "ごみ箱へ移しました: %1 (元に戻すで戻せます)")},
    {WindowMessageId::TwinComparing, QT_TRANSLATE_NOOP("Message", "内容を比べています…")},
    {WindowMessageId::TwinLogFacts, QT_TRANSLATE_NOOP("Message", "(%1)")},
    {WindowMessageId::FactThen, QT_TRANSLATE_NOOP("Message", "%1、%2")},
    {WindowMessageId::Trashed, QT_TRANSLATE_NOOP("Message", "同じ内容の %1 が名前を持つため、分解形 (NFD) の名前のこちらをごみ箱へ移しました")},
    {WindowMessageId::TrashSummary, QT_TRANSLATE_NOOP("Message", "ごみ箱へ %1 件移しました。%2 件は移しませんでした")},
    {WindowMessageId::HistoryTitle, QT_TRANSLATE_NOOP("Message", "実行の履歴")},
    {WindowMessageId::HistoryMenu, QT_TRANSLATE_NOOP("Message", "実行の履歴…")},
    {WindowMessageId::HistoryUndo, QT_TRANSLATE_NOOP("Message", "選んだ実行を元に戻す")},
    {WindowMessageId::HistoryClose, QT_TRANSLATE_NOOP("Message", "閉じる")},
    {WindowMessageId::HistoryColumnWhen, QT_TRANSLATE_NOOP("Message", "日時")},
    {WindowMessageId::HistoryColumnBy, QT_TRANSLATE_NOOP("Message", "実行元")},
    {WindowMessageId::HistoryColumnRoots, QT_TRANSLATE_NOOP("Message", "実行したフォルダー")},
    {WindowMessageId::HistoryColumnCounts, QT_TRANSLATE_NOOP("Message", "件数")},
    {WindowMessageId::HistoryColumnState, QT_TRANSLATE_NOOP("Message", "状態")},
    {WindowMessageId::HistoryByWindow, QT_TRANSLATE_NOOP("Message", "ウィンドウ")},
    {WindowMessageId::HistoryByCli, QT_TRANSLATE_NOOP("Message", "コマンドライン")},
    {WindowMessageId::HistoryByWatch, QT_TRANSLATE_NOOP("Message", "監視")},
    {WindowMessageId::HistoryCounts, QT_TRANSLATE_NOOP("Message", "%1 件リネーム、%2 件失敗 (全 %3 件)")},
    {WindowMessageId::HistoryRootsMore, QT_TRANSLATE_NOOP("Message", "%1 ほか %2 か所")},
    {WindowMessageId::HistoryRunning, QT_TRANSLATE_NOOP("Message", "実行中")},
    {WindowMessageId::HistoryCutOff, QT_TRANSLATE_NOOP("Message", "途中で切れました")},
    {WindowMessageId::HistoryStopped, QT_TRANSLATE_NOOP("Message", "中止しました")},
    {WindowMessageId::HistoryFinished, QT_TRANSLATE_NOOP("Message", "完了")},
    {WindowMessageId::HistoryUndone, QT_TRANSLATE_NOOP("Message", "元に戻しました")},
    {WindowMessageId::WatchBatchDone, QT_TRANSLATE_NOOP("Message", "%1 件の名前を NFC にしました")},
    {WindowMessageId::WatchBatchTrouble, QT_TRANSLATE_NOOP("Message", "%1 件の名前を NFC にしました。%2 件は変えられませんでした")},
    {WindowMessageId::WatchNoTray, QT_TRANSLATE_NOOP("Message", "通知領域がないため、アイコンを出さずに監視を続けます")},
    {WindowMessageId::WatchNoNotifications, QT_TRANSLATE_NOOP("Message", "通知を出せないため、監視の結果はこの記録にだけ残します")},
    {WindowMessageId::WatchEngineEnded, QT_TRANSLATE_NOOP("Message", "監視が終わりました (終了コード %1)。5 秒後にもう一度始めます")},
    {WindowMessageId::WatchEngineGaveUp, QT_TRANSLATE_NOOP("Message", "監視を何度始めてもすぐに終わるため、止めました")},
    {WindowMessageId::WatchEngineMissing, QT_TRANSLATE_NOOP("Message", "監視のためのプログラムが見つかりません: %1")},
    {WindowMessageId::WatchRecentUndone, QT_TRANSLATE_NOOP("Message", "%1 (元に戻しました)")},
    {WindowMessageId::WatchStateWatching, QT_TRANSLATE_NOOP("Message", "監視中")},
    {WindowMessageId::WatchStatePaused, QT_TRANSLATE_NOOP("Message", "一時停止中")},
    {WindowMessageId::WatchStateStopped, QT_TRANSLATE_NOOP("Message", "停止中")},
    {WindowMessageId::WatchStateFailed, QT_TRANSLATE_NOOP("Message", "失敗: %1")},
    {WindowMessageId::WatchFolderWithState, QT_TRANSLATE_NOOP("Message", "%1 (%2)")},
    {WindowMessageId::WindowUsage, QT_TRANSLATE_NOOP("Message", "使い方: velmora [--help] [--version] [パス...]\n       velmora --background [フォルダー...]\n       velmora --watched-folders\n指定したファイルとフォルダーを一覧に加えたウィンドウを開きます。ウィンドウが既に開いていれば、そのウィンドウに加えます。\n--background はウィンドウを開かずに、監視するフォルダー (指定したフォルダーも加えます) に入ってくる名前を NFC に保ちます。ログインしている間 1 つだけ動きます。\n--watched-folders は監視するフォルダーの設定を開きます。\nコマンドラインで使うには velmora-cli を参照してください。")},
    {WindowMessageId::InstanceFolderRefused, QT_TRANSLATE_NOOP("Message", "%1 はこのユーザーだけのフォルダーではないため使いません (ほかのユーザーが作ったか、誰でも入れます)")},
    {WindowMessageId::ArchiveColumnName, QT_TRANSLATE_NOOP("Message", "ZIP の中の名前")},
    {WindowMessageId::ArchiveColumnNewName, QT_TRANSLATE_NOOP("Message", "新しい名前")},
    {WindowMessageId::ArchiveColumnWhere, QT_TRANSLATE_NOOP("Message", "場所")},
    {WindowMessageId::ArchiveSummary, QT_TRANSLATE_NOOP("Message", "ZIP ファイル %1 個: 直す名前 %2 件、同じ名前 (NFC) の項目 %3 件、文字コードを決められない名前 %4 件、除く付属ファイル %5 件")},
    {WindowMessageId::ArchiveReadIn, QT_TRANSLATE_NOOP("Message", "%1 の名前は %2 として読みました")},
    {WindowMessageId::ArchiveMarkDropped, QT_TRANSLATE_NOOP("Message", "除")},
    {WindowMessageId::ArchiveHintChanges, QT_TRANSLATE_NOOP("Message", "%1 に直します")},
    {WindowMessageId::ArchiveHintUnread, QT_TRANSLATE_NOOP("Message", "名前の文字コードを決められないため、そのままにします (「文字コード」で指定できます)")},
    {WindowMessageId::ArchiveHintDropped, QT_TRANSLATE_NOOP("Message", "macOS の付属ファイルのため、修正した ZIP ファイルには入れません")},
    {WindowMessageId::ArchiveNotListed, QT_TRANSLATE_NOOP("Message", "%1 は ZIP ファイルとして読めませんでした: %2")},
    {WindowMessageId::ArchiveUndone, QT_TRANSLATE_NOOP("Message", "%1 を修正する前の ZIP ファイルに戻しました")},
    {WindowMessageId::ArchiveTitle, QT_TRANSLATE_NOOP("Message", "ZIP ファイルの中の名前")},
    {WindowMessageId::ArchiveMenu, QT_TRANSLATE_NOOP("Message", "ZIP ファイルの中の名前…")},
    {WindowMessageId::ArchiveOpen, QT_TRANSLATE_NOOP("Message", "ZIP ファイルを開く…")},
    {WindowMessageId::ArchiveRepair, QT_TRANSLATE_NOOP("Message", "実行")},
    {WindowMessageId::ArchiveUndo, QT_TRANSLATE_NOOP("Message", "元に戻す")},
    {WindowMessageId::ArchiveStop, QT_TRANSLATE_NOOP("Message", "停止")},
    {WindowMessageId::ArchiveDropMac, QT_TRANSLATE_NOOP("Message", "macOS の付属ファイル (__MACOSX/、._) を除く")},
    {WindowMessageId::ArchiveFilter, QT_TRANSLATE_NOOP("Message", "ZIP ファイル (*.zip)")},
    {WindowMessageId::ArchiveEncoding, QT_TRANSLATE_NOOP("Message", "文字コード:")},
    {WindowMessageId::ArchiveExtract, QT_TRANSLATE_NOOP("Message", "名前を直して展開")},
};

// Two texts of one number would be one text in every catalogue.
constexpr bool NoWindowNumberIsTheCores()
{
    // A window id with a number of the core's would be caught by the switch in MessageSourceText,
    // and its text in the table would never be reached.
    for (const MessageId window : kWindowCatalogueIds) {
        for (const MessageId core : platform::kCatalogueIds) {
            if (window == core)
                return false;
        }
    }
    // The second half looks for a number given twice among the windows' own ids, where the table
    // search would stop at the first of the two.
    for (std::size_t i = 0; i < std::size(kWindowCatalogueIds); ++i) {
        // Starting at i + 1 compares each pair once and no id with itself: four ids take six
        // comparisons.
        for (std::size_t j = i + 1; j < std::size(kWindowCatalogueIds); ++j) {
            if (kWindowCatalogueIds[i] == kWindowCatalogueIds[j])
                return false;
        }
    }
    return true;
}
// Checked while compiling, so a clash of numbers stops the build and costs nothing at run time.
static_assert(NoWindowNumberIsTheCores(), "WindowMessageIds.def gives a number twice");

// Each of the windows' ids has its text, in the order of their list.
constexpr bool EachWindowIdHasItsText()
{
    // The lengths are compared first because the loop below uses one index for both arrays; with
    // different lengths it could run past the end of the shorter one, or leave the tail of the
    // longer one unchecked.
    if (std::size(kWindowTexts) != std::size(kWindowCatalogueIds))
        return false;
    for (std::size_t i = 0; i < std::size(kWindowTexts); ++i) {
        // Position matters as well as presence: two neighbouring entries swapped in the table fail
        // here, although a search would still find both.
        if (kWindowTexts[i].id != kWindowCatalogueIds[i])
            return false;
    }
    return true;
}
// An id added to the list without a text, or with its text in another place, stops the build.
// Together with the check for double numbers this means that the search in MessageSourceText finds
// one entry, and no more, for an id of the list.
static_assert(EachWindowIdHasItsText(), "kWindowTexts lists WindowMessageIds.def's ids, in its order");

} // namespace

// Tries the core's ids first, then the windows' table, and falls back to a bare "%1" for a number
// neither of them knows. The result is never null and is always a literal, so callers may keep the
// pointer. It is the source text with its places still open; filling them in and translating are
// left to others.
const char *MessageSourceText(MessageId id) noexcept
{
    // There is no default label on purpose of the flow: an id without a case drops out of the
    // switch and goes on to the table below.
    switch (id) {
    // Text that is already finished, such as a folder's path in the history, passes through its
    // single argument. It carries no translation mark because there are no words in it to
    // translate.
    case MessageId::Verbatim: return "%1";
    case MessageId::PathTooLong: return QT_TRANSLATE_NOOP("Message", "指定されたパスが長すぎます");
    case MessageId::InvalidFileNameChars: return QT_TRANSLATE_NOOP("Message", "ファイル名に無効な文字が含まれています");
    case MessageId::InvalidPathChars: return QT_TRANSLATE_NOOP("Message", "パスに無効な文字が含まれています");
    case MessageId::PathFormatNotSupported: return QT_TRANSLATE_NOOP("Message", "パスの形式がサポートされていません");
    case MessageId::PathNotFound: return QT_TRANSLATE_NOOP("Message", "指定されたパスが見つかりません");
    case MessageId::FileNotFound: return QT_TRANSLATE_NOOP("Message", "指定されたファイルが見つかりません");
    case MessageId::FileAlreadyExists: return QT_TRANSLATE_NOOP("Message", "指定されたファイルは既に存在します");
    case MessageId::DirectoryAlreadyExists: return QT_TRANSLATE_NOOP("Message", "指定されたディレクトリは既に存在します");
    case MessageId::DifferentRoots:
        return QT_TRANSLATE_NOOP("Message", "ソースとターゲットのパスには同じルート ドライブが含まれている必要があります");
    case MessageId::SameDirectory: return QT_TRANSLATE_NOOP("Message", "ソース ディレクトリがターゲット ディレクトリと同じです");
    case MessageId::DriveNotFound: return QT_TRANSLATE_NOOP("Message", "ドライブが見つかりません");
    case MessageId::ArgumentOutOfRange: return QT_TRANSLATE_NOOP("Message", "引数が範囲外です");
    // WhyLeftAlone recognises this failure by its id, not by its words, so rewording the text does
    // not change which entries count as left alone. Giving the same failure another id would.
    case MessageId::NameNotUtf8: return QT_TRANSLATE_NOOP("Message", "名前が UTF-8 ではないため変換できません");
    // This and the next text concern what changed between listing and acting: the entry was
    // replaced by another, or a folder became a link. Both say what is therefore not done, so that
    // the user does not take it for a passing error.
    case MessageId::ReplacedSinceListed:
        return QT_TRANSLATE_NOOP("Message", "一覧に追加した後で別のファイルやフォルダーに置き換えられたため、リネームしません");
    case MessageId::FolderBecameLink: return QT_TRANSLATE_NOOP("Message", "フォルダーがリンクに置き換えられたため、中を調べません");
    // The place stands after the colon at the end, so a long name does not split the sentence.
    case MessageId::AmbiguousName:
        return QT_TRANSLATE_NOOP("Message", "同じように表示される名前が複数あるため、ファイルを特定できません: %1");
    case MessageId::OtherHost: return QT_TRANSLATE_NOOP("Message", "ほかのコンピューター上のファイルは扱えません");
    case MessageId::NotAFile: return QT_TRANSLATE_NOOP("Message", "ローカルのファイルではありません");
    // Only the number is filled in; the words around it come from here, which is why the code can
    // be shown even where no better description is at hand.
    case MessageId::SystemErrorCode: return QT_TRANSLATE_NOOP("Message", "エラー コード %1");
    // The Step texts say which stage of a rename failed. Most of them name the temporary or new
    // name involved as %1, so that the user can find what may be lying there; StepLinkNewName has
    // no place at all, and an argument given to it would have nowhere to show.
    case MessageId::StepLinkAside: return QT_TRANSLATE_NOOP("Message", "一時的なリンク %1 を作れませんでした");
    case MessageId::StepRemoveAside: return QT_TRANSLATE_NOOP("Message", "一時的な名前 %1 を削除できませんでした");
    case MessageId::StepPlaceholder: return QT_TRANSLATE_NOOP("Message", "一時的なファイル %1 を作れませんでした");
    case MessageId::StepSetAside: return QT_TRANSLATE_NOOP("Message", "ファイルを一時的な名前 %1 に移せませんでした");
    case MessageId::StepLinkNewName: return QT_TRANSLATE_NOOP("Message", "新しい名前のリンクを作れませんでした");
    case MessageId::StepClaimNewName: return QT_TRANSLATE_NOOP("Message", "新しい名前 %1 を確保できませんでした");
    case MessageId::StepClaimFolder: return QT_TRANSLATE_NOOP("Message", "新しい名前のフォルダー %1 を確保できませんでした");
    // This and KeptUnder tell different things about a name on disk: here %1 is something that
    // remains, there %1 is where the file itself can now be found. Mixing them up would send the
    // user to the wrong name.
    case MessageId::LeftBehind: return QT_TRANSLATE_NOOP("Message", "%1 が残っています");
    case MessageId::KeptUnder: return QT_TRANSLATE_NOOP("Message", "ファイルは %1 にあります");
    // One of the joining texts, which hold only punctuation and the order of two parts. It has the
    // same source text as WatchFolderWithState, so in Qt's translation files, where context and
    // source text identify an entry, the two share one translation.
    case MessageId::FailedAtStep: return QT_TRANSLATE_NOOP("Message", "%1 (%2)");
    // LeftAlone.cpp takes the first argument of this id as the failure proper and judges by it
    // alone. Whoever joins messages this way must therefore put the failure first and the addition
    // second; the other way round, a twin or a name that is not UTF-8 could go unrecognised.
    case MessageId::FollowedBy: return QT_TRANSLATE_NOOP("Message", "%1 %2");
    // The 。 between the parts belongs to this text, so the first part must come without one of its
    // own or it would show twice.
    case MessageId::NextSentence: return QT_TRANSLATE_NOOP("Message", "%1。%2");
    // Spelled exactly like Refusal in the table above, so a translation found by context and
    // source text serves both. A language that needs them to differ would need different source
    // texts.
    case MessageId::ForReason: return QT_TRANSLATE_NOOP("Message", "%1: %2");
    // The three counts are renamed, failed and needing no change. With 3, 1 and 2 it reads "完了: 3
    // 件リネーム、1 件失敗、2 件は変更不要".
    case MessageId::RunSummary: return QT_TRANSLATE_NOOP("Message", "完了: %1 件リネーム、%2 件失敗、%3 件は変更不要");
    case MessageId::RunSummaryNotReached:
        // The first three places mean the same as in RunSummary, and a fourth adds the entries not
        // dealt with. Choosing RunSummary while some were not reached would drop that number
        // without a trace.
        return QT_TRANSLATE_NOOP("Message", "完了: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理");
    // %1 is how many were looked at and %2 how many of them would change, the order ScanSummary
    // keeps too, so a walk's running line and its last line can be fed alike.
    case MessageId::ScanProgress: return QT_TRANSLATE_NOOP("Message", "調査中: %1 件 (変更対象 %2 件)");
    case MessageId::ScanSummary: return QT_TRANSLATE_NOOP("Message", "%1 件を調べ、%2 件が変更対象です");
    // Has one place only: a stopped walk adds nothing to the list, so a count of names to change
    // would mislead.
    case MessageId::ScanStopped: return QT_TRANSLATE_NOOP("Message", "中止しました: %1 件を調べ、何も追加していません");
    case MessageId::CliUsage:
        // Line breaks and the spaces that line up the descriptions are part of the literal, and a
        // translation has to carry its own. The defaults it states, such as 2 seconds for --settle
        // and skip for --on-conflict, are plain words: changing them in the program does not
        // change them here. The same goes for the exit statuses. Status 0 also covers entries left
        // as they are, in line with LeftAlone, which keeps those apart from failures.
        return QT_TRANSLATE_NOOP("Message", "使い方: velmora-cli [オプション] パス...\n       velmora-cli --undo[=ID] | --finish[=ID] | --list-runs\nファイルとフォルダーの名前を Unicode 正規化形式 C (NFC) にリネームします。\n\n  -r, --recursive  フォルダーの中も調べます (名前が変わるものを深いものから、リンクはたどりません)\n  -n, --dry-run    何をするかを表示するだけで、何も変更しません\n      --json       1 件ごとに JSON のオブジェクトを 1 行ずつ標準出力に書きます\n  -q, --quiet      失敗と、失敗があったときの要約だけを表示します (-qq で失敗だけ)\n  -v, --verbose    中止したとき、処理していない項目も 1 件ずつ表示します\n      --explain    リネームで変わる文字を、色の代わりに [か+゙→が] のように書き出します\n      --files-from=FILE\n                   FILE (- は標準入力) に 1 行ずつ書かれたパスも扱います\n  -0, --null       --files-from のパスは NUL で区切られています (find -print0 の出力)\n      --print0     リネームした項目の新しいパスだけを NUL 区切りで標準出力に書きます (ほかは標準エラー)\n      --exclude=GLOB   名前がパターンに合うものを除きます (何度でも指定できます。合うフォルダーの中は調べません)\n      --encoding=NAME|auto\n                   UTF-8 ではない名前を NAME (cp932, euc-jp, cp949, gb18030, big5, cp1252) の名前として読みます。auto は確かなときだけ読みます\n      --fix-mojibake   別のコード ページで表示された名前 (文字化け) を元に戻します\n      --keep-cjk-compat\n                   互換漢字 (神 U+FA19 など) を NFC の統合漢字に変えず、そのまま残します\n      --on-conflict=skip|keep-both\n                   同じ名前 (NFC) のものが既にあるとき、skip (既定) はリネームせずに報告し、keep-both は「名前 (2).拡張子」のように番号を付けて両方残します\n      --zip        パスは ZIP ファイルです。中の項目の名前を直し (UTF-8、NFC、ビット 11)、検証してから元のファイルと置き換えます (--undo で元に戻せます)\n      --extract[=DIR]\n                   パスは ZIP ファイルです。正しい名前で DIR (なければ作ります) か、隣の新しいフォルダーに展開します (既にあるものには上書きしません。--undo で作ったものだけを削除できます)\n      --drop-mac-metadata\n                   --zip で、macOS の __MACOSX/ と ._ の項目を除きます\n      --watch      フォルダーを -r と同じくリネームしてから監視を続け、分解形で現れた名前を、落ち着いたところでリネームします (Linux)\n      --settle=SECONDS\n                   --watch で、ファイルへの書き込みや閉じる操作のあと SECONDS 秒 (既定 2) 変化がなくなるまで待ちます\n      --undo[=ID]  このユーザーが最後に行った実行 (ID があればその実行) を元に戻します (パスは不要)\n      --finish[=ID]\n                   途中で終わった実行を終わらせます (パスは不要)\n      --list-runs  記録が残っている実行を、新しいものから ID とともに表示します\n      --help       この説明を表示します\n      --version    バージョンを表示します\n\n終了ステータス: 0 すべてリネームした、変更不要、またはそのままにした (同じ名前のもの、UTF-8 ではない名前) / 1 失敗、拒否、未処理があった / 2 コマンドラインの誤り (何もしていません)");
    case MessageId::CliUnknownOption:
        return QT_TRANSLATE_NOOP("Message", "不明なオプションです: %1");
    case MessageId::CliNoPath:
        return QT_TRANSLATE_NOOP("Message", "パスが指定されていません");
    case MessageId::CliTryHelp:
        return QT_TRANSLATE_NOOP("Message", "使い方は velmora-cli --help で確認できます");
    case MessageId::CliDryRunSummary:
        // Foretells instead of reporting, but keeps RunSummary's order: can be renamed, will fail,
        // needs no change.
        return QT_TRANSLATE_NOOP("Message", "確認: %1 件をリネームできます、%2 件は失敗します、%3 件は変更不要");
    case MessageId::CliNotReached:
        return QT_TRANSLATE_NOOP("Message", "中止したため処理していません");
    case MessageId::CliProgress:
        // The places are done, total, rate per second and time left. At 120 of 480 and 40 a
        // second, the 360 remaining would take 9 seconds. No unit follows %4, so that argument has
        // to bring its own.
        return QT_TRANSLATE_NOOP("Message", "%1 / %2 件  %3 件/秒  残り %4");
    case MessageId::TwinFileExists:
        // Files and folders have a whole sentence each, here and in the next case. Putting the
        // word for the kind in as an argument would leave a translation unable to fit the rest of
        // the sentence to it.
        return QT_TRANSLATE_NOOP("Message", "同じ名前 (NFC) の別のファイルが既にあります: %1");
    case MessageId::TwinFolderExists:
        return QT_TRANSLATE_NOOP("Message", "同じ名前 (NFC) の別のフォルダーが既にあります: %1");
    case MessageId::NoFreeName:
        return QT_TRANSLATE_NOOP("Message", "番号を付けた空いている名前が見つかりません");
    case MessageId::KeptBoth:
        // Tells of a rename that did happen, under another name than the plain NFC one. %1 is the
        // numbered name, of the form the usage text shows as "名前 (2).拡張子".
        return QT_TRANSLATE_NOOP("Message", "同じ名前 (NFC) のものが既にあるため、番号を付けた %1 にしました");
    case MessageId::StepFromAside:
        return QT_TRANSLATE_NOOP("Message", "一時的な名前 %1 から新しい名前にできませんでした");
    case MessageId::RunStopped:
        // Takes the same four counts in the same order as RunSummaryNotReached; only the opening
        // word differs, saying that the run was stopped and not completed.
        return QT_TRANSLATE_NOOP("Message", "中止: %1 件リネーム、%2 件失敗、%3 件は変更不要、%4 件は未処理");
    case MessageId::CliRunsHeader:
        // Seven tabs part eight column titles: id, start, program, renamed, failed, left as they
        // are, state and given paths. A translation must keep the tabs and the order, or the
        // titles no longer stand over the values of the rows.
        return QT_TRANSLATE_NOOP("Message", "ID\t開始\tプログラム\tリネーム\t失敗\tそのまま\t状態\t指定したパス");
    case MessageId::CliRunsMoreGiven:
        return QT_TRANSLATE_NOOP("Message", "(ほか %1 件)");
    case MessageId::TrashUnavailable:
        // The Trash texts give separate reasons why a file stayed where it was, so that the user
        // can tell a lasting obstacle, like a volume without a usable trash, from one that a new
        // comparison may clear.
        return QT_TRANSLATE_NOOP("Message", "このファイルのあるボリュームには使えるごみ箱がありません");
    case MessageId::TrashContentsDiffer:
        // Contents known to differ are told apart from contents that could not be compared, which
        // is the next case. In the second, nothing is claimed about whether the files are alike.
        return QT_TRANSLATE_NOOP("Message", "同じ名前 (NFC) のファイルと内容が異なるため、ごみ箱へ移しませんでした");
    case MessageId::TrashContentsUnread:
        return QT_TRANSLATE_NOOP("Message", "同じ名前 (NFC) のファイルと比べられないため、ごみ箱へ移しませんでした");
    case MessageId::TrashNotJournaled:
        // The bracket gives the reason: without a journal entry the move could not be undone, so
        // it is not made at all.
        return QT_TRANSLATE_NOOP("Message", "実行記録を書けないため、ごみ箱へ移しませんでした (元に戻せなくなるため)");
    case MessageId::TrashStopped:
        return QT_TRANSLATE_NOOP("Message", "中止したため、ごみ箱へ移していません");
    case MessageId::TrashFolderKept:
        return QT_TRANSLATE_NOOP("Message", "フォルダーはごみ箱へ移しません。そのままにしました");
    case MessageId::TrashTwinGone:
        // Moving a file to the trash is only harmless to its contents while the twin with the NFC
        // name exists. This text and the two after it cover what can happen to that after a
        // comparison: the twin is gone, the twin is another file, or the contents have changed.
        return QT_TRANSLATE_NOOP("Message", "名前 (NFC) を残すはずのファイルがなくなったため、ごみ箱へ移しませんでした");
    case MessageId::TrashTwinReplaced:
        return QT_TRANSLATE_NOOP("Message", "名前 (NFC) のファイルが比べた後に別のものに替わったため、ごみ箱へ移しませんでした");
    case MessageId::TrashContentsChanged:
        return QT_TRANSLATE_NOOP("Message", "比べた後に内容が変わったため、ごみ箱へ移しませんでした");
    case MessageId::WatchOverflow:
        // Lost notices cannot be asked for again, so the text announces a fresh walk of the
        // watched folders, which finds the names without them.
        return QT_TRANSLATE_NOOP("Message", "変更の知らせが多すぎて一部が失われたため、監視しているフォルダーをもう一度調べます");
    case MessageId::WatchLimit:
        // %1 is the limit in force. The number in the suggested command is fixed text and is not
        // worked out from %1. Like WatchFolderUnwatched, the text promises another look every few
        // minutes below this point, so a change of that behaviour has to be followed in both.
        return QT_TRANSLATE_NOOP("Message", "監視できるフォルダーの数の上限 (fs.inotify.max_user_watches = %1) に達しました。ここから下は数分ごとに調べ直します。上限を上げるには: sudo sysctl fs.inotify.max_user_watches=524288");
    case MessageId::WatchRootNotNfc:
        // The watch does not rename the watched folder itself, so the text hands that step to the
        // user: %1 is the name to give it, not the name it has now.
        return QT_TRANSLATE_NOOP("Message", "監視するフォルダー自身の名前が NFC ではありません。監視は監視するフォルダー自身の名前を変えません。手で「%1」に変えるか、それを含むフォルダーに velmora-cli -r を実行してください");
    case MessageId::WatchRootWaiting:
        // Says that the watch waits for the folder to return, and WatchRootBack is its counterpart
        // when it does. WatchRootGone below makes no such promise, so the two are not
        // interchangeable.
        return QT_TRANSLATE_NOOP("Message", "監視していたフォルダーがなくなりました。戻るのを待ちます");
    case MessageId::WatchRootBack:
        return QT_TRANSLATE_NOOP("Message", "監視していたフォルダーが戻りました。もう一度監視します");
    case MessageId::WatchFolderUnwatched:
        return QT_TRANSLATE_NOOP("Message", "このフォルダーは監視できません (%1)。ここから下は数分ごとに調べ直します");
    case MessageId::WatchLeftAsUndone:
        // Without leaving such a name alone, the watch and an undo would work against each other:
        // one gives the name back and the other changes it again. The rest lasts until the name
        // changes once more.
        return QT_TRANSLATE_NOOP("Message", "元に戻された名前なので、もう一度変わるまでこのままにします");
    case MessageId::WatchRootGone:
        return QT_TRANSLATE_NOOP("Message", "監視していたフォルダーがなくなりました");
    case MessageId::WatchLoop:
        // The bound of 3 times in 10 minutes is written out and has no place of its own, so it
        // must be edited here whenever the watch's own bound changes.
        return QT_TRANSLATE_NOOP("Message", "別のプログラムが名前を元に戻しているため、これ以上は変えません (10 分間に 3 回)");
    case MessageId::WatchUnavailable:
        return QT_TRANSLATE_NOOP("Message", "このシステムではフォルダーを監視できません");
    case MessageId::WatchWatching:
        return QT_TRANSLATE_NOOP("Message", "監視を始めました。届いた名前は落ち着きしだい NFC にします");
    case MessageId::CliBadValue:
        return QT_TRANSLATE_NOOP("Message", "オプション %1 の値が正しくありません: %2");
    case MessageId::JournalUnwritable:
        // Four texts deal with a journal that cannot be used, and they differ in what has happened
        // to the names. This one ends a run at the point it had reached, so earlier renames may
        // stand.
        return QT_TRANSLATE_NOOP("Message", "実行記録 (元に戻すための記録) を書けないため、ここで中止しました");
    case MessageId::JournalMissing:
        // Here the cost is the undo: the run is said to be one that cannot be taken back.
        return QT_TRANSLATE_NOOP("Message", "実行記録のフォルダーを作れないため、この実行は元に戻せません");
    case MessageId::JournalCannotBegin:
        // Nothing has been renamed yet when this is said. %1 is where the journal was to be
        // written and %2 is why it could not be.
        return QT_TRANSLATE_NOOP("Message", "実行記録 (元に戻すための記録) を %1 に書けないため、何もリネームしていません: %2");
    case MessageId::WatchJournalWaits:
        // Has the same two places as JournalCannotBegin, but a watch does not end over it: names
        // that are found wait until the journal can be written again.
        return QT_TRANSLATE_NOOP("Message", "実行記録 (元に戻すための記録) を %1 に書けないため、書けるようになるまで見つけた名前をリネームせずに待ちます: %2");
    case MessageId::HoldsJournalFolder:
        return QT_TRANSLATE_NOOP("Message", "Velmora の実行記録のフォルダー (%1) があるため、そのままにしました");
    case MessageId::JournalFolderInTree:
        // Does not say what would be made, so it reads as the reason after another text and not on
        // its own. %1 is the folder of the run in which the new one would land.
        return QT_TRANSLATE_NOOP("Message", "作ると、この実行が扱うフォルダー %1 の中にできてしまいます");
    case MessageId::UndoSummary:
        // The second number counts what could not be put back, so the two together make up the
        // names tried. FinishSummary has the same shape for the other direction.
        return QT_TRANSLATE_NOOP("Message", "元に戻しました: %1 件、%2 件は戻せませんでした");
    case MessageId::FinishSummary:
        return QT_TRANSLATE_NOOP("Message", "終わらせました: %1 件、%2 件は失敗しました");
    case MessageId::CliRecoverHow:
        return QT_TRANSLATE_NOOP("Message", "元に戻すには velmora-cli --undo、終わらせるには velmora-cli --finish を実行してください");
    case MessageId::NothingToUndo:
        return QT_TRANSLATE_NOOP("Message", "元に戻せる実行の記録がありません");
    case MessageId::NothingToFinish:
        return QT_TRANSLATE_NOOP("Message", "途中で止まった実行の記録がありません");
    case MessageId::JournalInUse:
        return QT_TRANSLATE_NOOP("Message", "この実行の記録は、まだ続いている実行が使っています");
    case MessageId::NotConfirmed:
        // Undoing or finishing goes by what can be confirmed: when the thing found may not be the
        // one the run renamed, it is left. The next text covers an empty file or folder that the
        // run may have made just to hold a new name.
        return QT_TRANSLATE_NOOP("Message", "実行がリネームしたものと同じか確かめられないため、そのままにします");
    case MessageId::ClaimNotConfirmed:
        return QT_TRANSLATE_NOOP("Message", "実行が新しい名前を確保するために作った空のファイルかフォルダーかもしれませんが、確かめられないため、そのままにします");
    case MessageId::CliRecoverNoPath:
        return QT_TRANSLATE_NOOP("Message", "--undo、--finish、--list-runs には、パスも -n も指定できません");
    case MessageId::CliStopped:
        // Only three places, and %3 means not dealt with. In RunStopped %3 is the count needing no
        // change and the undealt ones are %4, so the arguments of one cannot be handed to the
        // other unchanged.
        return QT_TRANSLATE_NOOP("Message", "中止: %1 件リネーム、%2 件失敗、%3 件は未処理 — 続けるには同じコマンドをもう一度実行してください");
    case MessageId::CliSkipped:
        // %1 is the sum of the other two, for example 5 for 3 twins and 2 names not in UTF-8.
        // Nothing adds them up here, so the caller must pass matching numbers. The two reasons are
        // those of LeftAlone, each with the option that would act on it; the windows'
        // LeftAsTheyAre takes the same counts without naming options.
        return QT_TRANSLATE_NOOP("Message", "%1 件はそのままにしました: 同じ名前 (NFC) のものがある %2 件 (--on-conflict=keep-both で両方残せます)、UTF-8 ではない名前 %3 件 (--encoding で読めます)");
    case MessageId::CliListUnreadable:
        return QT_TRANSLATE_NOOP("Message", "--files-from の一覧を読めません: %1 (%2)");
    case MessageId::CliListPathTooLong:
        // The limit %2 is counted in bytes, while the next text wants it in megabytes. The unit is
        // part of each sentence, so a value passed in the wrong one would still look right.
        return QT_TRANSLATE_NOOP("Message", "--files-from の一覧 %1 に %2 バイトより長いパスがあります。何もしていません");
    case MessageId::CliListTooLarge:
        return QT_TRANSLATE_NOOP("Message", "--files-from の一覧 %1 が大きすぎます (%2 MB まで)。何もしていません");
    case MessageId::CliListStopped:
        return QT_TRANSLATE_NOOP("Message", "一覧を読んでいる間に中止しました。名前は何も変えていません");
    case MessageId::CliRunsRemoved:
        // %1 is how many journals of finished runs are kept, not how many were deleted.
        return QT_TRANSLATE_NOOP("Message", "古い実行の記録は削除されています (終わった実行の記録は新しいものから %1 件まで残します)");
    case MessageId::ZipNotArchive:
        return QT_TRANSLATE_NOOP("Message", "ZIP ファイルではありません (終端レコードが見つかりません)");
    case MessageId::ZipSplit:
        return QT_TRANSLATE_NOOP("Message", "分割された ZIP ファイルは扱えません");
    case MessageId::ZipMaskedDirectory:
        // In this case even the list of names cannot be read, unlike an archive in which single
        // entries are encrypted; those have texts of their own, ZipEntryEncrypted and
        // ZipEncryptedNotExtracted.
        return QT_TRANSLATE_NOOP("Message", "中央ディレクトリが暗号化された ZIP ファイルは扱えません");
    case MessageId::ZipDirectoryDamaged:
        return QT_TRANSLATE_NOOP("Message", "ZIP ファイルの中央ディレクトリが壊れています");
    case MessageId::ZipEntryDamaged:
        return QT_TRANSLATE_NOOP("Message", "ZIP ファイルの項目 %1 が壊れています");
    case MessageId::ZipOverlapping:
        return QT_TRANSLATE_NOOP("Message", "ZIP ファイルの項目 %1 と %2 が重なっています");
    case MessageId::ZipLocalDisagrees:
        // A ZIP file stores an entry's details twice, in the central directory and in a local
        // header before the data. When the two disagree, programs may read the same file
        // differently, so the entry is named.
        return QT_TRANSLATE_NOOP("Message", "ZIP ファイルの項目 %1 のローカル ヘッダーが中央ディレクトリと一致しません");
    case MessageId::ZipReadFailed:
        return QT_TRANSLATE_NOOP("Message", "ZIP ファイルを読めませんでした: %1");
    case MessageId::ZipCrcMismatch:
        return QT_TRANSLATE_NOOP("Message", "ZIP ファイルの項目 %1 の CRC-32 が一致しません");
    case MessageId::ZipEntryMethod:
        // %1 is the entry and %2 the number of the method. ZipMethodNotExtracted below has the
        // method as %1 and no place for the entry, so the two need different arguments.
        return QT_TRANSLATE_NOOP("Message", "%1 は圧縮方式 %2 のため展開できません");
    case MessageId::ZipEntryEncrypted:
        return QT_TRANSLATE_NOOP("Message", "%1 は暗号化されているため展開できません");
    case MessageId::ZipWriteFailed:
        return QT_TRANSLATE_NOOP("Message", "修正した ZIP ファイルを書き出せませんでした");
    case MessageId::ZipRepairTooLarge:
        // Correcting names can make an archive grow: a kana takes 2 bytes in CP932 and 3 in UTF-8.
        // One close to the limits of the plain format's 32-bit fields can thereby need zip64
        // records.
        return QT_TRANSLATE_NOOP("Message", "修正すると zip64 の記録が必要になりますが、元の ZIP ファイルにはないため修正しません");
    case MessageId::ZipVerifyFailed:
        // Failing to check the written file and finding a difference in it are kept apart: here %1
        // is the cause, in the next text it is the entry that does not match.
        return QT_TRANSLATE_NOOP("Message", "書き出した ZIP ファイルを確かめられませんでした: %1");
    case MessageId::ZipVerifyDisagrees:
        return QT_TRANSLATE_NOOP("Message", "書き出した ZIP ファイルの項目 %1 が元と一致しません");
    case MessageId::ZipNotRepaired:
        // The bracket assures the user that the original file is unchanged, so this id fits only
        // failures that come before it is replaced. %1 is the archive and %2 the reason.
        return QT_TRANSLATE_NOOP("Message", "%1 は修正しませんでした (元のファイルはそのままです): %2");
    case MessageId::ZipRepaired:
        // This text, ZipWouldRepair and ZipNothingToRepair are the three outcomes for one archive.
        // The first two take the same arguments, so a trial and a real run differ only in the id
        // chosen.
        return QT_TRANSLATE_NOOP("Message", "%1: %2 件の名前を直しました");
    case MessageId::ZipWouldRepair:
        return QT_TRANSLATE_NOOP("Message", "%1: %2 件の名前を直せます (何も変更していません)");
    case MessageId::ZipNothingToRepair:
        return QT_TRANSLATE_NOOP("Message", "%1: 直す名前はありません");
    case MessageId::ZipTwinEntry:
        // Left as it is when correcting names, whereas ZipTwinNotExtracted says the same clash
        // kept an entry from being extracted. The pairs differ in what became of the entry, so the
        // id depends on the task at hand.
        return QT_TRANSLATE_NOOP("Message", "同じ名前 (NFC) の項目 %1 があるため、そのままにしました");
    case MessageId::ZipNameUnread:
        // Points to a command-line option. The windows have ArchiveHintUnread for the same case,
        // which names their own control instead.
        return QT_TRANSLATE_NOOP("Message", "名前の文字コードを決められないため、そのままにしました (--encoding で指定できます)");
    case MessageId::ZipMacDropped:
        // Sums up a whole archive by a count; ZipMacLeftOut is the text for a single entry and has
        // no place.
        return QT_TRANSLATE_NOOP("Message", "%1 件の macOS の付属ファイル (__MACOSX/、._) を除きました");
    case MessageId::ZipReadIn:
        return QT_TRANSLATE_NOOP("Message", "名前を %1 として読みました");
    case MessageId::ZipMacLeftOut:
        return QT_TRANSLATE_NOOP("Message", "macOS の付属ファイルのため、除きました");
    case MessageId::ZipUnsafeName:
        // This text and the two after it describe the ways an entry could land outside the chosen
        // folder: through its own name, as with "../a.txt", through a link above it, or by being a
        // link that points out.
        return QT_TRANSLATE_NOOP("Message", "名前が展開先フォルダーの外を指すため、展開しませんでした");
    case MessageId::ZipBelowLink:
        // Writing below a link follows it to wherever it points, so the entry's path alone does
        // not tell where the file would end up.
        return QT_TRANSLATE_NOOP("Message", "アーカイブ内のリンクの下にあるため、展開しませんでした");
    case MessageId::ZipLinkOut:
        return QT_TRANSLATE_NOOP("Message", "展開先フォルダーの外を指すリンクのため、展開しませんでした");
    case MessageId::ZipEncryptedNotExtracted:
        return QT_TRANSLATE_NOOP("Message", "暗号化されているため、展開しませんでした");
    case MessageId::ZipMethodNotExtracted:
        return QT_TRANSLATE_NOOP("Message", "圧縮方式 %1 は読めないため、展開しませんでした");
    case MessageId::ZipTwinNotExtracted:
        return QT_TRANSLATE_NOOP("Message", "同じ名前 (NFC) の項目 %1 があるため、展開しませんでした");
    case MessageId::ZipUnreadNotExtracted:
        return QT_TRANSLATE_NOOP("Message", "名前の文字コードを決められないため、展開しませんでした (--encoding で指定できます)");
    case MessageId::ZipFolderNotMade:
        // An entry cannot be written without the folder that is to hold it; %1 names that folder,
        // not the entry.
        return QT_TRANSLATE_NOOP("Message", "入れるフォルダー %1 を作れなかったため、展開しませんでした");
    case MessageId::ZipExtracted:
        // Archive, destination and count, in the same order as in ZipWouldExtract, which announces
        // the same thing before it is done.
        return QT_TRANSLATE_NOOP("Message", "%1 を %2 に展開しました (%3 件)");
    case MessageId::ZipWouldExtract:
        return QT_TRANSLATE_NOOP("Message", "%1 を %2 に展開します (%3 件)");
    case MessageId::ZipNotExtracted:
        return QT_TRANSLATE_NOOP("Message", "%1 を展開できませんでした: %2");
    case MessageId::ZipSomeNotExtracted:
        return QT_TRANSLATE_NOOP("Message", "%1 件は展開しませんでした");
    case MessageId::ZipWrittenMeanwhile:
        // Replacing the archive now would throw away what the other program wrote, since the
        // corrected copy was made from the earlier contents.
        return QT_TRANSLATE_NOOP("Message", "修復しているあいだに別のプログラムが書き換えたため、置き換えません");
    case MessageId::ExtractedChanged:
        // Undoing an extraction removes only what it made. A file changed since then holds
        // someone's later work and stays, and the next text keeps a folder that has gained other
        // contents.
        return QT_TRANSLATE_NOOP("Message", "展開した後に変わったため、そのままにします");
    case MessageId::ExtractedFolderKept:
        return QT_TRANSLATE_NOOP("Message", "展開したもの以外が入っているため、フォルダーを残します");
    case MessageId::ExtractedRemoved:
        return QT_TRANSLATE_NOOP("Message", "%1 を削除しました");
    case MessageId::ZipStopped:
        // Holds for a stop that leaves everything as it was. An extraction stopped midway needs
        // ZipExtractStopped, which speaks only of the remaining entries, since earlier ones may
        // already be on disk.
        return QT_TRANSLATE_NOOP("Message", "中止したため、何も変えていません");
    case MessageId::ZipExtractStopped:
        return QT_TRANSLATE_NOOP("Message", "中止したため、残りの項目は展開していません");
    }
    // Reached by ids without a case above. A plain search from the front is enough for a table of
    // this size, and the checks above leave no second entry that could match.
    for (const WindowText &text : kWindowTexts) {
        if (text.id == id)
            return text.text;
    }
    // A number unknown to both still yields a usable text: the first argument is shown as it is,
    // the same as for Verbatim, and further arguments have no place.
    return "%1";
}

} // namespace velmora
