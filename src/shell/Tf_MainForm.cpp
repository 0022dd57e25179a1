#include "shell/Tf_MainForm.h"

#include "shell/IsAppRuning.h"

namespace kalvena {

Tf_MainForm::Tf_MainForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("f_MainForm"));
    setWindowTitle(QStringLiteral("Velmoor Kalvena"));
    resize(400, 655);
    setMinimumWidth(400);
}

void Tf_MainForm::ShowFromTray() {
    RestoreAndRaise(this);
}

} // namespace kalvena
