// Ties every control and menu item of the main window to its handler, and holds the title
// strip's mouse and timer handlers.
#include "playback/PlaybackController.h"
#include "presentation/ClickableLabel.h"
#include "presentation/StatusBarWidget.h"
#include "presentation/TitleBand.h"
#include "presentation/TrayIcon.h"
#include "settings/TOpcje.h"
#include "shell/Tf_MainForm.h"
#include "shell/WindowCaption.h"
#include "stations/GroupKeys.h"
#include "stations/TStacje.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"
#include "stations/view/TGroupItem.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace kalvena {

namespace {
// A key on a group row opens or closes it; true when it did.
bool groupRowKey(QTreeWidgetItem* row, int key, Qt::KeyboardModifiers modifiers) {
    TGroupItem* group = StationListRows::groupOf(row);
    if (!group)
        return false;
    const GroupKeys::Action action = GroupKeys::forKey(key, modifiers, group->Expanded());
    const bool open = action == GroupKeys::Action::Open ||
                      (action == GroupKeys::Action::Toggle && !group->Expanded());
    if (action == GroupKeys::Action::None)
        return false;
    if (open)
        group->Expand(false);
    else
        group->Collapse(false);
    return true;
}
} // namespace

void Tf_MainForm::ConnectCommandMap() {
    Tf_MainFormUi& u = ui_;
    const auto on = [this](QAction* action, void (Tf_MainForm::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    const auto onClick = [this](QToolButton* button, void (Tf_MainForm::*handler)()) {
        connect(button, &QToolButton::clicked, this, handler);
    };

    on(u.tb_Play, &Tf_MainForm::tb_PlayClick);
    on(u.tb_Stop, &Tf_MainForm::tb_StopClick);
    on(u.Wyczradio1, &Tf_MainForm::tb_StopClick);
    on(u.Wczradio1, &Tf_MainForm::Wczradio1Click);
    connect(u.sb_Glos, &QSlider::valueChanged, this, &Tf_MainForm::sb_GlosChange);
    on(u.tb_Mute, &Tf_MainForm::tb_MuteClick);
    connect(u.lv_Stacje, &QTreeWidget::itemDoubleClicked, this, &Tf_MainForm::lv_StacjeDblClick);
    on(u.Odtwrz1, &Tf_MainForm::lv_StacjeDblClick);
    onClick(u.sb_Play, &Tf_MainForm::sb_PlayClick);
    on(u.tb_Rec, &Tf_MainForm::tb_RecClick);
    connect(u.NagrajOdTeraz, &QAction::triggered, this, [this] { RecordFromMenu(false); });
    connect(u.NagrajOdPoczatku, &QAction::triggered, this, [this] { RecordFromMenu(true); });
    // What the menu offers follows what the button can do now.
    connect(u.RecordMenu, &QMenu::aboutToShow, this, [this] {
        const bool free = playback_->canRecord() && !playback_->recording();
        ui_.NagrajOdTeraz->setEnabled(free);
        ui_.NagrajOdPoczatku->setEnabled(free);
    });
    // Closed, the menu leaves the shortcut to its handler, which checks the same.
    connect(u.RecordMenu, &QMenu::aboutToHide, this, [this] {
        ui_.NagrajOdTeraz->setEnabled(true);
        ui_.NagrajOdPoczatku->setEnabled(true);
    });
    connect(u.tmr_Render, &QTimer::timeout, this, &Tf_MainForm::tmr_RenderTimer);
    on(u.tb_Program, &Tf_MainForm::tb_ProgramClick);

    connect(u.lv_Stacje, &StationListWidget::iconClicked, this, &Tf_MainForm::lv_StacjeClick);
    // Each move of the current row is announced before and after, as the list's handlers expect.
    connect(u.lv_Stacje, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        lv_StacjeChanging(row);
        lv_StacjeChange();
    });
    on(u.Rozwiwszystkiegrupy1, &Tf_MainForm::Rozwiwszystkiegrupy1Click);
    on(u.Zwiwszystkiegrupy1, &Tf_MainForm::Zwiwszystkiegrupy1Click);
    connect(u.pm_Pozycje, &QMenu::aboutToShow, this, &Tf_MainForm::pm_PozycjePopup);
    connect(u.lv_Stacje, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ui_.pm_Pozycje->popup(ui_.lv_Stacje->viewport()->mapToGlobal(at));
    });

    onClick(u.sb_Dodaj, &Tf_MainForm::sb_DodajClick);
    on(u.Dodaj1, &Tf_MainForm::sb_DodajClick);
    onClick(u.sb_Edytuj, &Tf_MainForm::sb_EdytujClick);
    on(u.Edytuj1, &Tf_MainForm::sb_EdytujClick);
    onClick(u.sb_Usun, &Tf_MainForm::sb_UsunClick);
    on(u.Usu1, &Tf_MainForm::sb_UsunClick);
    onClick(u.sb_OK, &Tf_MainForm::sb_OKClick);
    onClick(u.sb_OK2, &Tf_MainForm::sb_OKClick);
    onClick(u.sb_Cancel, &Tf_MainForm::sb_CancelClick);
    onClick(u.sb_ZamknijPasekEdycji, &Tf_MainForm::sb_ZamknijPasekEdycjiClick);
    connect(u.e_Add_Name, &QLineEdit::textChanged, this, &Tf_MainForm::e_Add_URLChange);
    connect(u.e_Add_URL, &QLineEdit::textChanged, this, &Tf_MainForm::e_Add_URLChange);
    connect(u.e_Add_Group, &QComboBox::editTextChanged, this, &Tf_MainForm::e_Add_URLChange);
    connect(u.e_Add_LinkDoProgramu, &QLineEdit::textChanged, this,
            &Tf_MainForm::e_Add_LinkDoProgramuChange);
    onClick(u.sb_LinkDoProgramu, &Tf_MainForm::sb_LinkDoProgramuClick);
    onClick(u.sb_AddLinkToList, &Tf_MainForm::sb_AddLinkToListClick);
    onClick(u.sb_DeleteLinkToList, &Tf_MainForm::sb_DeleteLinkToListClick);
    connect(u.lb_Add_Linki, &QListWidget::itemClicked, this, &Tf_MainForm::lb_Add_LinkiClick);
    connect(u.lb_Add_Linki, &QListWidget::itemDoubleClicked, this,
            &Tf_MainForm::lb_Add_LinkiDblClick);
    ConnectEditor();

    onClick(u.sb_Lista, &Tf_MainForm::sb_ListaClick);
    connect(u.pm_Lista, &QMenu::aboutToShow, this, &Tf_MainForm::pm_ListaPopup);
    on(u.Nowalista1, &Tf_MainForm::Nowalista1Click);
    on(u.Nowalistastacji1, &Tf_MainForm::Nowalista1Click);
    on(u.Odwie1, &Tf_MainForm::Odwie1Click);
    on(u.Odwie2, &Tf_MainForm::Odwie1Click);
    on(u.Otwrzlistodtwarzania1, &Tf_MainForm::Otwrzlistodtwarzania1Click);
    on(u.Otwrzliststacji1, &Tf_MainForm::Otwrzlistodtwarzania1Click);
    on(u.Zapiszlistodtwarzania1, &Tf_MainForm::Zapiszlistodtwarzania1Click);
    // The list file commands answer their keys anywhere in the window; the duplicates in
    // the station list's menu only show the keys, or the keys would be ambiguous.
    for (QAction* a : {u.Nowalista1, u.Odwie1, u.Otwrzlistodtwarzania1, u.Zapiszlistodtwarzania1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    for (QAction* a : {u.Odwie2, u.Otwrzliststacji1, u.Nowalistastacji1, u.Eksportujlistdopliku1})
        a->setShortcutContext(Qt::WidgetShortcut);
    // Play, edit, delete and add show their keys in the menu; the list's key handler
    // answers them, with its own conditions.
    for (QAction* a : {u.Odtwrz1, u.Edytuj1, u.Usu1, u.Dodaj1})
        a->setShortcutContext(Qt::WidgetShortcut);
    u.lv_Stacje->installEventFilter(this);
    u.sb_Glos->installEventFilter(this);

    on(u.tb_Opcje, &Tf_MainForm::tb_OpcjeClick);
    on(u.Opcjeprogramu1, &Tf_MainForm::tb_OpcjeClick);
    on(u.tb_Wizualizator, &Tf_MainForm::tb_WizualizatorClick);
    on(u.tb_PlayList, &Tf_MainForm::tb_PlayListClick);
    connect(u.tmr_RunScroll, &QTimer::timeout, this, &Tf_MainForm::tmr_RunScrollTimer);
    u.pnl_ScrollText->installEventFilter(this); // the labels are drawn by it, hidden
    u.panel_BackViz->installEventFilter(this);

    connect(tray_, &TrayIcon::DblClick, this, &Tf_MainForm::TrayIconDblClick);
    connect(u.PopupTryMenu, &QMenu::aboutToShow, this, &Tf_MainForm::PopupTryMenuPopup);
    on(u.Zamknij1, &Tf_MainForm::Zamknij1Click);

    connect(u.tmr_CheckForUpdate, &QTimer::timeout, this, &Tf_MainForm::tmr_CheckForUpdateTimer);
    connect(u.tmr_Reklama, &QTimer::timeout, this, &Tf_MainForm::tmr_ReklamaTimer);
    connect(u.statusBar, &StatusBarWidget::clicked, this, &Tf_MainForm::statusBarClick);
    on(u.tb_Internet, &Tf_MainForm::tb_InternetClick);
    on(u.InternetowaMapaPolski1, &Tf_MainForm::InternetowaMapaPolski1Click);
    on(u.Znajdutwrjakileciawradiu1, &Tf_MainForm::InternetowaMapaPolski1Click);
    for (QAction* directory : u.DirectoryItems)
        on(directory, &Tf_MainForm::InternetowaMapaPolski1Click);
    connect(u.AMHSensitiveLabel1, &ClickableLabel::clicked, this,
            &Tf_MainForm::AMHSensitiveLabel1Click);
    on(u.ZnajdstacjewInternecie1, &Tf_MainForm::AMHSensitiveLabel1Click);
    on(u.Zgostacjautorowiprogramu1, &Tf_MainForm::Zgostacjautorowiprogramu1Click);
    on(u.Googlepl1, &Tf_MainForm::Googlepl1Click);
    on(u.eledysknaYouTube1, &Tf_MainForm::eledysknaYouTube1Click);
    on(u.MP31, &Tf_MainForm::MP31Click);
    on(u.ekstpiosenki1, &Tf_MainForm::ekstpiosenki1Click);
    on(u.StronaWWWprogramu1, &Tf_MainForm::StronaWWWprogramu1Click);
    on(u.Pomoc1, &Tf_MainForm::Pomoc1Click);
    for (ClickableLabel* l : {u.Image1, u.Label4})
        connect(l, &ClickableLabel::clicked, this, &Tf_MainForm::panel_FBClick);
    u.panel_FB->installEventFilter(this);
    connect(u.img_Gplus, &ClickableLabel::clicked, this, &Tf_MainForm::img_GplusClick);
    on(u.tb_Oprog, &Tf_MainForm::tb_OprogClick);
    on(u.Oprogramie1, &Tf_MainForm::tb_OprogClick);
}

bool Tf_MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (EditorEventFilter(watched, event))
        return true;
    const bool onBand = watched == ui_.pnl_ScrollText;
    if ((watched == ui_.lv_Stacje || watched == ui_.sb_Glos) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The slider keeps its arrows: only the list's own keys open and close groups.
        if (watched == ui_.lv_Stacje &&
            groupRowKey(ui_.lv_Stacje->currentItem(), key->key(), key->modifiers()))
            return true;
        if (lv_StacjeKeyDown(key->key(), key->modifiers()))
            return true;
    } else if (onBand) {
        // The strip gets paint and resize events too: cast only what is a mouse event.
        const auto mouse = [event] {
            return static_cast<QMouseEvent*>(event);
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            L1MouseDown(int(mouse()->globalPosition().x()));
            return true;
        case QEvent::MouseMove:
            L1MouseMove(int(mouse()->globalPosition().x()), mouse()->buttons() & Qt::LeftButton);
            return true;
        case QEvent::MouseButtonRelease:
            L1MouseUp();
            return true;
        case QEvent::Resize:
            pnl_ScrollTextResize();
            break;
        default:
            break;
        }
    } else if (watched == ui_.panel_BackViz && event->type() == QEvent::Resize) {
        panel_BackVizResize();
    } else if (watched == ui_.panel_FB && event->type() == QEvent::MouseButtonRelease) {
        panel_FBClick();
    }
    return QWidget::eventFilter(watched, event);
}

void Tf_MainForm::L1MouseDown(int screenX) {
    band_->MouseDown(screenX);
    ShareAnimationTimer();
}

void Tf_MainForm::L1MouseMove(int screenX, bool leftButtonHeld) {
    band_->MouseMove(screenX, leftButtonHeld);
}

void Tf_MainForm::L1MouseUp() {
    band_->MouseUp();
    ShareAnimationTimer();
}

void Tf_MainForm::pnl_ScrollTextResize() {
    band_->LayOutBand();
}

void Tf_MainForm::tmr_RunScrollTimer() {
    band_->Tick();
    // Three spectrum frames in five steps of 20 ms keep its thirty frames a second; drawn in
    // the same turn as the step, both go out in one repaint of the window.
    renderPhase_ = (renderPhase_ + 1) % 5;
    if (renderPhase_ % 2 == 0)
        RenderFrame();
}

void Tf_MainForm::ShareAnimationTimer() {
    // While the strip moves its timer draws the spectrum too: one wake-up instead of two.
    // Stopped (dragged, unseen), it hands the spectrum and the recording's clock back.
    if (ui_.tmr_RunScroll->isActive())
        ui_.tmr_Render->stop();
    else if (!ui_.tmr_Render->isActive())
        ui_.tmr_Render->start();
}

} // namespace kalvena
