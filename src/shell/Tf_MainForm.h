#pragma once

#include <QWidget>

namespace kalvena {

class Tf_MainForm : public QWidget {
    Q_OBJECT
public:
    explicit Tf_MainForm(QWidget* parent = nullptr);

public slots:
    // Out of the tray or the minimised state, shown and brought to the front.
    void ShowFromTray();
};

} // namespace kalvena
