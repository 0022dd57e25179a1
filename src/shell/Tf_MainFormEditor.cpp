// The main window's station editor panel: adding, editing and deleting stations and their
// alternate addresses.
#include "shell/Tf_MainForm.h"

namespace kalvena {

void Tf_MainForm::sb_DodajClick() {
}
void Tf_MainForm::sb_EdytujClick() {
}
void Tf_MainForm::sb_UsunClick() {
}
void Tf_MainForm::sb_OKClick() {
}
void Tf_MainForm::sb_CancelClick() {
}
void Tf_MainForm::sb_ZamknijPasekEdycjiClick() {
}
void Tf_MainForm::e_Add_URLChange() {
}
void Tf_MainForm::e_Add_LinkDoProgramuChange() {
}
void Tf_MainForm::sb_LinkDoProgramuClick() {
}
void Tf_MainForm::sb_AddLinkToListClick() {
}
void Tf_MainForm::sb_DeleteLinkToListClick() {
}
void Tf_MainForm::lb_Add_LinkiClick() {
}
void Tf_MainForm::lb_Add_LinkiDblClick() {
}

} // namespace kalvena
