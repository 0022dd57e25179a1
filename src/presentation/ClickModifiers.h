#pragma once
// The keys held with the last mouse press on a button. A button's action says it was
// triggered, not how; the application's modifier state is what the last input event left,
// which is not always this click's. Main thread only.

#include <QObject>

namespace kalvena {

class ClickModifiers : public QObject {
    Q_OBJECT
public:
    explicit ClickModifiers(QWidget* button);

    // What the last press held, once: a trigger from the keyboard that follows finds none.
    Qt::KeyboardModifiers take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::KeyboardModifiers held_;
};

} // namespace kalvena
