#pragma once

#include <QLabel>

namespace velmora {

// A one-line label that never cuts its text without saying so: what does
// not fit ends in "…", and then the whole text is its tooltip. Its text()
// is always the whole text.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void SetWholeText(const QString &text);
    // The text as shown now: the whole text, or its beginning and "…".
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateToolTip();
};

} // namespace velmora
