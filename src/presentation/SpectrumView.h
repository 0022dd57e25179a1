#pragma once
// The paint box of the visualizer: shows the last frame the spectrum drew.

#include <QImage>
#include <QWidget>

namespace kalvena {

class SpectrumView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumView(QWidget* parent = nullptr);
    // The frame to show; the image is shared, not copied.
    void showFrame(const QImage& frame);
    const QImage& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

} // namespace kalvena
