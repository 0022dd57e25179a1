#pragma once
// A label that acts on a click: link labels, the social pictures. With a link style it is
// blue and underlined, and red while the button is held.

#include <QLabel>

namespace kalvena {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setLinkStyle(bool on);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintAs(const QColor& color);
    bool linkStyle_ = false;
};

} // namespace kalvena
