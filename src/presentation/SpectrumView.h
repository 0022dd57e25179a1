#pragma once
// The paint box of the visualizer: shows the last frame the spectrum drew. A new frame
// repaints only the part that differs from the one shown (a few bars mostly), and nothing
// when it is the same picture.

#include <QImage>
#include <QWidget>

namespace kalvena {

class SpectrumView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumView(QWidget* parent = nullptr);
    // The frame to show; kept as a copy of its pixels, since the spectrum draws the next
    // frame into the same image.
    void showFrame(const QImage& frame);
    const QImage& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect changedPart(const QImage& next) const;
    QImage frame_;
};

} // namespace kalvena
