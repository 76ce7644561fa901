// Builds the window's controls once, with the sizes the window opens at.

#include "FileGridModel.h"
#include "ChangeMarkDelegate.h"
#include "ElidedLabel.h"
#include "FolderColumnDelegate.h"
#include "app/common/GridOrder.h"
#include "app/common/EncodingChoices.h"
#include "app/common/GridRules.h"
#include "app/common/ToolBarRules.h"
#include "QtText.h"
#include "UnitFormMain.h"
#include "app/common/WindowMessageIds.h"
#include "app/common/WindowPlan.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

using namespace plan;

// Creates the window's actions, menus and widgets in one pass and joins them together. The actions
// come first, because the shortcuts, the tool-bar buttons and the grid's context menu all point to
// them. A tool-bar button triggers its action when clicked, and the action's enabled and checked
// states flow back to the button. Tables settle which shortcuts, buttons and context menu entries
// there are and in what order; loops walk them and switches map each entry to its member. Qt
// parents own the objects made here, and the opening sizes are shared out last, when both panes
// exist.
template <typename Widget, typename... Args>
Widget *Make(const char *name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The layout is installed on owner, which then owns it. Without margins or spacing the planned
// heights add up exactly, which the splitter sizes at the end of BuildLayout count on.
QVBoxLayout *TightColumn(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A tool-bar button shows its own text. Binding it to its action with
// setDefaultAction would make it take the action's text back at every change.
QToolButton *MakeSpeedButton(const char *name, QWidget *toolBar, QAction *action, const QString &text, int width)
{
    auto *button = Make<QToolButton>(name, toolBar);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click leaves the keyboard focus where it was, in the grid or the log.
    button->setFocusPolicy(Qt::NoFocus);
    // Wide enough for its label in the font in use, never narrower than planned.
    button->setFixedSize(FittedButtonWidth(width, button->sizeHint().width()), kToolBarHeight);
    // A click on a checkable button flips the button first, then the action flips itself in
    // trigger. The handler below then sets the button to the action's state, so the two cannot
    // drift apart.
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // Passing the button as context ends the connection when the button is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setChecked(action->isChecked());
    });
    // The changed signal reports later changes only, so the starting state is copied here. Tooltip
    // and checkability are read just this once, so the action must have both, shortcut name
    // included, before its button is made.
    button->setCheckable(action->isCheckable());
    button->setToolTip(action->toolTip());
    button->setEnabled(action->isEnabled());
    // The tool bar must already have its layout; the button goes to the end of it.
    toolBar->layout()->addWidget(button);
    return button;
}

// Widens the two name columns with the grid, as the window grows.
class NameColumnsFollowWidth final : public QObject {
public:
    // As a child of the grid, the filter lives no longer than the grid it points to.
    explicit NameColumnsFollowWidth(QTableView *grid) : QObject(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == grid_->viewport()) {
            // Both name columns get the same width, worked out from the viewport's width, the room
            // taken by the mark and folder columns, the planned 300 and the 24 kept free. A width
            // the user has dragged lasts until the next resize.
            const int width = NameColumnWidth(grid_->viewport()->width(),
                                              grid_->columnWidth(kColumnDifferent) + grid_->columnWidth(kColumnFolder),
                                              kPlannedNameWidth, kKeptFree);
            grid_->setColumnWidth(kColumnSource, width);
            grid_->setColumnWidth(kColumnDest, width);
        }
        // The event has to go on: the scroll area lays itself out from the same resize.
        return false;
    }

private:
    static constexpr int kPlannedNameWidth = 300;
    // Room for the vertical scroll bar, so that a list that grows long does
    // not push the second name column out of sight.
    static constexpr int kKeptFree = 24;
    QTableView *grid_;
};

// "ファイル選択 (Ctrl+O)": a button's tooltip names its shortcut.
void NameShortcut(QAction *action, const QKeySequence &keys)
{
    action->setShortcut(keys);
    // A checkable action keeps its explaining tooltip and gets the keys added; any other starts
    // from its plain text. For a checkable action a second call would therefore name the keys
    // twice.
    const QString tip = action->isCheckable() ? action->toolTip() : action->text();
    action->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
}

} // namespace

// Returns the member as it stands, so the actions must exist before the first call. The switch has
// no default, which lets a compiler warn when a command is added to the enum without a case here.
QAction *TFormMain::ActionOf(plan::Command command) const noexcept
{
    switch (command) {
    case plan::Command::SelectFile: return ActionSelectFile;
    case plan::Command::SelectFolder: return ActionSelectDirectory;
    case plan::Command::RenameStart: return ActionRenameStart;
    case plan::Command::RenameClear: return ActionRenameClear;
    case plan::Command::RenameStop: return ActionRenameStop;
    case plan::Command::IncludeSubfolders: return ActionIncludeSubfolders;
    case plan::Command::PendingOnly: return ActionShowPendingOnly;
    case plan::Command::ShowChange: return ActionShowChange;
    case plan::Command::KeepBoth: return ActionKeepBoth;
    case plan::Command::Undo: return ActionUndo;
    case plan::Command::FirstFailure: return ActionFirstFailure;
    }
    return ActionSelectFile;
}

void TFormMain::BuildLayout()
{
    setWindowTitle(QStringLiteral("Velmora"));
    setAcceptDrops(true);

    LayoutMain = Make<QWidget>("LayoutMain", this);
    TightColumn(this)->addWidget(LayoutMain);
    QVBoxLayout *mainColumn = TightColumn(LayoutMain);

    // A plain object that serves as parent to the actions. It is no widget, so it cannot make
    // their shortcuts work; the window takes the actions on for that further down.
    ActionList1 = Make<QObject>("ActionList1", this);
    ActionRenameStart = Make<QAction>("ActionRenameStart", tr("リネーム開始"), ActionList1);
    ActionRenameClear = Make<QAction>("ActionRenameClear", tr("クリア"), ActionList1);
    ActionSelectFile = Make<QAction>("ActionSelectFile", tr("ファイル選択"), ActionList1);
    ActionSelectDirectory = Make<QAction>("ActionSelectDirectory", tr("フォルダー選択"), ActionList1);
    ActionRenameStop = Make<QAction>("ActionRenameStop", tr("中止"), ActionList1);
    ActionRenameStop->setEnabled(false);
    ActionIncludeSubfolders = Make<QAction>("ActionIncludeSubfolders", tr("サブフォルダー"), ActionList1);
    ActionIncludeSubfolders->setCheckable(true);
    ActionIncludeSubfolders->setToolTip(tr("フォルダーを中身ごと追加します（名前が変わるものだけを一覧に載せます）"));
    ActionShowPendingOnly = Make<QAction>("ActionShowPendingOnly", tr("未処理のみ"), ActionList1);
    ActionShowPendingOnly->setCheckable(true);
    ActionShowPendingOnly->setToolTip(tr("まだリネームされていない項目だけを表示します"));
    ActionShowChange = Make<QAction>("ActionShowChange", tr("変更内容を表示"), ActionList1);
    ActionKeepBoth = Make<QAction>("ActionKeepBoth", tr("両方残す"), ActionList1);
    ActionKeepBoth->setCheckable(true);
    ActionKeepBoth->setToolTip(
        tr("変換後の名前 (NFC) のファイルやフォルダーが既にあるとき、「名前 (2)」のように番号を付けて両方残します"));

    auto *encodingMenu = new QMenu(tr("文字コード"), this);
    encodingMenu->setObjectName(QStringLiteral("MenuEncoding"));
    EncodingChoices = new QActionGroup(encodingMenu);
    EncodingChoices->setExclusive(true);
    // Adds a checkable entry that carries value as its data and belongs to the exclusive group, so
    // checking one choice unchecks the one before.
    const auto addChoice = [&](const QString &text, const QVariant &value) {
        QAction *choice = encodingMenu->addAction(text);
        choice->setCheckable(true);
        choice->setData(value);
        EncodingChoices->addAction(choice);
        return choice;
    };
    // Each choice holds its index in the menu both windows share.
    addChoice(tr("変換しない"), static_cast<uint>(kEncodingChoiceRefuse))->setChecked(true);
    addChoice(tr("自動"), static_cast<uint>(kEncodingChoiceAuto));
    // The two choices above have fixed texts; the others are labelled by their encoding. Each
    // index from here up to EncodingChoiceCount() must have an encoding, because the result is
    // dereferenced.
    for (std::size_t choice = kEncodingChoiceAuto + 1; choice < EncodingChoiceCount(); ++choice)
        addChoice(ToQString(EncodingLabel(*EncodingOfChoice(choice))), static_cast<uint>(choice));
    // The action that stands for the whole menu. Added to the grid's context menu, it appears
    // there as a submenu. It belongs to encodingMenu and not to ActionList1.
    ActionEncoding = encodingMenu->menuAction();
    ActionEncoding->setObjectName(QStringLiteral("ActionEncoding"));
    ActionEncoding->setToolTip(tr("UTF-8 ではない名前を、どの文字コードの名前として読むかを選びます"));
    ActionUndo = Make<QAction>("ActionUndo", tr("元に戻す"), ActionList1);
    // Nothing can be undone yet; Completed sets this again from the session after each run or
    // scan.
    ActionUndo->setEnabled(false);
    ActionHistory = Make<QAction>("ActionHistory", ToQString(FTexts.Template(WindowMessageId::HistoryMenu)),
                                  ActionList1);
    ActionArchives = Make<QAction>("ActionArchives", ToQString(FTexts.Template(WindowMessageId::ArchiveMenu)),
                                   ActionList1);
    ActionOpenJournals = Make<QAction>("ActionOpenJournals", tr("実行記録のフォルダーを開く"), ActionList1);
    ActionFixMojibake = Make<QAction>("ActionFixMojibake", tr("文字化けを直す"), ActionList1);
    ActionFixMojibake->setCheckable(true);
    ActionFixMojibake->setToolTip(
        tr("別のコード ページで表示された名前 (zip ファイルでよく起こります) を元の名前に戻す案を一覧に示します"));
    ActionKeepCjkCompat = Make<QAction>("ActionKeepCjkCompat", tr("互換漢字はそのまま"), ActionList1);
    ActionKeepCjkCompat->setCheckable(true);
    ActionKeepCjkCompat->setToolTip(
        tr("互換漢字 (\uFA19 U+FA19 など) を統合漢字に変えず、書かれたまま残します。名前のほかの部分は NFC にします"));
    ActionTrashSameTwins = Make<QAction>("ActionTrashSameTwins", tr("同じ内容の双子をごみ箱へ"), ActionList1);
    ActionTrashSameTwins->setEnabled(false);
    ActionTrashSameTwins->setToolTip(tr("名前 (NFC) の同じファイルと内容がまったく同じなら、分解形 (NFD) の名前のほうをごみ箱へ移します。元に戻すで戻せます"));
    ActionWatchedFolders = Make<QAction>("ActionWatchedFolders", tr("監視するフォルダー…"), ActionList1);
    ActionWatchedFolders->setToolTip(tr("ログインしている間、選んだフォルダーに入ってくる名前も NFC に保ちます"));
    // Its text is the session's count of the log's errors, which names the key.
    ActionFirstFailure = Make<QAction>("ActionFirstFailure", QString(), ActionList1);
    // Stays disabled until ShowFailures brings a text that is not empty.
    ActionFirstFailure->setEnabled(false);
    // The keys of the plan both windows share; they work anywhere in the window.
    for (const plan::Shortcut &shortcut : kShortcuts) {
        QAction *action = ActionOf(shortcut.command);
        // Read as portable text, the plan's keys mean the same under any system language;
        // NameShortcut shows them to the user in native form.
        const QKeySequence keys(ToQString(ShortcutText(shortcut.command)), QKeySequence::PortableText);
        // The strip names its key itself.
        shortcut.command == plan::Command::FirstFailure ? action->setShortcut(keys) : NameShortcut(action, keys);
        // A shortcut works only when a widget carries its action, and the window is the widget
        // that holds all the others.
        addAction(action);
    }

    ToolBar1 = Make<QWidget>("ToolBar1", LayoutMain);
    ToolBar1->setFixedHeight(kToolBarHeight);
    // Must exist before the loop, since MakeSpeedButton adds each button to the tool bar's layout.
    auto *toolRow = new QHBoxLayout(ToolBar1);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->setSpacing(0);
    for (const ButtonPlan &plan : kToolBar) {
        switch (plan.button) {
        case ToolButton::SelectFile:
            SpeedButton3 = MakeSpeedButton("SpeedButton3", ToolBar1, ActionSelectFile, ActionSelectFile->text(), plan.width);
            break;
        case ToolButton::SelectFolder:
            SpeedButton4 = MakeSpeedButton("SpeedButton4", ToolBar1, ActionSelectDirectory,
                                           ActionSelectDirectory->text(), plan.width);
            break;
        case ToolButton::RenameStart:
            SpeedButton1 = MakeSpeedButton("SpeedButton1", ToolBar1, ActionRenameStart, ActionRenameStart->text(),
                                           plan.width);
            // In the start button's place while a run or a walk goes on.
            SpeedButton6 = MakeSpeedButton("SpeedButton6", ToolBar1, ActionRenameStop, ActionRenameStop->text(),
                                           SpeedButton1->width());
            // It was given the start button's fitted width as its planned one, so the neighbours
            // stay put when the two change places, unless the stop label needs more room. While
            // hidden it takes no space in the row.
            SpeedButton6->hide();
            break;
        case ToolButton::RenameClear:
            // The button says in full what is cleared, while the action keeps its shorter text for
            // other uses.
            SpeedButton2 = MakeSpeedButton("SpeedButton2", ToolBar1, ActionRenameClear, tr("ファイル一覧クリア"),
                                           plan.width);
            break;
        case ToolButton::IncludeSubfolders:
            SpeedButton5 = MakeSpeedButton("SpeedButton5", ToolBar1, ActionIncludeSubfolders,
                                           ActionIncludeSubfolders->text(), plan.width);
            break;
        case ToolButton::PendingOnly:
            SpeedButton7 = MakeSpeedButton("SpeedButton7", ToolBar1, ActionShowPendingOnly,
                                           ActionShowPendingOnly->text(), plan.width);
            // ShowRowChoices fits the button anew when its label changes and needs the planned
            // width as the lower limit. Measured against its current width instead, the button
            // could grow but not shrink back.
            FPendingButtonWidth = plan.width;
            // Its arrow opens the choice of rows shown, each with its count.
            MenuFilter = new QMenu(SpeedButton7);
            MenuFilter->setObjectName(QStringLiteral("MenuFilter"));
            FilterChoices = new QActionGroup(MenuFilter);
            FilterChoices->setExclusive(true);
            for (std::size_t at = 0; at < kRowFilterCount; ++at) {
                // The plain label stands until the menu opens; MenuFilterPopup then replaces it
                // with the text that includes the count.
                QAction *choice = MenuFilter->addAction(ToQString(FilterLabel(kRowFilters[at], FTexts)));
                choice->setCheckable(true);
                // The index into kRowFilters, read back by ActionFilterExecute and
                // MenuFilterPopup.
                choice->setData(static_cast<uint>(at));
                FilterChoices->addAction(choice);
            }
            SpeedButton7->setMenu(MenuFilter);
            // A click on the button itself still toggles the action; only the arrow opens the
            // menu.
            SpeedButton7->setPopupMode(QToolButton::MenuButtonPopup);
            break;

        }
    }
    // Beside the buttons, the remembered choices that act on a run.
    LabelChoices = Make<ElidedLabel>("LabelChoices", ToolBar1);
    LabelChoices->setContentsMargins(8, 0, 8, 0);
    LabelChoices->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With its own width ignored, the label takes what the buttons leave over, and a long text
    // cannot push them aside or widen the window.
    LabelChoices->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    toolRow->addWidget(LabelChoices, 1);
    mainColumn->addWidget(ToolBar1);

    Splitter1 = Make<QSplitter>("Splitter1", Qt::Vertical, LayoutMain);
    Splitter1->setHandleWidth(kSplitterHeight);
    Splitter1->setChildrenCollapsible(false);
    mainColumn->addWidget(Splitter1, 1);

    // The mark column has an empty title. Both callbacks lead to noexcept bindings, so no
    // exception reaches the model from them.
    FGridModel = new FileGridModel(
        {QString(), ToQString(GridColumnTitle(kColumnSource, FTexts)), ToQString(GridColumnTitle(kColumnDest, FTexts)),
         ToQString(GridColumnTitle(kColumnFolder, FTexts))},
        [this](int column, int row, QVariant &value) { GridFileValueBinding(column, row, value); },
        [this](int column, int row, int role, QVariant &value) { GridFileHintBinding(column, row, role, value); },
        this);
    GridFile = Make<QTableView>("GridFile", Splitter1);
    GridFile->setModel(FGridModel);
    GridFile->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridFile->setSelectionMode(QAbstractItemView::SingleSelection);
    GridFile->setShowGrid(true);
    GridFile->setWordWrap(false);
    GridFile->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the grid for the log rather than walking its cells.
    GridFile->setTabKeyNavigation(false);
    // The window itself takes the drops. Grid and viewport each refuse them, so that a drag over
    // the cells is passed up to the window; the log does the same below.
    GridFile->setAcceptDrops(false);
    GridFile->viewport()->setAcceptDrops(false);
    GridFile->setMinimumHeight(kMinGridHeight);
    GridFile->verticalHeader()->hide();
    // Moving a column changes only where it is seen. Widths, delegates and title clicks go by the
    // logical column number, which stays the same.
    GridFile->horizontalHeader()->setSectionsMovable(true);
    // A click on a title sorts by that column: rising, falling, then the
    // list's own order again.
    GridFile->horizontalHeader()->setSectionsClickable(true);
    GridFile->horizontalHeader()->setSortIndicatorShown(true);
    // Column -1 means no arrow on any title, which matches the list's own order.
    GridFile->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    GridFile->horizontalHeader()->setStretchLastSection(false);
    // The check-mark column is narrower than the style's usual minimum.
    GridFile->horizontalHeader()->setMinimumSectionSize(16);
    GridFile->setColumnWidth(kColumnDifferent, kMarkColumnWidth);
    GridFile->setColumnWidth(kColumnSource, kNameColumnWidth);
    GridFile->setColumnWidth(kColumnDest, kNameColumnWidth);
    GridFile->setColumnWidth(kColumnFolder, kFolderColumnWidth);
    // The view does not take ownership of a delegate, so the grid is given as its parent. The same
    // goes for the one delegate that both name columns share.
    GridFile->setItemDelegateForColumn(kColumnFolder, new FolderColumnDelegate(GridFile));
    auto *marks = new ChangeMarkDelegate(GridFile);
    GridFile->setItemDelegateForColumn(kColumnSource, marks);
    GridFile->setItemDelegateForColumn(kColumnDest, marks);
    // The filter compares the watched object with the viewport, so it has to be installed there
    // and not on the grid. From now on a resize replaces the name column widths set above.
    GridFile->viewport()->installEventFilter(new NameColumnsFollowWidth(GridFile));
    // With this policy Qt builds the context menu from the grid's own actions, in the order they
    // are added, so kGridMenu settles the order of the entries.
    GridFile->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const GridMenuItem item : kGridMenu) {
        switch (item) {
        case GridMenuItem::ShowChange: GridFile->addAction(ActionShowChange); break;
        case GridMenuItem::KeepBoth: GridFile->addAction(ActionKeepBoth); break;
        case GridMenuItem::Encoding: GridFile->addAction(ActionEncoding); break;
        case GridMenuItem::FixMojibake: GridFile->addAction(ActionFixMojibake); break;
        case GridMenuItem::KeepCjkCompat: GridFile->addAction(ActionKeepCjkCompat); break;
        case GridMenuItem::TrashSameTwins: GridFile->addAction(ActionTrashSameTwins); break;
        case GridMenuItem::Undo: GridFile->addAction(ActionUndo); break;
        case GridMenuItem::History: GridFile->addAction(ActionHistory); break;
        case GridMenuItem::OpenJournals: GridFile->addAction(ActionOpenJournals); break;
        case GridMenuItem::WatchedFolders: GridFile->addAction(ActionWatchedFolders); break;
        case GridMenuItem::Archives: GridFile->addAction(ActionArchives); break;
        }
    }

    LayoutLog = Make<QWidget>("LayoutLog", Splitter1);
    LayoutLog->setMinimumHeight(kMinLogHeight);
    QVBoxLayout *logColumn = TightColumn(LayoutLog);
    MemoLog = Make<QPlainTextEdit>("MemoLog", LayoutLog);
    MemoLog->setReadOnly(true);
    MemoLog->setFocusPolicy(Qt::StrongFocus);
    // Tab moves on from the log, as it does from the grid, so the keyboard cannot get stuck in
    // either.
    MemoLog->setTabChangesFocus(true);
    MemoLog->setAcceptDrops(false);
    // The memo gives way to the progress bar down to nothing.
    MemoLog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    logColumn->addWidget(MemoLog, 1);
    ProgressBar1 = Make<QProgressBar>("ProgressBar1", LayoutLog);
    ProgressBar1->setOrientation(Qt::Horizontal);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(kProgressHeight);
    // Shown by ShowRunStarted and hidden again by ShowRunEnded.
    ProgressBar1->hide();
    logColumn->addWidget(ProgressBar1);
    // In the bar's place when no run goes on: how far a walk has got, and
    // how the last run or walk ended, seen without scrolling the log.
    // A text too long for the window's width ends in "…", and the whole
    // text is its tooltip.
    LabelSummary = Make<ElidedLabel>("LabelSummary", LayoutLog);
    LabelSummary->setFixedHeight(kProgressHeight);
    LabelSummary->setContentsMargins(4, 0, 4, 0);
    LabelSummary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LabelSummary->setFocusPolicy(Qt::NoFocus);
    // A long text never widens the window.
    LabelSummary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    LabelSummary->hide();
    // At the strip's end, after a run with errors: how many the log has, a
    // click away from the first.
    ButtonFailures = Make<QToolButton>("ButtonFailures", LayoutLog);
    // Unlike the tool-bar buttons, this one should follow its action's text, because ShowFailures
    // writes the current count there.
    ButtonFailures->setDefaultAction(ActionFirstFailure);
    ButtonFailures->setAutoRaise(true);
    ButtonFailures->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonFailures->setFixedHeight(kProgressHeight);
    ButtonFailures->setFocusPolicy(Qt::NoFocus);
    ButtonFailures->hide();
    auto *stripRow = new QHBoxLayout;
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(0);
    // The label takes the whole strip while the button is hidden and gives up only the button's
    // width when it appears.
    stripRow->addWidget(LabelSummary, 1);
    stripRow->addWidget(ButtonFailures);
    logColumn->addLayout(stripRow);

    // Pane 0 is the grid and pane 1 the log: when the window grows, the grid gets the extra height
    // and the log keeps its own.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    OpenDialog1 = Make<QFileDialog>("OpenDialog1", this);
    // Lets the user pick several files at once.
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);

    setTabOrder(GridFile, MemoLog);

    resize(kClientWidth, kClientHeight);
    // Lays the window out now rather than when it is first shown, so the splitter already has its
    // real height when the sizes are set.
    layout()->activate();
    // What the tool bar and the splitter's handle leave for both panes. The log gets kLogHeight of
    // it and the grid the rest, in the order in which the panes were added.
    const int splitterHeight = kClientHeight - kToolBarHeight - kSplitterHeight;
    Splitter1->setSizes({splitterHeight - kLogHeight, kLogHeight});
}

} // namespace velmora
