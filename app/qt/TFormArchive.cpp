/*
 * Puts an ArchiveSession on screen: clicks, choices and drops become calls on the session, and the
 * session reports back through the ArchiveView overrides, which fill the grid, log, status line
 * and progress bar. The grid's text is fetched from the session through callbacks given to its
 * model. ShowButtons decides from the session's state which controls can be used, and runs again
 * when rows, working state or the end of work are reported. A close asked for during work is
 * remembered and carried out once the session says the work is done.
 */
#include "TFormArchive.h"

#include "FileGridModel.h"
#include "HandlerBoundary.h"
#include "MainThreadHandOver.h"
#include "QtText.h"
#include "app/common/EncodingChoices.h"
#include "app/common/WindowMessageIds.h"
#include "platform/FileOperations.h"
#include "platform/FileUriList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSysInfo>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {

QString Text(platform::MessageId id, const platform::Catalogue &texts)
{
    return ToQString(texts.Template(id));
}

// The view borrows the array's bytes, so callers keep the QByteArray in a local for as long as the
// view is used.
std::string_view AsView(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

const QString kUriList = QStringLiteral("text/uri-list");

} // namespace

TFormArchive::TFormArchive(const platform::Catalogue &texts, QWidget *parent) : QDialog(parent), FTexts(texts)
{
    setObjectName(QStringLiteral("FormArchive"));
    setWindowTitle(Text(WindowMessageId::ArchiveTitle, texts));
    setAcceptDrops(true);
    FHandOver = new MainThreadHandOver(this);
    BuildLayout(texts);
    // ArchiveView is a private base: the conversion has to be made here, inside the class, since
    // std::make_unique could not make it from *this.
    ArchiveView &view = *this;
    // Comes after BuildLayout, because the session reports to overrides that write straight into
    // the widgets made there.
    FSession = std::make_unique<ArchiveSession>(*FHandOver, view, texts);
    ShowButtons();
}

TFormArchive::~TFormArchive()
{
    // Its threads joined while the widgets they tell are still there.
    FSession.reset();
}

// Runs while FSession is still null. The lambdas capture `this` and look FSession up when they are
// called, so they can be connected before the session exists.
void TFormArchive::BuildLayout(const platform::Catalogue &texts)
{
    resize(760, 460);
    auto *column = new QVBoxLayout(this);

    auto *choices = new QHBoxLayout;
    ButtonOpen = new QPushButton(Text(WindowMessageId::ArchiveOpen, texts), this);
    ButtonOpen->setObjectName(QStringLiteral("ButtonOpenArchive"));
    choices->addWidget(ButtonOpen);
    auto *encodingLabel = new QLabel(Text(WindowMessageId::ArchiveEncoding, texts), this);
    choices->addWidget(encodingLabel);
    ComboEncoding = new QComboBox(this);
    ComboEncoding->setObjectName(QStringLiteral("ComboArchiveEncoding"));
    // Names are never left unread in an archive: the choices begin with 自動.
    ComboEncoding->addItem(Text(WindowMessageId::ChoiceEncodingAuto, texts),
                           static_cast<uint>(kEncodingChoiceAuto));
    // An item's data holds its choice number, for its index is a different count: the auto choice
    // sits at index 0 and kEncodingChoiceAuto + 1 at index 1. EncodingOfChoice is dereferenced
    // without a test, so each choice above auto must have an encoding.
    for (std::size_t choice = kEncodingChoiceAuto + 1; choice < EncodingChoiceCount(); ++choice)
        ComboEncoding->addItem(ToQString(EncodingLabel(*EncodingOfChoice(choice))), static_cast<uint>(choice));
    encodingLabel->setBuddy(ComboEncoding);
    choices->addWidget(ComboEncoding);
    CheckKeepBoth = new QCheckBox(Text(WindowMessageId::ChoiceKeepBoth, texts), this);
    CheckKeepBoth->setObjectName(QStringLiteral("CheckArchiveKeepBoth"));
    choices->addWidget(CheckKeepBoth);
    CheckDropMac = new QCheckBox(Text(WindowMessageId::ArchiveDropMac, texts), this);
    CheckDropMac->setObjectName(QStringLiteral("CheckDropMacMetadata"));
    choices->addWidget(CheckDropMac);
    choices->addStretch(1);
    column->addLayout(choices);

    QStringList headers;
    for (int at = 0; at < kArchiveColumnCount; ++at)
        headers << ToQString(ArchiveColumnTitle(static_cast<ArchiveColumn>(at), texts));
    FModel = new FileGridModel(
        headers,
        [this](int col, int row, QVariant &value) {
            value = ToQString(FSession->Cell(row, static_cast<ArchiveColumn>(col)));
        },
        [this](int, int row, int role, QVariant &value) {
            // Other roles leave `value` as it came.
            if (role == Qt::ToolTipRole)
                value = ToQString(FSession->Hint(row));
        },
        this);
    GridArchive = new QTableView(this);
    GridArchive->setObjectName(QStringLiteral("GridArchive"));
    GridArchive->setModel(FModel);
    GridArchive->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridArchive->verticalHeader()->hide();
    GridArchive->horizontalHeader()->setStretchLastSection(true);
    // Widths are set after setModel, as the header has no sections to size until a model gives it
    // columns.
    GridArchive->setColumnWidth(static_cast<int>(ArchiveColumn::Mark), 25);
    GridArchive->setColumnWidth(static_cast<int>(ArchiveColumn::Name), 220);
    GridArchive->setColumnWidth(static_cast<int>(ArchiveColumn::NewName), 220);
    column->addWidget(GridArchive, 3);

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelArchiveStatus"));
    LabelStatus->setWordWrap(true);
    column->addWidget(LabelStatus);
    ProgressArchive = new QProgressBar(this);
    ProgressArchive->setObjectName(QStringLiteral("ProgressArchive"));
    ProgressArchive->hide();
    column->addWidget(ProgressArchive);
    MemoArchiveLog = new QPlainTextEdit(this);
    MemoArchiveLog->setObjectName(QStringLiteral("MemoArchiveLog"));
    MemoArchiveLog->setReadOnly(true);
    column->addWidget(MemoArchiveLog, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [&](platform::MessageId id, const char *name) {
        auto *made = new QPushButton(Text(id, texts), this);
        made->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of these. ButtonOpen is made without this helper and keeps the default.
        made->setAutoDefault(false);
        buttons->addWidget(made);
        return made;
    };
    ButtonRepair = button(WindowMessageId::ArchiveRepair, "ButtonRepairArchive");
    ButtonExtract = button(WindowMessageId::ArchiveExtract, "ButtonExtractArchive");
    ButtonStop = button(WindowMessageId::ArchiveStop, "ButtonStopArchive");
    ButtonUndo = button(WindowMessageId::ArchiveUndo, "ButtonUndoArchive");
    ButtonClose = button(WindowMessageId::HistoryClose, "ButtonCloseArchive");
    column->addLayout(buttons);

    connect(ButtonOpen, &QPushButton::clicked, this, [this] { CallHandler(this, [this] { ActionOpenExecute(); }); });
    // `activated` comes only from the user's own choice, so the setCurrentIndex in TakeChoices
    // does not come back here.
    connect(ComboEncoding, &QComboBox::activated, this,
            [this](int index) { CallHandler(this, [&] { ActionEncodingExecute(index); }); });
    connect(CheckKeepBoth, &QCheckBox::toggled, this,
            [this](bool on) { CallHandler(this, [&] { FSession->SetKeepBoth(on); ShowButtons(); }); });
    connect(CheckDropMac, &QCheckBox::toggled, this,
            [this](bool on) { CallHandler(this, [&] { FSession->SetDropMacMetadata(on); ShowButtons(); }); });
    connect(ButtonRepair, &QPushButton::clicked, this, [this] { CallHandler(this, [this] { FSession->Repair(); }); });
    connect(ButtonExtract, &QPushButton::clicked, this, [this] { CallHandler(this, [this] { FSession->Extract(); }); });
    connect(ButtonStop, &QPushButton::clicked, this, [this] { CallHandler(this, [this] { FSession->Stop(); }); });
    connect(ButtonUndo, &QPushButton::clicked, this, [this] { CallHandler(this, [this] { FSession->Undo(); }); });
    // Ends in closeEvent, so this button too waits for work in hand.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::close);
}

void TFormArchive::OpenArchives(std::vector<std::u16string> paths)
{
    // show() alone would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    FSession->Open(std::move(paths));
}

void TFormArchive::TakeChoices(const NameDecoding &decoding, bool keepBoth)
{
    FSession->SetNameDecoding(decoding);
    FSession->SetKeepBoth(keepBoth);
    const std::size_t chosen = ChoiceOf(FSession->Decoding());
    // The choice is read back from the session, so the box shows what the session holds. findData
    // gives -1 for a choice the list leaves out, and max turns that into 0, the auto entry.
    ComboEncoding->setCurrentIndex(std::max(0, ComboEncoding->findData(static_cast<uint>(chosen))));
    // Unlike `activated`, `toggled` also fires on setChecked; unblocked, it would call SetKeepBoth
    // a second time.
    const QSignalBlocker quiet(CheckKeepBoth);
    CheckKeepBoth->setChecked(keepBoth);
}

void TFormArchive::ActionOpenExecute()
{
    QFileDialog dialog(this, ButtonOpen->text(), FFolderDialog, Text(WindowMessageId::ArchiveFilter, FTexts));
    dialog.setObjectName(QStringLiteral("ArchiveFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Kept only after an accepted choice: a cancelled dialog leaves the next one starting where
    // this one did.
    FFolderDialog = dialog.directory().absolutePath();
    std::vector<std::u16string> paths;
    for (const QString &path : dialog.selectedFiles())
        paths.push_back(platform::ExactPathOf(ToU16(path)));
    FSession->Open(std::move(paths));
}

void TFormArchive::ActionEncodingExecute(int index)
{
    // Goes by the item's data, not its index, and changes the session's present decoding instead
    // of starting from a fresh one.
    const std::size_t choice = ComboEncoding->itemData(index).toUInt();
    FSession->SetNameDecoding(WithChoice(FSession->Decoding(), choice));
    ShowButtons();
}

// The null tests cover a call made while there is no session, as during the destructor's reset(),
// which empties the pointer before destroying what it held. Stop is the opposite of the input
// controls: one side is enabled while the other is not. ButtonClose is left alone, since
// closeEvent deals with running work.
void TFormArchive::ShowButtons()
{
    const bool working = FSession && FSession->Working();
    ButtonRepair->setEnabled(FSession && FSession->CanRepair());
    ButtonUndo->setEnabled(FSession && FSession->CanUndo());
    ButtonExtract->setEnabled(FSession && FSession->CanExtract());
    ButtonStop->setEnabled(working);
    for (QWidget *control : std::initializer_list<QWidget *>{ButtonOpen, ComboEncoding, CheckKeepBoth, CheckDropMac})
        control->setEnabled(!working);
}

// Qt delivers a drop only where the drag was accepted, so dropEvent relies on the tests made here
// and does not repeat them.
void TFormArchive::dragEnterEvent(QDragEnterEvent *event)
{
    CallHandler(this, [&] {
        const QByteArray list = event->mimeData()->data(kUriList);
        if (!FSession->Working() && platform::CarriesFileUri(AsView(list)))
            event->acceptProposedAction();
    });
}

void TFormArchive::dropEvent(QDropEvent *event)
{
    CallHandler(this, [&] {
        const QByteArray list = event->mimeData()->data(kUriList);
        // A file URI may carry a host name, so this machine's own goes along with the list.
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        event->acceptProposedAction();
        FSession->Open(ArchivesDropped(AsView(list), AsView(host)));
    });
}

void TFormArchive::closeEvent(QCloseEvent *event)
{
    // A repair in hand is ended after the archive it is writing, never
    // cut: the dialog closes once it has.
    if (FSession->Working()) {
        // Set before Stop(), so that an ArchiveWorkDone arriving at once already finds it. Closing
        // again while waiting only repeats the request.
        FCloseWanted = true;
        FSession->Stop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFormArchive::ShowArchiveRows(int rows)
{
    FModel->ResetRows(rows);
    ShowButtons();
}

void TFormArchive::ShowArchiveWorking(bool working)
{
    if (!working)
        ProgressArchive->hide();
    ShowButtons();
}

// A negative total keeps the range as it is and moves only the value: (0, 12) shows the bar from 0
// to 12, then (5, -1) moves it to 5. A total of 0 gives the range 0 to 0, which Qt draws as a busy
// bar. The range goes first because QProgressBar ignores a value outside it.
void TFormArchive::ShowArchiveProgress(int done, int total)
{
    if (total >= 0) {
        ProgressArchive->setRange(0, total);
        ProgressArchive->show();
    }
    ProgressArchive->setValue(done);
}

void TFormArchive::AppendArchiveLog(const std::u16string &line)
{
    MemoArchiveLog->appendPlainText(ToQString(line));
}

void TFormArchive::ShowArchiveStatus(const std::u16string &text)
{
    LabelStatus->setText(ToQString(text));
}

// The session must no longer report Working() here, or close() would be put off again. WorkDone
// goes out while the dialog is still open; if a slot starts new work, close() meets the waiting
// branch of closeEvent, which sets the flag anew. That holds because exchange clears the flag
// before close() runs, not after.
void TFormArchive::ArchiveWorkDone()
{
    ShowButtons();
    emit WorkDone();
    if (std::exchange(FCloseWanted, false))
        close();
}

} // namespace velmora
