#pragma once
// The main window's controls, menus and timers, named as the rest of the program knows
// them. Built once by setupUi; the behaviour lives in Tf_MainForm.

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace kalvena {

class ClickableLabel;
class SpectrumView;
class StationListWidget;
class ClickModifiers;
class StatusBarWidget;

struct Tf_MainFormUi {
    // The window's timers: the spectrum and the recording clock, the title strip's step, the
    // one update check after the start, and the news rotation.
    static constexpr int kRenderPeriodMs = 33;
    // While the window is not seen: what the recording's watch needs.
    static constexpr int kUnseenRenderPeriodMs = 500;
    static constexpr int kScrollStepMs = 20;
    static constexpr int kUpdateCheckDelayMs = 5 * 60 * 1000;
    static constexpr int kNewsPeriodMs = 30 * 60 * 1000;

    void setupUi(QWidget* form);

    // Top: what is playing, the transport and the visualizer.
    QGroupBox* gb_Gora;
    QFrame* pnl_ScrollText;
    QLabel* L3;
    QLabel* L1;
    QLabel* L2;
    QLabel* l_StatysLaczenia;
    QLabel* labBitrate;
    QLabel* l_Recording;
    QLabel* l_NazwaStacji;
    QLabel* l_NazwaPiosenki;
    QWidget* Panel2;
    QWidget* Panel4;
    QToolBar* Bar;
    QToolBar* ToolBar1;
    QToolBar* ToolBar2;
    QAction* tb_Play;
    QAction* tb_Stop;
    QAction* tb_Program;
    QAction* tb_Mute;
    QAction* tb_Rec;
    QMenu* RecordMenu; // on the record button's side
    QAction* NagrajOdTeraz;
    QAction* NagrajOdPoczatku;
    ClickModifiers* tb_RecClickKeys; // Shift with a click: from the song's start
    QAction* tb_Wizualizator;
    QAction* tb_PlayList;
    QAction* tb_Opcje;
    QAction* tb_Oprog;
    QAction* tb_Internet;
    QSlider* sb_Glos;
    QGroupBox* gb_Wizualizator;
    QFrame* panel_BackViz;
    QLabel* BackImageRes;
    SpectrumView* PaintFrame;

    // The station list and its editor.
    QGroupBox* gb_PlayList;
    StationListWidget* lv_Stacje;
    QWidget* Panel1;
    QFrame* panel_DodajEdytuj;
    QLineEdit* e_Add_Name;
    QLineEdit* e_Add_URL;
    QToolButton* sb_Play;
    QToolButton* sb_AddLinkToList;
    QLabel* Label3;
    QListWidget* lb_Add_Linki;
    QToolButton* sb_DeleteLinkToList;
    QLabel* Label1;
    QComboBox* e_Add_Group;
    QLabel* Label2;
    QLineEdit* e_Add_LinkDoProgramu;
    QToolButton* sb_LinkDoProgramu;
    ClickableLabel* AMHSensitiveLabel1;
    QWidget* Panel3;
    QToolButton* sb_OK;
    QToolButton* sb_OK2;
    QToolButton* sb_Cancel;
    QToolButton* sb_Usun;
    QToolButton* sb_Dodaj;
    QToolButton* sb_Edytuj;
    QToolButton* sb_Lista;
    QToolButton* sb_ZamknijPasekEdycji;

    StatusBarWidget* statusBar;

    // The social strip laid over the top edge.
    QFrame* panel6;
    ClickableLabel* img_Gplus;
    QFrame* panel_FB;
    ClickableLabel* Image1;
    ClickableLabel* Label4;

    // Tray menu.
    QMenu* PopupTryMenu;
    QAction* Wyczradio1;
    QAction* Wczradio1;
    QMenu* pm_Ostatnie; // the recently chosen stations, filled as the menu opens
    QAction* Pomoc1;
    QAction* Oprogramie1;
    QAction* StronaWWWprogramu1;
    QAction* Opcjeprogramu1;
    QAction* Zamknij1;

    // List file menu.
    QMenu* pm_Lista;
    QAction* Nowalista1;
    QAction* Odwie1;
    QAction* Otwrzlistodtwarzania1;
    QAction* Zapiszlistodtwarzania1;
    QAction* Eksportujlistdopliku1;
    QAction* N3;

    // The station list's context menu.
    QMenu* pm_Pozycje;
    QAction* Odtwrz1;
    QAction* Edytuj1;
    QAction* Usu1;
    QAction* Dodaj1;
    QAction* Rozwiwszystkiegrupy1;
    QAction* Zwiwszystkiegrupy1;
    QAction* Odwie2;
    QAction* Otwrzliststacji1;
    QAction* Nowalistastacji1;

    // The link menu.
    QMenu* pm_Internet;
    QAction* InternetowaMapaPolski1;
    QAction* DirectoryItems[10];
    QAction* Znajdutwrjakileciawradiu1;
    QAction* ZnajdstacjewInternecie1;
    QAction* Zgostacjautorowiprogramu1;
    QAction* Googlepl1;
    QAction* eledysknaYouTube1;
    QAction* MP31;
    QAction* ekstpiosenki1;

    QTimer* tmr_Render;
    QTimer* tmr_RunScroll;
    QTimer* tmr_CheckForUpdate;
    QTimer* tmr_Reklama;
};

} // namespace kalvena
