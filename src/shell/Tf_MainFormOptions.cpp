// The main window's options dialog, tray menu and colour theme.
#include "shell/Tf_MainForm.h"

namespace kalvena {

void Tf_MainForm::tb_OpcjeClick() {
}
void Tf_MainForm::PopupTryMenuPopup() {
}

} // namespace kalvena
