// The main window's online handlers: update check, news in the status bar, web links and
// the About window. The work lives in MainFormOnline and the classes of src/online.
#include "shell/MainFormOnline.h"
#include "shell/Tf_MainForm.h"

namespace kalvena {

void Tf_MainForm::tmr_CheckForUpdateTimer() {
}
void Tf_MainForm::tmr_ReklamaTimer() {
}
void Tf_MainForm::statusBarClick(int) {
}
void Tf_MainForm::tb_InternetClick() {
}
void Tf_MainForm::InternetowaMapaPolski1Click() {
}
void Tf_MainForm::AMHSensitiveLabel1Click() {
}
void Tf_MainForm::Zgostacjautorowiprogramu1Click() {
}
void Tf_MainForm::Googlepl1Click() {
}
void Tf_MainForm::eledysknaYouTube1Click() {
}
void Tf_MainForm::MP31Click() {
}
void Tf_MainForm::ekstpiosenki1Click() {
}
void Tf_MainForm::tb_ProgramClick() {
}
void Tf_MainForm::StronaWWWprogramu1Click() {
}
void Tf_MainForm::Pomoc1Click() {
}
void Tf_MainForm::panel_FBClick() {
}
void Tf_MainForm::img_GplusClick() {
}
void Tf_MainForm::tb_OprogClick() {
}

} // namespace kalvena
