#pragma once
// The endless band of the scrolling title: three labels of equal width side by side
// (L3, L1, L2) that move left one step per tick; a label that leaves one side re-enters at
// the far end of the other, so the text repeats without a gap. A drag moves the band
// faster the further the mouse has gone from where the button went down.
//
// The text is measured only when it changes or the strip is resized; a tick moves the
// labels and scrolls the strip's pixels by as much (see TitleStrip, which draws the labels).
// Main thread only.

#include "presentation/TPrzesuwanie.h"

#include <QObject>
#include <QString>

class QLabel;
class QTimer;
class QWidget;

namespace kalvena {

class TitleBand : public QObject {
    Q_OBJECT
public:
    // The widgets belong to the window; the band only moves them.
    TitleBand(QWidget* strip, QLabel* l3, QLabel* l1, QLabel* l2, QTimer* timer,
              QObject* parent = nullptr);

    // Shows a new title; the same title in any letter case changes nothing.
    void ShowStatusText(const QString& text);
    // The current title, as the searches and other readers see it.
    QString Text() const;
    void LayOutBand();
    void MoveBand(int direction, int distance);
    void Tick();

    // Mouse on the strip; x is the cursor's horizontal screen position.
    void MouseDown(int screenX);
    void MouseMove(int screenX, bool leftButtonHeld);
    void MouseUp();
    // Nobody sees the strip of a hidden or minimised window: it stands still meanwhile and
    // goes on from where it was.
    void setSeen(bool seen);

    TPrzesuwanie& Przesuwanie() { return przesuwanie_; }

private:
    void placeBand(int width);
    void wrapToTheRight();
    void wrapToTheLeft();
    void startIfFree();
    void scrollStrip(int dx);

    QWidget* strip_;
    QLabel* l3_;
    QLabel* l1_;
    QLabel* l2_;
    QTimer* timer_;
    TPrzesuwanie przesuwanie_;
    bool seen_ = true;
    bool held_ = false; // dragged with the mouse
};

} // namespace kalvena
