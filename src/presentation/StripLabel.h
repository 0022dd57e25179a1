#pragma once
// A label of the scrolling strip. QLabel lays its text out again at every paint; this one
// keeps the drawn text in a picture until the text, the size or the look changes. The
// strip draws that picture where the label stands, also while the label itself is hidden.

#include <QLabel>
#include <QPixmap>

namespace kalvena {

class StripLabel : public QLabel {
    Q_OBJECT
public:
    explicit StripLabel(const QString& text = {}, QWidget* parent = nullptr);

    // The label's text as it looks, the size of the label; drawn again only when stale.
    // A hidden label gets no resize events, so the size and the look are compared here.
    const QPixmap& picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool stale() const;
    void renderText();
    QPixmap drawn_;
    QString drawnText_;
    Qt::Alignment drawnAlignment_;
    QFont drawnFont_;
    qint64 drawnPalette_ = 0;
};

} // namespace kalvena
