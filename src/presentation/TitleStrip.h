#pragma once
// The strip of the scrolling title. It draws the three labels of the band itself, each from
// the picture its StripLabel keeps, so that a step of the band scrolls the pixels already
// drawn and paints only the column that comes in: no child widget moves or repaints, and
// the labels stay what the band moves and the window's code reads (text, font, place).
// Main thread only.

#include <QFrame>

namespace kalvena {

class StripLabel;

class TitleStrip : public QFrame {
    Q_OBJECT
public:
    explicit TitleStrip(QWidget* parent = nullptr);

    // The labels become parts of the strip: hidden as widgets, drawn by the strip where
    // they stand.
    void setParts(StripLabel* l3, StripLabel* l1, StripLabel* l2);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StripLabel* parts_[3] = {};
};

} // namespace kalvena
