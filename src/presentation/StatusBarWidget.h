#pragma once
// The window's status bar: two panels without bevel that its owner paints. A text wider than
// its panel is cut with "…" and shown whole in the bar's hint, at any width of the window.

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
        bool bold = false;
        int indent = 3; // from the panel's left edge to the text
    };
    QList<Panel>& panels() { return panels_; }
    QRect panelRect(int index) const;
    // Where and in which font a panel's text goes, and the text as it fits there.
    QRect textRect(int index) const;
    QFont panelFont(int index) const;
    QString shownText(int index) const;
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
