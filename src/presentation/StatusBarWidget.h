#pragma once
// The window's status bar: two panels without bevel that its owner paints.

#include <QWidget>
#include <functional>

namespace kalvena {

class StatusBarWidget : public QWidget {
    Q_OBJECT
public:
    explicit StatusBarWidget(QWidget* parent = nullptr);

    struct Panel {
        QString text;
        int width; // -1: the rest of the bar
    };
    QList<Panel>& panels() { return panels_; }
    QRect panelRect(int index) const;
    int panelAt(const QPoint& pos) const;

    // Paints one panel; without one the panel's text is drawn.
    using DrawPanel = std::function<void(QPainter&, int index, const QRect&)>;
    void setDrawPanel(DrawPanel draw) { draw_ = std::move(draw); }

signals:
    void clicked(int panelIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<Panel> panels_;
    DrawPanel draw_;
};

} // namespace kalvena
