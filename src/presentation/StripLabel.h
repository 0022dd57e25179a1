#pragma once
// A label of the scrolling strip. The strip moves its labels fifty times a second, and
// QLabel lays its text out again at every paint; this one keeps the drawn text in a pixmap
// until the text, the size or the look changes, so that a move costs a copy.

#include <QLabel>
#include <QPixmap>

namespace kalvena {

class StripLabel : public QLabel {
    Q_OBJECT
public:
    explicit StripLabel(const QString& text = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderText();
    QPixmap drawn_;
    QString drawnText_;
    Qt::Alignment drawnAlignment_;
};

} // namespace kalvena
