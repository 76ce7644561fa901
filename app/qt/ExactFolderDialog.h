#pragma once

#include <QFileDialog>

#include <optional>
#include <string>

namespace velmora {

// Qt's own folder dialog, for a folder that keeps its bytes. Qt lists no
// name that is not UTF-8, and checks a folder typed in by its name decoded
// for display (a bad byte as U+FFFD), which no folder on the disk has: it
// refuses such a folder as not found. Here a folder typed in is taken when
// it stands for one on the disk, either as Qt shows such a name (U+FFFD,
// found by platform::ExactPathOf) or as Velmora shows it in its lists and
// logs ("caf\xE9", platform::ForDisplay), so that a folder copied from the
// watched folders' list or the log can be chosen. Anything else is checked
// as Qt checks it. The desktop's own dialog, where it is used, is left as
// it is. Qt's own choose button, which Qt turns off for such a folder,
// is turned on again for one taken here.
class ExactFolderDialog final : public QFileDialog {
public:
    ExactFolderDialog(QWidget *parent, const QString &caption, const QString &directory = {});

    // The folder chosen, exactly as it is on the disk, once the dialog was
    // accepted; EInOutError when several names on the disk look like it.
    std::u16string ChosenFolder() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Whether a folder typed in is taken where Qt's check would refuse it;
    // `displayed` is given the folder when it was typed as Velmora shows it.
    bool TakesTyped(const QStringList &files, std::optional<std::u16string> *displayed) const noexcept;

    std::optional<std::u16string> displayed_;  // a folder typed as Velmora shows it
    bool watchingTheName_ = false;
};

// The path a text shown by platform::ForDisplay stands for ("\xE9" a byte,
// "\\" a backslash, "\n", "\u0085", ... what they name); nothing when the
// text is not one ForDisplay writes.
std::optional<std::u16string> PathFromDisplay(std::u16string_view shown);

} // namespace velmora
