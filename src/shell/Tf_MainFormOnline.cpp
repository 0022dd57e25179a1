// The main window's online handlers: update check, news in the status bar, web links and
// the About window. The work lives in MainFormOnline and the classes of src/online.
#include "shell/MainFormOnline.h"
#include "shell/Tf_MainForm.h"

#include <QAction>

namespace kalvena {

void Tf_MainForm::tmr_CheckForUpdateTimer() {
    online_->CheckForUpdate();
}
void Tf_MainForm::tmr_ReklamaTimer() {
    online_->RotateNews();
}
void Tf_MainForm::statusBarClick(int panel) {
    online_->StatusBarClick(panel);
}
void Tf_MainForm::tb_InternetClick() {
    online_->PopUpLinkMenu();
}
// Shared by every link item: it opens the address in the hint of the item that was chosen.
void Tf_MainForm::InternetowaMapaPolski1Click() {
    online_->OpenLinkOf(qobject_cast<const QAction*>(sender()));
}
void Tf_MainForm::AMHSensitiveLabel1Click() {
    online_->SearchStations();
}
void Tf_MainForm::Zgostacjautorowiprogramu1Click() {
    online_->ReportStation();
}
void Tf_MainForm::Googlepl1Click() {
    online_->SearchSong(SongSearch::Site::SearchEngine);
}
void Tf_MainForm::eledysknaYouTube1Click() {
    online_->SearchSong(SongSearch::Site::YouTube);
}
void Tf_MainForm::MP31Click() {
    online_->SearchSong(SongSearch::Site::Mp3);
}
void Tf_MainForm::ekstpiosenki1Click() {
    online_->SearchSong(SongSearch::Site::Lyrics);
}
void Tf_MainForm::tb_ProgramClick() {
    online_->OpenProgramme();
}
void Tf_MainForm::StronaWWWprogramu1Click() {
    online_->OpenAddress(WebAddress::ProgramPage);
}
void Tf_MainForm::Pomoc1Click() {
    online_->OpenHelp();
}
void Tf_MainForm::panel_FBClick() {
    online_->OpenAddress(WebAddress::Facebook);
}
void Tf_MainForm::img_GplusClick() {
    online_->OpenAddress(WebAddress::GooglePlus);
}
void Tf_MainForm::tb_OprogClick() {
    online_->ShowAbout();
}

} // namespace kalvena
