// The main window's station list: building the view from the container, groups opening
// and closing, the current selection, the list's keys and menus, and the list file
// commands.
#include "platform/AtomicFile.h"
#include "platform/DialogFolder.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "playback/PlaybackController.h"
#include "playback/StatusTexts.h"
#include "presentation/TitleBand.h"
#include "settings/TOpcje.h"
#include "shell/KalvenaApplication.h"
#include "shell/Tf_MainForm.h"
#include "shell/WindowCaption.h"
#include "stations/StationListController.h"
#include "stations/StationListError.h"
#include "stations/TStacje.h"
#include "stations/TextCompare.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"
#include "stations/view/TGroupItem.h"
#include "text/StreamText.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

namespace kalvena {

using StationListRows::Kind;

namespace {
// Filter shared by the open and save dialogs; it lists only .isr files.
const QString kListFilter = QStringLiteral("Plik internetowych stacji radiowych (*.isr)");

// Compares the suffix ignoring case, so "a.ISR" passes and "a.isr.bak" does not.
bool hasIsrExtension(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("isr"), Qt::CaseInsensitive) == 0;
}
} // namespace

// Loading_ stays set through the rebuild, so the rows made there do not reach the controller's
// selection. Returns Guarded's result, and the view is rebuilt either way.
bool Tf_MainForm::LoadList(const QString& fileName) {
    Loading_ = true;
    // A list that cannot be read is said so; the view shows what the container holds.
    const bool loaded = Guarded([&] {
        stacje_->Load(fileName);
        opcje_->setDefStatLst(fileName);
        list_->setStation(stacje_->StartStation());
    });
    RebuildListView();
    Loading_ = false;
    return loaded;
}

// Empties the view, makes the options and the container forget the list file, clears the selection
// and closes the editor.
void Tf_MainForm::ResetList() {
    ClearListView();
    opcje_->setDefStatLst(QString());
    stacje_->SetFileName(QString());
    list_->clearSelection();
    sb_CancelClick();
}

// Recreates the list as an empty file at fileName. The file is recorded as the default even when
// creating it fails inside Guarded.
void Tf_MainForm::NewListFile(const QString& fileName) {
    ResetList();
    Guarded([&] { stacje_->CreateEmptyFile(fileName); });
    opcje_->setDefStatLst(fileName);
    UpdateCaption();
}

// Clearing_ keeps lv_StacjeChanging from turning row removal into selection changes.
// SetAllGroups(true) first marks every group closed; then the tree is emptied and groups_ drops
// the group objects.
void Tf_MainForm::ClearListView() {
    Clearing_ = true;
    SetAllGroups(true);
    ui_.lv_Stacje->clear();
    groups_.clear();
    Clearing_ = false;
}

// Rebuilds the view from the container: the optional recent group at the top, then one row per
// group. Groups are added closed and opened afterwards in a single ApplyGroupStates pass, with
// screen updates off meanwhile. Finally the caption is refreshed and the options are saved.
void Tf_MainForm::RebuildListView(bool stopPlayback) {
    ClearListView();
    QTreeWidget* view = ui_.lv_Stacje;
    view->setUpdatesEnabled(false);
    if (opcje_->ShowLastSelected())
        AddRecentGroupRow();
    QStringList names = stacje_->GroupNames();
    if (opcje_->SortGroups()) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(names.begin(), names.end(), collator);
    }
    // AddGroup skips groups with no stations, so those add no row.
    for (const QString& name : names)
        AddGroup(stacje_->StationsOfGroup(name), opcje_->ExpandGroup(), false, opcje_->SortItem());
    if (stopPlayback)
        tb_StopClick();
    const StationPtr& station = list_->station();
    // When nothing is playing, the status strip names the current station.
    if (!playback_->active() && station && !station->Name().isEmpty())
        ShowStatusText(StatusTexts::notPlaying(station->Name()));
    ui_.tb_Program->setEnabled(station && !station->Program().isEmpty());
    // Rows were added closed, and this condition matches the one that lets a group start open, so
    // the rewrite runs only when some group needs opening.
    if (opcje_->ExpandGroup() || (opcje_->ExpandLastSelectedGroup() && opcje_->ShowLastSelected()))
        ApplyGroupStates();
    view->setUpdatesEnabled(true);
    UpdateCaption();
    Guarded([this] { opcje_->Save(); });
}

// The recent group opens when ExpandGroup is set, or when ExpandLastSelectedGroup and
// ShowLastSelected both are. It goes above the other groups with its stations unsorted.
void Tf_MainForm::AddRecentGroupRow() {
    AddGroup(stacje_->RecentStations(),
             (opcje_->ExpandLastSelectedGroup() && opcje_->ShowLastSelected()) ||
                 opcje_->ExpandGroup(),
             true, false);
}

// Updates the recent group after a station is started from fromGroup. If the group's row exists,
// its rows are rewritten in place; otherwise the row is made and opened at once if it was made
// open.
void Tf_MainForm::ShowRecentStations(const QString& fromGroup) {
    if (list_->isRecentGroup(fromGroup) || !opcje_->ShowLastSelected())
        return; // restarting from the group itself reorders it at the next rebuild
    if (HasRecentGroupRow()) {
        trackSelection_ = false; // rewritten rows must not move the current selection
        RefreshRecentGroupRows();
        // Pending events are processed before tracking resumes, so any selection changes they
        // raise are still ignored.
        QCoreApplication::processEvents();
        trackSelection_ = true;
        return;
    }
    AddRecentGroupRow();
    // Outside a rebuild the new row shows at once in the state it was made with.
    for (const auto& group : groups_) {
        if (list_->isRecentGroup(group->Name()) && group->Expanded())
            group->Expand(true);
    }
}

// True when some group object for the recent group has a row in the view.
bool Tf_MainForm::HasRecentGroupRow() const {
    return std::any_of(groups_.begin(), groups_.end(), [this](const auto& group) {
        return group->ListItem() && list_->isRecentGroup(group->Name());
    });
}

// At most one group is rewritten: the first recent group that has a row.
void Tf_MainForm::RefreshRecentGroupRows() {
    for (const auto& group : groups_) {
        if (group->ListItem() && list_->isRecentGroup(group->Name())) {
            group->RefreshRows(stacje_->RecentStations());
            return;
        }
    }
}

// Makes a group named after the first station's group and adds its row; station rows are not made
// here. An empty list adds nothing. With sortItems, stations are ordered by name using
// TextCompare::compareAsciiIgnoringCase.
void Tf_MainForm::AddGroup(QList<StationPtr> stations, bool expanded, bool atTop, bool sortItems) {
    if (stations.isEmpty())
        return;
    const QString name = stations.first()->Group();
    if (sortItems) {
        std::sort(stations.begin(), stations.end(), [](const StationPtr& a, const StationPtr& b) {
            return TextCompare::compareAsciiIgnoringCase(a->Name(), b->Name()) < 0;
        });
    }
    // groups_ owns the group objects; ClearListView drops them right after the tree is emptied.
    groups_.push_back(std::make_unique<TGroupItem>(name, expanded, stations));
    AddGroupRow(groups_.back().get(), atTop);
}

void Tf_MainForm::AddGroupRow(TGroupItem* group, bool atTop) {
    QTreeWidgetItem* row = StationListRows::makeGroupRow(group);
    // Only the displayed text passes through StreamText::clean; the group keeps its raw name for
    // comparisons.
    row->setText(0, StreamText::clean(group->Name()));
    StationListRows::setGroupImage(row, false);
    if (atTop)
        ui_.lv_Stacje->insertTopLevelItem(0, row);
    else
        ui_.lv_Stacje->addTopLevelItem(row);
    group->setListItem(row);
}

void Tf_MainForm::ApplyGroupStates() {
    // Every group row gets the state it was made with. Done as one rewrite of all rows, so
    // that a list of thousands of open groups is one change of the view, not one per group.
    QTreeWidget* view = ui_.lv_Stacje;
    // takeChildren detaches every top-level row. Each row is kept, deleted, or followed by freshly
    // made station rows, then all rows go back in one addTopLevelItems call.
    const QList<QTreeWidgetItem*> before = view->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> after;
    after.reserve(before.size());
    for (QTreeWidgetItem* row : before) {
        TGroupItem* group = StationListRows::groupOf(row);
        if (!group) {
            if (StationListRows::kindOf(row) == Kind::Station) {
                delete row; // made again below for the open groups
                continue;
            }
            after.append(row);
            continue;
        }
        after.append(row);
        // The group is told that its shown state equals Expanded, because its station rows are
        // placed here rather than by Expand.
        group->setShownState(group->Expanded());
        if (group->Expanded())
            after.append(group->makeStationRows());
    }
    view->addTopLevelItems(after);
}

// Closes every group when collapse is true, otherwise opens every group; Rozwiwszystkiegrupy1Click
// calls it both ways in turn.
void Tf_MainForm::SetAllGroups(bool collapse) {
    QTreeWidget* view = ui_.lv_Stacje;
    if (collapse) {
        // Closing every group leaves exactly the group rows: one rewrite of the view. A
        // current group row stays current, as it would if its neighbours closed one by one.
        QTreeWidgetItem* current = view->currentItem();
        // Only a group row can stay current, since every station row is deleted below.
        if (StationListRows::kindOf(current) != Kind::Group)
            current = nullptr;
        const QList<QTreeWidgetItem*> before = view->invisibleRootItem()->takeChildren();
        QList<QTreeWidgetItem*> after;
        for (QTreeWidgetItem* row : before) {
            if (StationListRows::kindOf(row) == Kind::Station) {
                delete row;
                continue;
            }
            if (TGroupItem* group = StationListRows::groupOf(row))
                group->setShownState(false);
            after.append(row);
        }
        view->addTopLevelItems(after);
        if (current)
            view->setCurrentItem(current);
        return;
    }
    // Opening a group moves the rows after it but never changes the groups before it, so
    // one pass over the rows reaches every group once.
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (TGroupItem* group = StationListRows::groupOf(view->topLevelItem(i)))
            group->Expand(false);
    }
}

bool Tf_MainForm::CurrentIsReserved() const {
    return list_->stationIsReserved();
}

const StationPtr& Tf_MainForm::CurrentStation() const {
    return list_->station();
}

const QString& Tf_MainForm::CurrentGroup() const {
    return list_->group();
}

// The title comes from the station count, whether the list file exists, and its name.
// emptyListSaid_ remembers that the empty-list text was shown, and std::exchange clears it on the
// first count above zero. For example, going from 0 to 3 stations while idle switches the text
// once; a later change from 3 to 5 leaves it alone.
void Tf_MainForm::UpdateCaption() {
    const int n = stacje_->Count();
    setWindowTitle(
        WindowCaption(n, QFileInfo::exists(opcje_->StationListPath()), opcje_->StationListName()));
    if (n == 0 && !playback_->active()) {
        ShowStatusText(StatusTexts::kEmptyList);
        emptyListSaid_ = true;
    } else if (n > 0 && std::exchange(emptyListSaid_, false) && !playback_->active()) {
        // Stations came in without a reload (from the directory, a playlist): the strip
        // no longer says that the list is empty.
        ShowStatusText(StatusTexts::kChooseStation);
    }
}

// Opens a closed group row and closes an open one; station rows and a null row are ignored.
void Tf_MainForm::ToggleGroup(QTreeWidgetItem* row) {
    TGroupItem* group = StationListRows::groupOf(row);
    if (!group)
        return;
    if (group->Expanded())
        group->Collapse(false);
    else
        group->Expand(false);
}

// A click on a row that is not yet current does nothing here; only a click on the current group
// row toggles it.
void Tf_MainForm::lv_StacjeClick(QTreeWidgetItem* row) {
    // Only a click on the icon lands here: it toggles the selected group.
    if (row == ui_.lv_Stacje->currentItem())
        ToggleGroup(row);
}

// Mirrors the view's current row into the controller: no row clears the selection, a station row
// selects the station found by its ID, and a group row selects the group. Nothing happens while
// loading or while trackSelection_ is off. While clearing, the controller is left alone but the
// editor state is still refreshed.
void Tf_MainForm::lv_StacjeChanging(QTreeWidgetItem* row) {
    if (Loading_ || !trackSelection_)
        return;
    if (!Clearing_) {
        switch (StationListRows::kindOf(row)) {
        case Kind::None:
            list_->clearSelection();
            break;
        case Kind::Station:
            // The row's IdText is parsed back to an int, so "42" looks up station 42.
            list_->selectStation(stacje_->FindByID(StationListRows::itemOf(row)->IdText.toInt()));
            break;
        case Kind::Group:
            list_->selectGroup(StationListRows::groupOf(row)->Name());
            break;
        }
    }
    UpdateEditorState();
}

// Enables the add, delete and edit buttons from the controller's permissions after the selection
// has moved.
void Tf_MainForm::lv_StacjeChange() {
    const StationPtr& station = list_->station();
    ui_.sb_Dodaj->setEnabled(list_->canAdd());
    if (station) {
        ui_.sb_Usun->setEnabled(list_->canEditOrDelete());
        ui_.sb_Edytuj->setEnabled(ui_.sb_Usun->isEnabled());
        if (!playback_->active())
            ShowStatusText(StatusTexts::notPlaying(station->Group() + QStringLiteral(" - ") +
                                                   station->Name()));
        ui_.tb_Program->setEnabled(!station->Program().isEmpty());
    } else {
        ui_.sb_Usun->setEnabled(false);
        ui_.sb_Edytuj->setEnabled(false);
    }
    if (!ui_.panel_DodajEdytuj->isHidden())
        FillEditor(); // the open editor follows the selection
}

// Closes the editor first. A group row then toggles, and a station row becomes the controller's
// station and is started by Wczradio1Click.
void Tf_MainForm::lv_StacjeDblClick() {
    sb_CancelClick();
    QTreeWidgetItem* row = ui_.lv_Stacje->currentItem();
    switch (StationListRows::kindOf(row)) {
    case Kind::None:
        return;
    case Kind::Group:
        ToggleGroup(row);
        return;
    case Kind::Station:
        list_->setStation(stacje_->FindByID(StationListRows::itemOf(row)->IdText.toInt()));
        Wczradio1Click();
        return;
    }
}

// Returns true for each key it acts on. Enter, Delete and Space need no Ctrl or Alt; Ctrl+D adds
// only when the selected group takes new stations; F10 works with any modifiers. Escape with the
// editor hidden matches no branch and returns false.
bool Tf_MainForm::lv_StacjeKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
    if (key == Qt::Key_Escape && ui_.panel_DodajEdytuj->isVisible()) {
        sb_CancelClick();
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain && list_->station()) {
        lv_StacjeDblClick();
    } else if (key == Qt::Key_Delete && plain && ui_.sb_Usun->isEnabled()) {
        sb_UsunClick();
    } else if (key == Qt::Key_Space && plain && ui_.sb_Edytuj->isEnabled()) {
        sb_EdytujClick();
    } else if (key == Qt::Key_F10) {
        tb_OprogClick();
    } else if (key == Qt::Key_D && (modifiers & Qt::ControlModifier) &&
               list_->canAddToSelectedGroup()) {
        sb_DodajClick();
    } else {
        return false;
    }
    return true;
}

// Keys the list does not use go on to QWidget's default handling.
void Tf_MainForm::keyPressEvent(QKeyEvent* event) {
    if (!lv_StacjeKeyDown(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

// The menu items follow the controller's rules at the moment the menu opens.
void Tf_MainForm::pm_PozycjePopup() {
    ui_.Odtwrz1->setEnabled(bool(list_->station()));
    ui_.Edytuj1->setEnabled(list_->canEditSelected());
    ui_.Usu1->setEnabled(ui_.Edytuj1->isEnabled());
    ui_.Dodaj1->setEnabled(list_->canAddToSelectedGroup());
}

// Closing all groups first means every group is opened from the closed state.
void Tf_MainForm::Rozwiwszystkiegrupy1Click() {
    SetAllGroups(true);
    SetAllGroups(false);
}

void Tf_MainForm::Zwiwszystkiegrupy1Click() {
    SetAllGroups(true);
}

// Pops the menu below the button, or 108 pixels higher when fewer than 90 pixels remain above the
// screen's bottom. For example, a bottom edge at y=1030 on a screen ending at 1079 leaves 49
// pixels, so the menu opens at y=922. With no screen, the bottom is taken as 1000 pixels below and
// the menu goes below the button.
void Tf_MainForm::sb_ListaClick() {
    QToolButton* button = ui_.sb_Lista;
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    const QScreen* screen = button->screen();
    const int screenBottom = screen ? screen->geometry().bottom() : below.y() + 1000;
    const QPoint at = screenBottom - below.y() < 90 ? QPoint(below.x(), below.y() - 108) : below;
    ui_.pm_Lista->popup(at);
}

// Saving and exporting both need the list file to exist on disk.
void Tf_MainForm::pm_ListaPopup() {
    const bool listExists = QFileInfo::exists(opcje_->StationListPath());
    ui_.Zapiszlistodtwarzania1->setEnabled(listExists);
    ui_.Eksportujlistdopliku1->setEnabled(listExists);
}

// Does nothing when the file is missing or the view has no rows; otherwise, after confirmation,
// recreates the file empty at the same path.
void Tf_MainForm::Nowalista1Click() {
    const QString path = opcje_->StationListPath();
    if (!QFileInfo::exists(path) || ui_.lv_Stacje->topLevelItemCount() == 0)
        return;
    if (!deps_.boxes->ask(
            this, QStringLiteral("UWAGA !!!"),
            QStringLiteral("Czy jesteś pewien że chcesz usunąć wszystkie pozycje z listy "
                           "internetowych stacji radiowych - dane te zostaną utracone "
                           "bezpowrotnie jeżeli wcześniej nie zapisałeś listy w innej "
                           "lokalizacji lub pod nazwą inną niż domyślna, nadawana przez "
                           "program ???")))
        return;
    NewListFile(path);
}

// Reloads the current list file through LoadList, which rebuilds the view.
void Tf_MainForm::Odwie1Click() {
    LoadList(opcje_->StationListPath());
}

QString Tf_MainForm::ListDialogFolder() const {
    return kalvena::DialogFolder::start(opcje_->ListFolder(), opcje_->StationListPath());
}

// A cancelled dialog returns an empty name and leaves the remembered folder as it was. A chosen
// file updates the folder even if the file is refused afterwards.
void Tf_MainForm::RememberDialogFolder(const QString& chosenFile) {
    if (!chosenFile.isEmpty())
        opcje_->setListFolder(kalvena::DialogFolder::of(chosenFile));
}

// The chosen file is loaded only when it has an .isr extension, and the editor is closed before
// loading.
void Tf_MainForm::Otwrzlistodtwarzania1Click() {
    const QString file =
        deps_.files->openFile(this, QStringLiteral("Otwórz listę internetowych stacji radiowych"),
                              kListFilter, ListDialogFolder());
    RememberDialogFolder(file);
    if (file.isEmpty())
        return;
    if (!hasIsrExtension(file)) {
        deps_.boxes->show(this, QStringLiteral("BŁĄD !!!"),
                          QStringLiteral("Wskazany plik posiada nieprawidłowe rozszerzenie !!!"),
                          MessageBoxes::Icon::Error);
        return;
    }
    sb_CancelClick();
    LoadList(file);
}

// Copies the current list file to the chosen name. The overwrite question checks both the name as
// typed and the name with .isr appended, because the extension is added only after asking:
// "backup" checks "backup" and "backup.isr", then saves as "backup.isr".
void Tf_MainForm::Zapiszlistodtwarzania1Click() {
    QString name = deps_.files->saveFile(
        this, QStringLiteral("Zapisz listę internetowych stacji radiowych jako ..."), kListFilter,
        ListDialogFolder());
    RememberDialogFolder(name);
    if (name.isEmpty())
        return;
    if (QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral(".isr"))) {
        if (!deps_.boxes->ask(this, QStringLiteral("UWAGA !!!"),
                              QStringLiteral("We wskazanej lokalizacji znajduje się już plik o "
                                             "takiej nazwie, czy chcesz zastąpić go teraz ???")))
            return;
    }
    if (!hasIsrExtension(name))
        name += QStringLiteral(".isr");
    // A copy made whole first and then put in place: a failed copy leaves the old file.
    QFile source(opcje_->StationListPath());
    // A failed open of the source and a failed write both lead to the error box; success shows
    // nothing.
    const bool ok = source.open(QIODevice::ReadOnly) && AtomicFile::write(name, source.readAll());
    if (!ok) {
        deps_.boxes->show(this, QStringLiteral("BŁĄD !!!"),
                          QStringLiteral("Nie można zapisać pliku we wskazanej lokalizacji, "
                                         "upewnij się że masz do tego odpowiednie uprawnienia lub "
                                         "że zapis w podanej lokalizacji jest możliwy !!!"),
                          MessageBoxes::Icon::Error);
    }
}

} // namespace kalvena
