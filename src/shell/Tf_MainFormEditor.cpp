// The main window's station editor panel: adding, editing and deleting stations and their
// alternate addresses. Every change goes to the container, which saves the list file at
// once; a save that fails is reported and leaves the editor as it was.
#include "online/LinkPolicy.h"
#include "platform/MessageBoxes.h"
#include "settings/TOpcje.h"
#include "shell/Tf_MainForm.h"
#include "stations/StationAddress.h"
#include "stations/StationDraft.h"
#include "stations/StationListController.h"
#include "stations/StationListError.h"
#include "stations/TStacje.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"
#include "stations/view/TGroupItem.h"

#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <algorithm>

namespace kalvena {

namespace {

// Fixed height given to Panel1 whenever sb_DodajClick or sb_EdytujClick opens the editor;
// CloseEditor shrinks Panel1 back to Panel3's height.
constexpr int kEditorOpenHeight = 295;
// The field by its caption in the editor, and what it holds.
using EditorMode = StationListController::EditorMode;

// Qt reports the main keyboard's Return and the keypad's Enter as two different keys, and both
// count as Enter here.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Returns the texts of all rows in list order, top first; an empty list gives an empty
// QStringList. sb_OKClick uses it as the draft's alternate addresses.
QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// True when at least one row is selected. This decides whether the address delete button is
// enabled.
bool hasSelectedEntry(const QListWidget* list) {
    return !list->selectedItems().isEmpty();
}

// The drop-down list of groups, sorted; replaced, never added to.
void setGroupChoices(QComboBox* box, QStringList groups) {
    // Uses case-insensitive collation, so "jazz" sorts before "Rock"; plain code-point order would
    // put the uppercase R first.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(groups.begin(), groups.end(), collator);
    // Clearing first means opening the editor a second time does not list the group names twice.
    box->clear();
    box->addItems(groups);
}

} // namespace

// Sends key and focus events of the address list and the four fields through this window's event
// filter, where EditorEventFilter handles them. The selection signal keeps the address delete
// button in step with the list.
void Tf_MainForm::ConnectEditor() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_.lb_Add_Linki, ui_.e_Add_Name, ui_.e_Add_URL,
                                         ui_.e_Add_Group, ui_.e_Add_LinkDoProgramu})
        w->installEventFilter(this);
    connect(ui_.lb_Add_Linki, &QListWidget::itemSelectionChanged, this,
            &Tf_MainForm::lb_Add_LinkiClick);
}

// The editor's key presses and the address list's focus changes; what the window does not
// use goes on as usual.
bool Tf_MainForm::EditorEventFilter(QObject* watched, QEvent* event) {
    // Only key presses and focus changes are handled. Returning false for everything else lets the
    // watched widget process the event itself.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    // When focus enters the address list, the delete button is re-evaluated; when focus leaves,
    // the button is disabled. Both return false so the list still receives its focus event. Key
    // presses are consumed only when lb_Add_LinkiKeyDown handles them.
    if (watched == ui_.lb_Add_Linki) {
        if (type == QEvent::FocusIn)
            lb_Add_LinkiEnter();
        else if (type == QEvent::FocusOut)
            lb_Add_LinkiExit();
        else
            return lb_Add_LinkiKeyDown(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    // The fields only act on key presses, so their focus events pass through untouched.
    if (type != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // In the program-link field, Enter is swallowed and does nothing; all other keys reach the
    // field.
    if (watched == ui_.e_Add_LinkDoProgramu)
        return isEnter(key); // Enter in a field never reaches the list's play key
    // The name, URL and group fields share one handler: Escape cancels and Enter tries to save.
    if (watched == ui_.e_Add_Name || watched == ui_.e_Add_URL || watched == ui_.e_Add_Group)
        return e_Add_NameKeyDown(key);
    return false;
}

// Opens the editor for a new station. It sets Adding mode, empties every field and the address
// list, and refills the group choices before UpdateEditorState decides which fields are open.
void Tf_MainForm::sb_DodajClick() {
    if (ui_.Panel1->isHidden())
        ui_.Panel1->show();
    list_->setEditorMode(EditorMode::Adding);
    ui_.Panel1->setFixedHeight(kEditorOpenHeight);

    ui_.e_Add_URL->clear();
    ui_.e_Add_Name->clear();
    ui_.e_Add_LinkDoProgramu->clear();
    ui_.lb_Add_Linki->clear();
    setGroupChoices(ui_.e_Add_Group, stacje_->EditableGroupNames());

    // The URL field was just cleared, so these evaluate to disabled; UpdateEditorState below
    // recomputes them together with the other buttons.
    ui_.sb_Play->setEnabled(!ui_.e_Add_URL->text().isEmpty());
    ui_.sb_AddLinkToList->setEnabled(ui_.sb_Play->isEnabled());
    ui_.sb_LinkDoProgramu->setEnabled(!ui_.e_Add_LinkDoProgramu->text().isEmpty());

    ui_.panel_DodajEdytuj->show();
    ui_.panel_DodajEdytuj->setEnabled(true);
    // sb_OK is the save button shown for adding and sb_OK2 the one shown for editing; here only
    // sb_OK shows.
    ui_.sb_OK2->hide();
    ui_.sb_OK->show();

    // A new station goes by default into the group of the current row.
    ui_.e_Add_Group->setEditText(list_->groupForNewStation());
    // The fields may have been empty already, so no change of text ran this.
    UpdateEditorState();
    // Focus moves only to a name field that UpdateEditorState left enabled. The field is disabled,
    // for example, when a reserved station or a group that takes no new stations is selected.
    if (ui_.e_Add_Name->isEnabled())
        ui_.e_Add_Name->setFocus();
}

// Opens the editor on the current selection. It sets Editing mode, empties the fields and
// refreshes the group choices. FillEditor then copies the selection in, and may switch back to
// Adding mode for a reserved station or a group row.
void Tf_MainForm::sb_EdytujClick() {
    if (ui_.Panel1->isHidden())
        ui_.Panel1->show();
    list_->setEditorMode(EditorMode::Editing);
    ui_.Panel1->setFixedHeight(kEditorOpenHeight);

    ui_.e_Add_Name->clear();
    ui_.e_Add_URL->clear();
    ui_.e_Add_LinkDoProgramu->clear();
    ui_.lb_Add_Linki->clear();
    // The group box is editable, so its typed text is cleared separately from its list of choices.
    ui_.e_Add_Group->setEditText(QString());
    setGroupChoices(ui_.e_Add_Group, stacje_->EditableGroupNames());

    FillEditor();
    UpdateEditorState();

    ui_.panel_DodajEdytuj->show();
    ui_.panel_DodajEdytuj->setEnabled(true);
    // A station of a reserved group is only shown: no save button that could be pressed.
    if (!CurrentIsReserved()) {
        ui_.sb_OK2->show();
        ui_.sb_OK->hide();
    }
    ui_.e_Add_Name->setFocus();
}

// Resets the fields and fills them from the selection. Three cases decide the mode and the save
// button: a station (Editing, or Adding with no save button if the station is reserved), nothing
// selected (Adding with no save button), or a group row (Adding into that group, with sb_OK
// shown). lv_StacjeChange also calls it whenever the selection moves while the editor is open.
void Tf_MainForm::FillEditor() {
    ui_.e_Add_Name->clear();
    ui_.e_Add_URL->clear();
    ui_.e_Add_Group->setEditText(QString());
    ui_.e_Add_LinkDoProgramu->clear();
    ui_.lb_Add_Linki->clear();
    if (const StationPtr& station = list_->station()) {
        ui_.e_Add_Name->setText(station->Name());
        ui_.e_Add_URL->setText(station->DefUrl());
        ui_.e_Add_Group->setEditText(station->Group());
        ui_.e_Add_LinkDoProgramu->setText(station->Program());
        ui_.lb_Add_Linki->addItems(station->Links());
        if (!CurrentIsReserved()) {
            ui_.sb_OK2->show();
            ui_.sb_OK->hide();
            list_->setEditorMode(EditorMode::Editing);
        } else {
            ui_.sb_OK->hide();
            ui_.sb_OK2->hide();
            // A reserved station is shown with no save button and in Adding mode. As a result,
            // sb_AddLinkToListClick and sb_DeleteLinkToListClick change only the editor's list,
            // never the stored station.
            list_->setEditorMode(EditorMode::Adding);
        }
        return;
    }
    // With neither a station nor a group selected, there is nothing to fill and no save button.
    if (list_->group().isEmpty()) {
        ui_.sb_OK->hide();
        ui_.sb_OK2->hide();
        list_->setEditorMode(EditorMode::Adding);
        return;
    }
    ui_.e_Add_Group->setEditText(list_->group());
    ui_.sb_OK2->hide();
    ui_.sb_OK->show();
    list_->setEditorMode(EditorMode::Adding); // adding into the selected group
}

// Decides whether the fields may be edited, then enables the buttons from the fields' current
// contents. It runs on each selection change in lv_StacjeChanging, on URL and program-link edits,
// and when the editor opens.
void Tf_MainForm::UpdateEditorState() {
    const StationPtr& station = list_->station();
    ui_.tb_Program->setEnabled(station && !station->Program().isEmpty());
    // With a station selected, the fields open unless the station is reserved. With only a group
    // selected, they open when the controller allows adding to that group.
    bool open = station ? !CurrentIsReserved() : list_->canAddToSelectedGroup();
    // In a list without groups the user names the group while adding.
    if (!station && list_->group().isEmpty() && list_->adding() && !ui_.sb_OK->isHidden())
        open = true;

    // The fields become both read-only and disabled, so a closed editor still shows its values but
    // accepts no typing.
    for (QLineEdit* edit : {ui_.e_Add_Name, ui_.e_Add_URL, ui_.e_Add_LinkDoProgramu})
        edit->setReadOnly(!open);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_.e_Add_Name, ui_.e_Add_URL, ui_.e_Add_Group, ui_.lb_Add_Linki,
             ui_.e_Add_LinkDoProgramu, ui_.Label1, ui_.Label2, ui_.Label3})
        w->setEnabled(open);
    // A closed editor disables every action button, both save buttons included, and returns before
    // the contents-based rules below could enable any of them again.
    if (!open) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui_.sb_Play, ui_.sb_AddLinkToList, ui_.sb_LinkDoProgramu, ui_.sb_DeleteLinkToList,
                 ui_.sb_OK, ui_.sb_OK2})
            w->setEnabled(false);
        return;
    }
    ui_.sb_Play->setEnabled(!ui_.e_Add_URL->text().isEmpty());
    ui_.sb_AddLinkToList->setEnabled(ui_.sb_Play->isEnabled());
    ui_.sb_LinkDoProgramu->setEnabled(!ui_.e_Add_LinkDoProgramu->text().isEmpty());
    ui_.sb_DeleteLinkToList->setEnabled(hasSelectedEntry(ui_.lb_Add_Linki));
    ui_.sb_OK->setEnabled(!ui_.e_Add_Name->text().isEmpty() && !ui_.e_Add_URL->text().isEmpty() &&
                          !ui_.e_Add_Group->currentText().isEmpty());
    ui_.sb_OK2->setEnabled(ui_.sb_OK->isEnabled());
}

// Re-evaluates on every URL edit, because the play, add-address and save buttons all depend on the
// URL.
void Tf_MainForm::e_Add_URLChange() {
    UpdateEditorState();
}

// The program-link button depends on this field, so the state is recomputed on each edit.
void Tf_MainForm::e_Add_LinkDoProgramuChange() {
    UpdateEditorState();
}

// Builds a draft from the trimmed fields and the address list, has the controller check it, then
// saves it inside Guarded. A refusal that keeps the editor open returns with the typing kept. A
// refusal that closes the editor falls through to the rebuild with savedStation still null, so
// ShowStation does nothing.
void Tf_MainForm::sb_OKClick() {
    StationDraft draft;
    draft.name = ui_.e_Add_Name->text().trimmed();
    draft.url = ui_.e_Add_URL->text().trimmed();
    draft.group = ui_.e_Add_Group->currentText().trimmed();
    draft.program = ui_.e_Add_LinkDoProgramu->text().trimmed();
    // The addresses are taken untrimmed, exactly as they appear in the list.
    draft.links = entries(ui_.lb_Add_Linki);
    StationPtr savedStation;
    if (const std::optional<DraftRefusal> refusal = list_->check(draft)) {
        ShowRefusal(*refusal);
        if (!refusal->closesEditor)
            return; // open with what was typed, to be mended
    } else if (!Guarded([&] { savedStation = list_->save(draft); })) {
        // A failed save keeps the change in memory and the editor open; a reload would lose
        // it.
        return;
    }
    // The container holds what was just written: the view is rebuilt from it, the sound goes
    // on and the saved station stays in sight.
    Loading_ = true;
    // While Loading_ is set, lv_StacjeChanging ignores rows being removed and recreated, so the
    // controller's selection survives the rebuild.
    RebuildListView(false);
    Loading_ = false;
    ShowStation(savedStation);
    CloseEditor();
    ui_.lv_Stacje->setFocus();
}

// A warning only shows a box. An error is reported and focus then moves to the field it names,
// when the editor has one to focus (URL or address list); Name, Group and Any leave focus where it
// is.
void Tf_MainForm::ShowRefusal(const DraftRefusal& refusal) {
    if (refusal.warning) {
        deps_.boxes->show(this, QStringLiteral("UWAGA !!!"), refusal.text,
                          MessageBoxes::Icon::Warning);
        return;
    }
    ReportError(refusal.text);
    switch (refusal.field) {
    case DraftRefusal::Field::Url:
        ui_.e_Add_URL->setFocus();
        break;
    case DraftRefusal::Field::Links:
        ui_.lb_Add_Linki->setFocus();
        break;
    case DraftRefusal::Field::Name:
    case DraftRefusal::Field::Group:
    case DraftRefusal::Field::Any:
        break;
    }
}

// Finds the station's group row by case-insensitive name, skipping the recent group, opens that
// group and selects the station's row. A null station or an unmatched group does nothing.
void Tf_MainForm::ShowStation(const StationPtr& station) {
    if (!station)
        return;
    for (const auto& group : groups_) {
        QTreeWidgetItem* groupRow = group->ListItem();
        if (!groupRow || list_->isRecentGroup(group->Name()) ||
            group->Name().compare(station->Group(), Qt::CaseInsensitive) != 0)
            continue;
        group->Expand(false);
        QTreeWidget* view = ui_.lv_Stacje;
        const QString id = QString::number(station->ID());
        // An opened group's station rows follow its row at top level. The scan therefore starts
        // one row below and stops at the first row that is not a station, which is the next group.
        for (int i = view->indexOfTopLevelItem(groupRow) + 1; i < view->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = view->topLevelItem(i);
            const std::optional<TItem> item = StationListRows::itemOf(row);
            if (!item)
                break;
            if (item->IdText == id) {
                view->setCurrentItem(row);
                view->scrollToItem(row);
                return;
            }
        }
        // Only the first matching group is searched, even when the ID was not found in it.
        return;
    }
}

// Hides the editor panel and shrinks Panel1 to Panel3's height. Panel1 itself stays visible,
// unlike in sb_ZamknijPasekEdycjiClick.
void Tf_MainForm::CloseEditor() {
    ui_.panel_DodajEdytuj->hide();
    ui_.Panel1->setFixedHeight(ui_.Panel3->height());
}

// Also disables the editor panel, which CloseEditor alone leaves enabled. Focus returns to the
// station list only while gb_PlayList is not hidden.
void Tf_MainForm::sb_CancelClick() {
    CloseEditor();
    ui_.panel_DodajEdytuj->setEnabled(false);
    if (!ui_.gb_PlayList->isHidden())
        ui_.lv_Stacje->setFocus();
}

// Hides Panel1 entirely; the next sb_DodajClick or sb_EdytujClick shows it again.
void Tf_MainForm::sb_ZamknijPasekEdycjiClick() {
    ui_.Panel1->hide();
    ui_.panel_DodajEdytuj->hide();
}

// Deletes the current station after confirmation. If Guarded fails or Delete returns false, the
// view and the selection stay as they were.
void Tf_MainForm::sb_UsunClick() {
    // Entries of the recently selected group go only with the whole group.
    if (!list_->station() || list_->isRecentGroup(list_->station()->Group()))
        return;
    if (!deps_.boxes->ask(this, QStringLiteral("UWAGA !!!"),
                          QStringLiteral("Czy jesteś pewien że chcesz usunąć wybraną pozycję z "
                                         "listy stacji - pozycja zostanie usunięta bezpowrotnie "
                                         "???")))
        return;
    // A copy rather than a reference: list_->station() returns a reference that the row and
    // selection changes below can alter.
    const StationPtr station = list_->station();
    bool deleted = false;
    if (!Guarded([&] { deleted = stacje_->Delete(station.get()); }) || !deleted)
        return;
    QTreeWidget* view = ui_.lv_Stacje;
    QTreeWidgetItem* row = view->currentItem();
    const std::optional<TItem> item = StationListRows::itemOf(row);
    if (item && item->IdText == QString::number(station->ID())) {
        // The group keeps its row and forgets the station, so reopening it does not bring
        // the station back.
        for (int i = view->indexOfTopLevelItem(row) - 1; i >= 0; --i) {
            if (TGroupItem* group = StationListRows::groupOf(view->topLevelItem(i))) {
                group->RemoveItem(item->IdText);
                break;
            }
        }
        delete row;
    }
    // The deleted station is nobody's selection any more.
    view->setCurrentItem(nullptr);
    list_->clearSelection();
    ui_.sb_Usun->setEnabled(false);
    ui_.sb_Edytuj->setEnabled(false);
    // The caption's station count and the empty-list text follow the container's new count.
    UpdateCaption();
    sb_CancelClick();
}

// Opens the program link only when LinkPolicy::WebLink accepts it. An empty QUrl means the link
// was refused, and an error is reported instead.
void Tf_MainForm::sb_LinkDoProgramuClick() {
    const QString text = ui_.e_Add_LinkDoProgramu->text().trimmed();
    if (text.isEmpty())
        return;
    const QUrl url = LinkPolicy::WebLink(text);
    if (url.isEmpty()) {
        ReportError(QStringLiteral("Link do programu musi być adresem strony WWW (http:// lub "
                                   "https://) !!!"));
        return;
    }
    OpenUrl(url);
}

// Puts the URL field's text at the top of the address list. While adding, or with no station, only
// the editor's list changes: any row equal to the text ignoring case is removed first. For
// example, ["b","a"] plus "A" becomes ["A","b"]. When editing, the station itself takes the link
// and the list file is saved at once.
void Tf_MainForm::sb_AddLinkToListClick() {
    const QString url = ui_.e_Add_URL->text().trimmed();
    QListWidget* list = ui_.lb_Add_Linki;
    const StationPtr& station = list_->station();
    if (list_->adding() || !station) {
        if (url.isEmpty())
            return;
        for (QListWidgetItem* same : list->findItems(url, Qt::MatchFixedString))
            delete same;
        list->insertItem(0, url);
        return;
    }
    // A refused AddLink returns before any row is inserted, so the list matches the station.
    if (!station->AddLink(url)) {
        ReportError(QStringLiteral("Nie udało się dodać linku do listy alternatywnych adresów "
                                   "URL. Sprawdź czy podany link nie znajduje się już na liście "
                                   "!!!"));
        return;
    }
    list->insertItem(0, url);
    // The stored station has changed, even if the edit is cancelled later.
    Guarded([this] { stacje_->Save(stacje_->FileName()); });
}

// Deletes the selected address after confirmation. When editing a stored station, the station
// loses the link too and the list file is saved; while adding, only the editor's row goes.
void Tf_MainForm::sb_DeleteLinkToListClick() {
    QListWidget* list = ui_.lb_Add_Linki;
    QListWidgetItem* entry = list->currentItem();
    if (!entry || !entry->isSelected())
        return;
    if (!deps_.boxes->ask(this, QStringLiteral("UWAGA !!!"),
                          QStringLiteral("Czy jesteś pewien że chcesz usunąć wybrany adres URL z "
                                         "listy - link zostanie usunięty bezpowrotnie ???")))
        return;
    const StationPtr& station = list_->station();
    const bool editing = !list_->adding() && station;
    // The text is read before delete frees the item.
    const QString url = entry->text();
    delete entry;
    if (editing) {
        station->DeleteLink(url);
        Guarded([this] { stacje_->Save(stacje_->FileName()); });
    }
    // Another row may still be selected after the deletion, so the button is re-evaluated rather
    // than simply disabled.
    ui_.sb_DeleteLinkToList->setEnabled(hasSelectedEntry(list));
}

void Tf_MainForm::lb_Add_LinkiClick() {
    ui_.sb_DeleteLinkToList->setEnabled(hasSelectedEntry(ui_.lb_Add_Linki));
}

void Tf_MainForm::lb_Add_LinkiEnter() {
    lb_Add_LinkiClick();
}

void Tf_MainForm::lb_Add_LinkiExit() {
    ui_.sb_DeleteLinkToList->setEnabled(false);
}

// Double-clicking an address copies it into the URL field and moves its row to the top, where it
// stays current.
void Tf_MainForm::lb_Add_LinkiDblClick() {
    QListWidget* list = ui_.lb_Add_Linki;
    QListWidgetItem* entry = list->currentItem();
    if (!entry)
        return;
    ui_.e_Add_URL->setText(entry->text());
    list->insertItem(0, list->takeItem(list->row(entry)));
    list->setCurrentRow(0);
}

// Returns true for each key it recognises, even when the matching button was disabled; other keys
// return false and reach the list.
bool Tf_MainForm::lb_Add_LinkiKeyDown(int key) {
    if (key == Qt::Key_Escape) {
        if (!ui_.panel_DodajEdytuj->isHidden())
            sb_CancelClick();
    } else if (isEnter(key)) {
        if (ui_.sb_AddLinkToList->isEnabled())
            sb_AddLinkToListClick();
    } else if (key == Qt::Key_Delete) {
        if (ui_.sb_DeleteLinkToList->isEnabled())
            sb_DeleteLinkToListClick();
    } else if (key == Qt::Key_F10) {
        tb_OprogClick();
    } else {
        return false;
    }
    return true; // the list's keys never reach the station list's handler
}

// Escape always cancels. Enter saves only while a save button is shown, but is consumed either
// way.
bool Tf_MainForm::e_Add_NameKeyDown(int key) {
    if (key == Qt::Key_Escape) {
        sb_CancelClick();
        return true;
    }
    if (isEnter(key)) {
        // Save makes its own checks, so a disabled save button still saves.
        if (!ui_.sb_OK->isHidden() || !ui_.sb_OK2->isHidden())
            sb_OKClick();
        return true;
    }
    return false;
}

} // namespace kalvena
