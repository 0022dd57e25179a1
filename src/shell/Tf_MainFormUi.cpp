/*
 * Builds the main window's widgets in code and stores each one in a Tf_MainFormUi field for the
 * window's handlers. setupUi stacks, top to bottom, the now-playing group, the station list group
 * (holding the editor and the button strip) and the status bar. It then places the social strip at
 * fixed coordinates over the form and creates the popup menus and four timers, which are left
 * stopped. buildList must create panel_DodajEdytuj and Panel3 before buildEditor and buildStrip
 * fill them. The helpers give every widget and action an object name and apply tooltips, shortcuts
 * and screen-reader texts the same way each time.
 */
#include "shell/Tf_MainFormUi.h"

#include "presentation/ClickModifiers.h"
#include "presentation/ClickableLabel.h"
#include "presentation/ImageLists.h"
#include "presentation/SpectrumView.h"
#include "presentation/StatusBarWidget.h"
#include "presentation/StripLabel.h"
#include "presentation/TitleStrip.h"
#include "stations/view/StationListWidget.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace kalvena {

namespace {

// Returns the same pointer with its type kept, so a widget can be created, named and assigned in
// one expression.
template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

using ImageLists::Icon;

// What a screen reader says of a button that shows only its icon.
struct Spoken {
    // Passed to setAccessibleName and setAccessibleDescription. An empty Spoken sets both to empty
    // strings.
    QString name;
    QString description;
};

// Appends the shortcut in the platform's own notation. For example, "Włącz radio" with Ctrl+P
// becomes "Włącz radio (Ctrl+P)". An empty shortcut leaves the hint unchanged.
QString withShortcut(const QString& hint, const QKeySequence& shortcut) {
    if (shortcut.isEmpty())
        return hint;
    return hint + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) + u')';
}

void speak(QWidget* button, const Spoken& spoken) {
    button->setAccessibleName(spoken.name);
    button->setAccessibleDescription(spoken.description);
}

// The toolbar's buttons take Tab like any other control (a toolbar's own do not), and their
// keys answer anywhere in the window.
QAction* toolButton(QToolBar* bar, const char* name, Icon image, const QString& hint,
                    const QString& caption, bool check, const Spoken& spoken,
                    const QKeySequence& shortcut = {}) {
    // The action gets the caption, and the tooltip carries the hint plus its shortcut.
    auto* action = named(new QAction(ImageLists::icon(image), caption, bar), name);
    action->setToolTip(withShortcut(hint, shortcut));
    action->setCheckable(check);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    bar->addAction(action);
    // The button exists only after addAction. It gets the action's name so a search by name finds
    // either one.
    QWidget* button = bar->widgetForAction(action);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::TabFocus);
    speak(button, spoken);
    return action;
}

// Keeps each bar flat and fixed in place, so it reads as a row of buttons inside the panel.
QToolBar* toolBar(QWidget* parent, const char* name) {
    auto* bar = named(new QToolBar(parent), name);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setStyleSheet(
        QStringLiteral("QToolBar { border: 0px; background: transparent; spacing: 0px; }"
                       "QToolButton { padding: 2px; }"));
    // Shown when the window is too narrow for every button.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        speak(more, {QStringLiteral("Więcej przycisków"),
                     QStringLiteral("Pokazuje przyciski, które nie mieszczą się na pasku")});
    return bar;
}

// The style follows the arguments: a glyph with an empty caption shows only the icon, a glyph with
// a caption shows both, and no glyph shows only text.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption,
                         const QString& hint = {}, const char* glyph = nullptr,
                         const Spoken& spoken = {}) {
    auto* b = named(new QToolButton(parent), name);
    speak(b, spoken);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true); // flat
    if (glyph) {
        b->setIcon(ImageLists::named(glyph));
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                : Qt::ToolButtonTextBesideIcon);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return b;
}

// The icon and shortcut are optional; without them the item is caption only. The shortcut keeps
// Qt's default context.
QAction* item(QMenu* menu, const char* name, const QString& caption,
              std::optional<Icon> image = std::nullopt, const QKeySequence& shortcut = {}) {
    auto* action = named(new QAction(caption, menu), name);
    if (image)
        action->setIcon(ImageLists::icon(*image));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

// Returns the separator action so a caller can hide it later, as buildMenus does with N3.
QAction* separator(QMenu* menu, const char* name) {
    QAction* s = menu->addSeparator();
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

// A disabled item that labels the group of items below it.
QAction* heading(QMenu* menu, const char* name, const QString& caption) {
    QAction* h = item(menu, name, caption);
    h->setEnabled(false);
    return h;
}

// The now-playing group has four rows: the scrolling title strip, the label row, the button and
// volume row, and the visualizer.
void buildTop(Tf_MainFormUi& ui, QWidget* form, QVBoxLayout* outer) {
    ui.gb_Gora = named(new QGroupBox(QStringLiteral(" Teraz odtwarzane: "), form), "gb_Gora");
    // As tall as what it holds: the desktop's font decides, and a hidden visualizer takes
    // its 60 pixels with it. No smaller minimum: the open editor would squeeze the
    // visualizer out of sight rather than take the room from the list.
    ui.gb_Gora->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* top = new QVBoxLayout(ui.gb_Gora);
    top->setContentsMargins(4, 2, 4, 2);
    top->setSpacing(2);

    auto* titleStrip = named(new TitleStrip(ui.gb_Gora), "pnl_ScrollText");
    ui.pnl_ScrollText = titleStrip;
    ui.pnl_ScrollText->setFrameShape(QFrame::NoFrame);
    ui.pnl_ScrollText->setFixedHeight(17);
    QFont strip = ui.pnl_ScrollText->font();
    strip.setPixelSize(13);
    ui.pnl_ScrollText->setFont(strip);
    // Created in the order L3, L1, L2; setParts receives them in that order.
    auto* l3 = named(new StripLabel(QStringLiteral("L3"), ui.pnl_ScrollText), "L3");
    auto* l1 = named(new StripLabel(QStringLiteral("L1"), ui.pnl_ScrollText), "L1");
    auto* l2 = named(new StripLabel(QStringLiteral("L2"), ui.pnl_ScrollText), "L2");
    l2->setAlignment(Qt::AlignCenter);
    titleStrip->setParts(l3, l1, l2);
    ui.L3 = l3;
    ui.L1 = l1;
    ui.L2 = l2;
    top->addWidget(ui.pnl_ScrollText);

    auto* labels = new QHBoxLayout;
    ui.l_StatysLaczenia =
        named(new QLabel(QStringLiteral("Jakość:"), ui.gb_Gora), "l_StatysLaczenia");
    ui.labBitrate = named(new QLabel(ui.gb_Gora), "labBitrate");
    ui.l_Recording = named(new QLabel(ui.gb_Gora), "l_Recording");
    ui.l_NazwaStacji = named(new QLabel(ui.gb_Gora), "l_NazwaStacji");
    ui.l_NazwaPiosenki = named(new QLabel(ui.gb_Gora), "l_NazwaPiosenki");
    // Hidden at start; the window shows them when there is something to show.
    for (QLabel* l : {ui.l_Recording, ui.l_NazwaStacji, ui.l_NazwaPiosenki})
        l->hide();
    // They show what the station sends.
    for (QLabel* l : {ui.labBitrate, ui.l_NazwaStacji, ui.l_NazwaPiosenki})
        l->setTextFormat(Qt::PlainText);
    labels->addWidget(ui.l_StatysLaczenia);
    // labBitrate takes the row's spare width, which pushes the hidden labels to the right.
    labels->addWidget(ui.labBitrate, 1);
    labels->addWidget(ui.l_Recording);
    labels->addWidget(ui.l_NazwaStacji);
    labels->addWidget(ui.l_NazwaPiosenki);
    top->addLayout(labels);

    ui.Panel2 = named(new QWidget(ui.gb_Gora), "Panel2");
    ui.Panel2->setFixedHeight(30);
    auto* row = new QHBoxLayout(ui.Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ui.Panel4 = named(new QWidget(ui.Panel2), "Panel4");
    auto* left = new QHBoxLayout(ui.Panel4);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    ui.Bar = toolBar(ui.Panel4, "Bar");
    ui.tb_Play = toolButton(
        ui.Bar, "tb_Play", Icon::Play, QStringLiteral("Włącz radio"), QStringLiteral("PLAY"), true,
        {QStringLiteral("Włącz radio"),
         QStringLiteral("Odtwarza zaznaczoną stację; wciśnięty ponownie zatrzymuje odtwarzanie")},
        QKeySequence(Qt::CTRL | Qt::Key_P));
    ui.tb_Stop =
        toolButton(ui.Bar, "tb_Stop", Icon::Stop, QStringLiteral("Stop"), QStringLiteral("STOP"),
                   true, {QStringLiteral("Stop"), QStringLiteral("Zatrzymuje odtwarzanie")});
    ui.tb_Program =
        toolButton(ui.Bar, "tb_Program", Icon::Programme, QStringLiteral("Wyświetl ramówkę stacji"),
                   QStringLiteral("Program"), false,
                   {QStringLiteral("Ramówka stacji"),
                    QStringLiteral("Otwiera w przeglądarce ramówkę stacji")});
    ui.ToolBar1 = toolBar(ui.Panel4, "ToolBar1");
    ui.tb_Mute =
        toolButton(ui.ToolBar1, "tb_Mute", Icon::SoundOn, QStringLiteral("Wycisz"),
                   QStringLiteral("wycisz"), true,
                   {QStringLiteral("Wycisz"),
                    QStringLiteral("Wycisza dźwięk; wciśnięty ponownie przywraca głośność")},
                   QKeySequence(Qt::CTRL | Qt::Key_M));
    ui.tb_Rec = toolButton(
        ui.ToolBar1, "tb_Rec", Icon::Record, QStringLiteral("Nagraj audycję"),
        QStringLiteral("nagraj"), true,
        {QStringLiteral("Nagraj audycję"),
         QStringLiteral("Nagrywa odtwarzaną stację do pliku MP3; wciśnięty ponownie kończy plik")},
        QKeySequence(Qt::CTRL | Qt::Key_R));
    // Stays disabled until ShowPlaybackState enables it from the controller's canRecord.
    ui.tb_Rec->setEnabled(false);
    // The other way to record sits on the button's side, where a listener looks for it.
    ui.RecordMenu = named(new QMenu(form), "RecordMenu");
    // Shows the same Ctrl+R as the button's action. The WidgetShortcut context set below confines
    // it to the open menu, so Ctrl+R in the window belongs only to tb_Rec.
    ui.NagrajOdTeraz = item(ui.RecordMenu, "NagrajOdTeraz", QStringLiteral("Nagraj od teraz"),
                            Icon::Record, QKeySequence(Qt::CTRL | Qt::Key_R));
    ui.NagrajOdPoczatku =
        item(ui.RecordMenu, "NagrajOdPoczatku", QStringLiteral("Nagraj ten utwór od początku"),
             std::nullopt, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    // Its shortcut works with the menu closed too; the button's own stays the button's.
    ui.NagrajOdTeraz->setShortcutContext(Qt::WidgetShortcut);
    ui.NagrajOdPoczatku->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the form makes Ctrl+Shift+R work anywhere in the window without the
    // menu being open.
    form->addAction(ui.NagrajOdPoczatku);
    // MenuButtonPopup splits the button: its main part triggers tb_Rec, and its arrow opens
    // RecordMenu.
    if (auto* button = qobject_cast<QToolButton*>(ui.ToolBar1->widgetForAction(ui.tb_Rec))) {
        button->setMenu(ui.RecordMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Records the modifier keys of clicks on the record button; tb_RecClick takes them to decide
    // whether to record from the song's start.
    ui.tb_RecClickKeys = new ClickModifiers(ui.ToolBar1->widgetForAction(ui.tb_Rec));
    left->addWidget(ui.Bar);
    left->addWidget(ui.ToolBar1);
    row->addWidget(ui.Panel4);

    // 0 to 100 percent, starting at 33, with a page step of 10. Its stretch of 1 gives it the
    // row's width between the two toolbars.
    ui.sb_Glos = named(new QSlider(Qt::Horizontal, ui.Panel2), "sb_Glos");
    ui.sb_Glos->setRange(0, 100);
    ui.sb_Glos->setValue(33);
    ui.sb_Glos->setMinimumWidth(116);
    ui.sb_Glos->setPageStep(10);
    row->addWidget(ui.sb_Glos, 1);

    ui.ToolBar2 = toolBar(ui.Panel2, "ToolBar2");
    ui.tb_Wizualizator = toolButton(
        ui.ToolBar2, "tb_Wizualizator", Icon::Visualizer,
        QStringLiteral("Włącz/Wyłącz wizualizator"), QStringLiteral("Wiz"), true,
        {QStringLiteral("Wizualizator"), QStringLiteral("Pokazuje albo ukrywa wizualizator")});
    // Starts checked, to match the visualizer group, which is shown at start.
    ui.tb_Wizualizator->setChecked(true);
    ui.tb_PlayList = toolButton(
        ui.ToolBar2, "tb_PlayList", Icon::StationList, QStringLiteral("Pokaż/Ukryj listę stacji"),
        QStringLiteral("PL"), true,
        {QStringLiteral("Lista stacji"), QStringLiteral("Pokazuje albo ukrywa listę stacji")});
    ui.tb_Opcje = toolButton(
        ui.ToolBar2, "tb_Opcje", Icon::Options, QStringLiteral("Zmień ustawienia programu"),
        QStringLiteral("O"), false,
        {QStringLiteral("Opcje programu"), QStringLiteral("Otwiera okno ustawień programu")});
    ui.tb_Oprog = toolButton(
        ui.ToolBar2, "tb_Oprog", Icon::About, QStringLiteral("O programie"), QStringLiteral("I"),
        false,
        {QStringLiteral("O programie"), QStringLiteral("Pokazuje wersję i autorów programu")});
    ui.tb_Internet = toolButton(
        ui.ToolBar2, "tb_Internet", Icon::Internet, QStringLiteral("Internetowe Stacje Radiowe"),
        QStringLiteral("Internet"), false,
        {QStringLiteral("Internetowe stacje radiowe"),
         QStringLiteral("Otwiera menu z katalogami stacji i wyszukiwaniem granej piosenki")});
    row->addWidget(ui.ToolBar2);
    top->addWidget(ui.Panel2);

    ui.gb_Wizualizator =
        named(new QGroupBox(QStringLiteral("Wizualizator"), ui.gb_Gora), "gb_Wizualizator");
    // The 60 pixels that a hidden visualizer gives back, as noted for gb_Gora above.
    ui.gb_Wizualizator->setFixedHeight(60);
    auto* viz = new QVBoxLayout(ui.gb_Wizualizator);
    viz->setContentsMargins(2, 2, 2, 2);
    ui.panel_BackViz = named(new QFrame(ui.gb_Wizualizator), "panel_BackViz");
    ui.panel_BackViz->setAutoFillBackground(true);
    QPalette black = ui.panel_BackViz->palette();
    black.setColor(QPalette::Window, Qt::black);
    ui.panel_BackViz->setPalette(black);
    // Both widgets share grid cell 0,0. PaintFrame is added last and so lies on top of the hidden
    // BackImageRes.
    auto* back = new QGridLayout(ui.panel_BackViz);
    back->setContentsMargins(0, 0, 0, 0);
    ui.BackImageRes = named(new QLabel(ui.panel_BackViz), "BackImageRes");
    ui.BackImageRes->hide();
    ui.PaintFrame = named(new SpectrumView(ui.panel_BackViz), "PaintFrame");
    back->addWidget(ui.BackImageRes, 0, 0);
    back->addWidget(ui.PaintFrame, 0, 0);
    viz->addWidget(ui.panel_BackViz);
    top->addWidget(ui.gb_Wizualizator);

    outer->addWidget(ui.gb_Gora);
}

// Fills the panel created by buildList using a four-column grid: labels, fields, and two columns
// of small buttons. Only the field column stretches.
void buildEditor(Tf_MainFormUi& ui) {
    QFrame* p = ui.panel_DodajEdytuj;
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(4);

    // The "&" sets the Alt key; setBuddy sends that key's focus to the edit. The same applies to
    // the other labels below.
    auto* nameLabel = new QLabel(QStringLiteral("&Nazwa stacji:"), p);
    ui.e_Add_Name = named(new QLineEdit(p), "e_Add_Name");
    // The edits cap input at 60 characters for the name and group, 255 for the URL and 500 for the
    // programme link.
    ui.e_Add_Name->setMaxLength(60);
    ui.e_Add_Name->setToolTip(QStringLiteral("Nazwa stacji wyświetlana na liście"));
    nameLabel->setBuddy(ui.e_Add_Name);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(ui.e_Add_Name, 0, 1, 1, 3);

    auto* urlLabel = new QLabel(QStringLiteral("&Domyślny link"), p);
    ui.e_Add_URL = named(new QLineEdit(p), "e_Add_URL");
    ui.e_Add_URL->setMaxLength(255);
    ui.e_Add_URL->setToolTip(
        QStringLiteral("Adres URL do serwera, z którego pobierany będzie przesył strumieniowy"));
    urlLabel->setBuddy(ui.e_Add_URL);
    ui.sb_Play = speedButton(
        p, "sb_Play", {}, QStringLiteral("Kliknij, aby sprawdzić poprawność podanego linku"),
        "check-link",
        {QStringLiteral("Sprawdź link"), QStringLiteral("Odtwarza podany link, aby go sprawdzić")});
    ui.sb_AddLinkToList = speedButton(
        p, "sb_AddLinkToList", {},
        QStringLiteral("Kliknij, aby dodać link do listy linków alternatywnych"), "add-link",
        {QStringLiteral("Dodaj link alternatywny"),
         QStringLiteral("Dodaje podany link do listy linków alternatywnych")});
    grid->addWidget(urlLabel, 1, 0);
    grid->addWidget(ui.e_Add_URL, 1, 1);
    grid->addWidget(ui.sb_Play, 1, 2);
    grid->addWidget(ui.sb_AddLinkToList, 1, 3);

    ui.Label3 = named(new QLabel(QStringLiteral("&Linki alternatywne:"), p), "Label3");
    ui.Label3->setWordWrap(true);
    ui.lb_Add_Linki = named(new QListWidget(p), "lb_Add_Linki");
    // The tooltip breaks its lines with "\r\n".
    ui.lb_Add_Linki->setToolTip(
        QStringLiteral("Lista linków alternatywnych do stacji.\r\n"
                       "Gdy nie uda się połączyć z linkiem domyślnym program łączy się z linkami z "
                       "listy alternatywnych\r\n"
                       "w kolejności odpowiadającej kolejności wyświetlania w kontrolce."));
    ui.Label3->setBuddy(ui.lb_Add_Linki);
    ui.sb_DeleteLinkToList = speedButton(
        p, "sb_DeleteLinkToList", {},
        QStringLiteral("Kliknij, aby usunąć link z listy linków alternatywnych"), "delete-link",
        {QStringLiteral("Usuń link alternatywny"),
         QStringLiteral("Usuwa zaznaczony link z listy linków alternatywnych")});
    auto* linkColumn = new QVBoxLayout;
    linkColumn->addWidget(ui.Label3);
    linkColumn->addWidget(ui.sb_DeleteLinkToList, 0, Qt::AlignLeft);
    linkColumn->addStretch(1);
    grid->addLayout(linkColumn, 2, 0);
    grid->addWidget(ui.lb_Add_Linki, 2, 1, 1, 3);

    ui.Label1 = named(new QLabel(QStringLiteral("&Grupa:"), p), "Label1");
    ui.e_Add_Group = named(new QComboBox(p), "e_Add_Group");
    ui.e_Add_Group->setEditable(true);
    // A group typed and confirmed with Enter is inserted in alphabetical order, not at the end of
    // the list.
    ui.e_Add_Group->setInsertPolicy(QComboBox::InsertAlphabetically);
    ui.e_Add_Group->lineEdit()->setMaxLength(60);
    ui.e_Add_Group->setToolTip(QStringLiteral("Nazwa grupy, w której radio będzie widoczne"));
    ui.Label1->setBuddy(ui.e_Add_Group);
    grid->addWidget(ui.Label1, 3, 0);
    grid->addWidget(ui.e_Add_Group, 3, 1, 1, 3);

    ui.Label2 = named(new QLabel(QStringLiteral("Link d&o programu:"), p), "Label2");
    ui.e_Add_LinkDoProgramu = named(new QLineEdit(p), "e_Add_LinkDoProgramu");
    ui.e_Add_LinkDoProgramu->setMaxLength(500);
    ui.e_Add_LinkDoProgramu->setToolTip(
        QStringLiteral("Link do programu stacji, do planu audycji lub do strony WWW"));
    ui.Label2->setBuddy(ui.e_Add_LinkDoProgramu);
    ui.sb_LinkDoProgramu = speedButton(
        p, "sb_LinkDoProgramu", {},
        QStringLiteral("Kliknij, aby sprawdzić poprawność wprowadzonego adresu URL"), "check-link",
        {QStringLiteral("Sprawdź link do programu"),
         QStringLiteral("Otwiera link do programu stacji w przeglądarce")});
    grid->addWidget(ui.Label2, 4, 0);
    // Spans only columns 1 and 2, leaving column 3 for its check button.
    grid->addWidget(ui.e_Add_LinkDoProgramu, 4, 1, 1, 2);
    grid->addWidget(ui.sb_LinkDoProgramu, 4, 3);

    ui.AMHSensitiveLabel1 = named(
        new ClickableLabel(QStringLiteral("Znajdź stacje w Internecie"), p), "AMHSensitiveLabel1");
    ui.AMHSensitiveLabel1->setLinkStyle(true);
    ui.AMHSensitiveLabel1->setWordWrap(true);
    grid->addWidget(ui.AMHSensitiveLabel1, 5, 1, 1, 3);

    // Saving and leaving belong to the editor: sb_OK and sb_OK2 share one place, and which
    // of them shows tells adding from editing.
    QFont bold = p->font();
    bold.setBold(true);
    // Both start disabled and are placed in the same grid cell, so only the one the window shows
    // is visible.
    ui.sb_OK = speedButton(p, "sb_OK", QStringLiteral("Zapisz"), QStringLiteral("Dodaj stację"));
    ui.sb_OK2 = speedButton(p, "sb_OK2", QStringLiteral("Zapisz"), QStringLiteral("Zapisz zmiany"));
    for (QToolButton* b : {ui.sb_OK, ui.sb_OK2}) {
        b->setFont(bold);
        b->setEnabled(false);
    }
    ui.sb_Cancel = speedButton(p, "sb_Cancel", QStringLiteral("Wyjdź z trybu edycji"),
                               QStringLiteral("Wyjdź z trybu edycji"));
    // The editor's own commands look like buttons, not like the list strip's flat ones.
    for (QToolButton* b : {ui.sb_OK, ui.sb_OK2, ui.sb_Cancel})
        b->setAutoRaise(false);
    auto* actions = new QHBoxLayout;
    auto* okPlace = new QGridLayout;
    okPlace->setContentsMargins(0, 0, 0, 0);
    okPlace->addWidget(ui.sb_OK, 0, 0);
    okPlace->addWidget(ui.sb_OK2, 0, 0);
    actions->addLayout(okPlace);
    actions->addWidget(ui.sb_Cancel);
    actions->addStretch(1);
    grid->addLayout(actions, 6, 0, 1, 4);
    grid->setColumnStretch(1, 1);
}

// Fills Panel3 created by buildList. The leading stretch pushes the buttons to the right edge.
// Delete and Edit start disabled.
void buildStrip(Tf_MainFormUi& ui) {
    QWidget* p = ui.Panel3;
    auto* row = new QHBoxLayout(p);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    ui.sb_Usun = speedButton(p, "sb_Usun", QStringLiteral("Usuń"));
    ui.sb_Usun->setEnabled(false);
    ui.sb_Dodaj = speedButton(p, "sb_Dodaj", QStringLiteral("Dodaj"));
    ui.sb_Edytuj = speedButton(p, "sb_Edytuj", QStringLiteral("Edytuj"));
    ui.sb_Edytuj->setEnabled(false);
    ui.sb_Lista = speedButton(p, "sb_Lista", QStringLiteral("Lista ..."));
    ui.sb_ZamknijPasekEdycji = speedButton(
        p, "sb_ZamknijPasekEdycji", {}, QStringLiteral("Zamknij dolny pasek narzędzi"), "close",
        {QStringLiteral("Zamknij pasek"), QStringLiteral("Zamyka dolny pasek narzędzi listy")});
    row->addStretch(1);
    row->addWidget(ui.sb_Usun);
    row->addWidget(ui.sb_Dodaj);
    row->addWidget(ui.sb_Edytuj);
    row->addWidget(ui.sb_Lista);
    row->addWidget(ui.sb_ZamknijPasekEdycji);
}

// The list takes the group's spare height. Panel1 has a fixed height of 295, which is the editor's
// 263 plus the strip's 32, with no margins or spacing between them.
void buildList(Tf_MainFormUi& ui, QWidget* form, QVBoxLayout* outer) {
    ui.gb_PlayList =
        named(new QGroupBox(QStringLiteral(" Lista internetowych stacji radiowych: "), form),
              "gb_PlayList");
    auto* box = new QVBoxLayout(ui.gb_PlayList);
    box->setContentsMargins(4, 2, 4, 4);
    ui.lv_Stacje = named(new StationListWidget(ui.gb_PlayList), "lv_Stacje");
    ui.lv_Stacje->setColumnCount(1);
    ui.lv_Stacje->setHeaderLabels({QStringLiteral("Nazwa stacji")});
    ui.lv_Stacje->setHeaderHidden(true);
    ui.lv_Stacje->setRootIsDecorated(false);
    ui.lv_Stacje->setIndentation(0);
    ui.lv_Stacje->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.lv_Stacje->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.lv_Stacje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.lv_Stacje->setUniformRowHeights(true);
    ui.lv_Stacje->setIconSize(QSize(16, 16));
    ui.lv_Stacje->setContextMenuPolicy(Qt::CustomContextMenu);
    ui.lv_Stacje->setColumnWidth(0, 250);
    box->addWidget(ui.lv_Stacje, 1);

    ui.Panel1 = named(new QWidget(ui.gb_PlayList), "Panel1");
    ui.Panel1->setFixedHeight(295);
    auto* bottom = new QVBoxLayout(ui.Panel1);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    ui.panel_DodajEdytuj = named(new QFrame(ui.Panel1), "panel_DodajEdytuj");
    ui.panel_DodajEdytuj->setFixedHeight(263);
    ui.panel_DodajEdytuj->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    buildEditor(ui);
    ui.Panel3 = named(new QWidget(ui.Panel1), "Panel3");
    ui.Panel3->setFixedHeight(32);
    buildStrip(ui);
    bottom->addWidget(ui.panel_DodajEdytuj);
    bottom->addWidget(ui.Panel3);
    box->addWidget(ui.Panel1);
    outer->addWidget(ui.gb_PlayList, 1);
}

// This strip is in no layout. It is placed at x 264, y 1 in a 102 by 16 box over the form's other
// widgets, and raise keeps it above them. panel_FB sits at its right end, from x 28 over 74
// pixels, with the icon at 0 and "Lubię to!" from 18 to 74.
void buildSocialStrip(Tf_MainFormUi& ui, QWidget* form) {
    ui.panel6 = named(new QFrame(form), "panel6");
    ui.panel6->setGeometry(264, 1, 102, 16);
    ui.panel6->setAutoFillBackground(true);
    QPalette white = ui.panel6->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui.panel6->setPalette(white);
    ui.img_Gplus = named(new ClickableLabel({}, ui.panel6), "img_Gplus");
    ui.img_Gplus->setPixmap(ImageLists::named("gplus").pixmap(16, 16));
    ui.img_Gplus->setGeometry(0, 0, 16, 16);
    ui.img_Gplus->setToolTip(QStringLiteral("Daj mi plusik na Google+"));
    ui.panel_FB = named(new QFrame(ui.panel6), "panel_FB");
    ui.panel_FB->setGeometry(102 - 74, 0, 74, 16);
    ui.panel_FB->setAutoFillBackground(true);
    ui.panel_FB->setPalette(white);
    ui.panel_FB->setCursor(Qt::PointingHandCursor);
    ui.Image1 = named(new ClickableLabel({}, ui.panel_FB), "Image1");
    ui.Image1->setPixmap(ImageLists::named("facebook").pixmap(16, 16));
    ui.Image1->setGeometry(0, 0, 16, 16);
    ui.Image1->setToolTip(QStringLiteral("Polub mnie na Facebooku"));
    ui.Label4 = named(new ClickableLabel(QStringLiteral("Lubię to!"), ui.panel_FB), "Label4");
    QFont bold = ui.Label4->font();
    bold.setBold(true);
    bold.setPixelSize(11);
    ui.Label4->setFont(bold);
    ui.Label4->setGeometry(18, 0, 56, 16);
    ui.Label4->setToolTip(QStringLiteral("Polub mnie na Facebooku"));
    ui.panel6->raise();
}

// Builds the tray menu, the list and item menus, and the Internet menu. The recent-stations
// submenu starts empty; PopupTryMenuPopup refills it each time the tray menu opens.
void buildMenus(Tf_MainFormUi& ui, QWidget* form) {
    ui.PopupTryMenu = named(new QMenu(form), "PopupTryMenu");
    ui.Wyczradio1 = item(ui.PopupTryMenu, "Wyczradio1", QStringLiteral("Wyłącz radio"), Icon::Stop);
    ui.Wczradio1 = item(ui.PopupTryMenu, "Wczradio1", QStringLiteral("Włącz radio"), Icon::Play);
    ui.pm_Ostatnie = named(new QMenu(QStringLiteral("Ostatnio wybierane stacje"), ui.PopupTryMenu),
                           "pm_Ostatnie");
    ui.pm_Ostatnie->menuAction()->setObjectName(QStringLiteral("Ostatniowybierane1"));
    ui.PopupTryMenu->addMenu(ui.pm_Ostatnie);
    separator(ui.PopupTryMenu, "N1");
    ui.Pomoc1 = item(ui.PopupTryMenu, "Pomoc1", QStringLiteral("Pomoc"), Icon::Help);
    ui.Oprogramie1 =
        item(ui.PopupTryMenu, "Oprogramie1", QStringLiteral("O programie"), Icon::About);
    ui.StronaWWWprogramu1 = item(ui.PopupTryMenu, "StronaWWWprogramu1",
                                 QStringLiteral("Strona WWW programu"), Icon::WebPage);
    ui.Opcjeprogramu1 =
        item(ui.PopupTryMenu, "Opcjeprogramu1", QStringLiteral("Opcje programu"), Icon::Options);
    separator(ui.PopupTryMenu, "N8");
    ui.Zamknij1 = item(ui.PopupTryMenu, "Zamknij1", QStringLiteral("Zamknij"), Icon::Close);

    ui.pm_Lista = named(new QMenu(form), "pm_Lista");
    ui.Nowalista1 = item(ui.pm_Lista, "Nowalista1", QStringLiteral("Nowa lista"), std::nullopt,
                         QKeySequence(Qt::CTRL | Qt::Key_N));
    ui.Odwie1 = item(ui.pm_Lista, "Odwie1", QStringLiteral("Odśwież"), std::nullopt,
                     QKeySequence(Qt::Key_F5));
    separator(ui.pm_Lista, "N2");
    ui.Otwrzlistodtwarzania1 =
        item(ui.pm_Lista, "Otwrzlistodtwarzania1", QStringLiteral("Otwórz listę stacji ..."),
             std::nullopt, QKeySequence(Qt::CTRL | Qt::Key_O));
    ui.Zapiszlistodtwarzania1 =
        item(ui.pm_Lista, "Zapiszlistodtwarzania1", QStringLiteral("Zapisz listę stacji jako ..."),
             std::nullopt, QKeySequence(Qt::CTRL | Qt::Key_S));
    ui.N3 = separator(ui.pm_Lista, "N3");
    ui.Eksportujlistdopliku1 =
        item(ui.pm_Lista, "Eksportujlistdopliku1", QStringLiteral("Eksportuj listę do pliku"),
             std::nullopt, QKeySequence(Qt::CTRL | Qt::Key_E));
    // Both are created but kept hidden.
    ui.N3->setVisible(false);
    ui.Eksportujlistdopliku1->setVisible(false);

    ui.pm_Pozycje = named(new QMenu(form), "pm_Pozycje");
    ui.Odtwrz1 = item(ui.pm_Pozycje, "Odtwrz1", QStringLiteral("Odtwórz"), std::nullopt,
                      QKeySequence(Qt::Key_Return));
    separator(ui.pm_Pozycje, "N4");
    ui.Edytuj1 = item(ui.pm_Pozycje, "Edytuj1", QStringLiteral("Edytuj"), std::nullopt,
                      QKeySequence(Qt::Key_Space));
    ui.Usu1 = item(ui.pm_Pozycje, "Usu1", QStringLiteral("Usuń"), std::nullopt,
                   QKeySequence(Qt::Key_Delete));
    separator(ui.pm_Pozycje, "N12");
    ui.Dodaj1 = item(ui.pm_Pozycje, "Dodaj1", QStringLiteral("Dodaj"), std::nullopt,
                     QKeySequence(Qt::CTRL | Qt::Key_D));
    separator(ui.pm_Pozycje, "N5");
    ui.Rozwiwszystkiegrupy1 =
        item(ui.pm_Pozycje, "Rozwiwszystkiegrupy1", QStringLiteral("Rozwiń wszystkie grupy"));
    ui.Zwiwszystkiegrupy1 =
        item(ui.pm_Pozycje, "Zwiwszystkiegrupy1", QStringLiteral("Zwiń wszystkie grupy"));
    separator(ui.pm_Pozycje, "N6");
    ui.Odwie2 = item(ui.pm_Pozycje, "Odwie2", QStringLiteral("Odśwież"), std::nullopt,
                     QKeySequence(Qt::Key_F5));
    ui.Otwrzliststacji1 =
        item(ui.pm_Pozycje, "Otwrzliststacji1", QStringLiteral("Otwórz listę stacji ..."),
             std::nullopt, QKeySequence(Qt::CTRL | Qt::Key_O));
    ui.Nowalistastacji1 =
        item(ui.pm_Pozycje, "Nowalistastacji1", QStringLiteral("Nowa lista stacji ..."),
             std::nullopt, QKeySequence(Qt::CTRL | Qt::Key_N));

    ui.pm_Internet = named(new QMenu(form), "pm_Internet");
    heading(ui.pm_Internet, "WARTOZOBACZY1", QStringLiteral("WARTO ZOBACZYĆ"));
    ui.InternetowaMapaPolski1 =
        item(ui.pm_Internet, "InternetowaMapaPolski1", QStringLiteral("Radiowa Mapa Polski"));
    separator(ui.pm_Internet, "N7");
    heading(ui.pm_Internet, "ADRESYSTACJIRADIOWYCHPOCHODZASTAD1",
            QStringLiteral("LINKI DO STACJI POCHODZĄ STĄD"));
    // Ten directory names. The loop below names their items Katalog1 to Katalog10 and stores them
    // in DirectoryItems in the same order.
    static const char* const directories[10] = {"Radio Browser",
                                                "Icecast Directory",
                                                "SHOUTcast Radio Directory",
                                                "Internet-Radio.com",
                                                "radio.net",
                                                "Online Radio Box",
                                                "Streema",
                                                "TuneIn",
                                                "myTuner Radio",
                                                "RadioPolska.pl"};
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "Katalog" + QByteArray::number(i + 1);
        ui.DirectoryItems[i] =
            item(ui.pm_Internet, name.constData(), QString::fromUtf8(directories[i]));
    }
    separator(ui.pm_Internet, "N10");
    heading(ui.pm_Internet, "ODSLUCHANE1", QStringLiteral("ODSŁUCHANE - CO GRAŁO RADIO"));
    ui.Znajdutwrjakileciawradiu1 = item(ui.pm_Internet, "Znajdutwrjakileciawradiu1",
                                        QStringLiteral("Znajdź utwór który leciał w radio"));
    separator(ui.pm_Internet, "N9");
    heading(ui.pm_Internet, "DODAJSTACJE1", QStringLiteral("DODAJ STACJE"));
    ui.ZnajdstacjewInternecie1 = item(ui.pm_Internet, "ZnajdstacjewInternecie1",
                                      QStringLiteral("Znajdź stacje w Internecie"));
    ui.Zgostacjautorowiprogramu1 = item(ui.pm_Internet, "Zgostacjautorowiprogramu1",
                                        QStringLiteral("Zgłoś stację autorowi programu"));
    separator(ui.pm_Internet, "N11");
    heading(ui.pm_Internet, "POSZUKAJAKTUALNIEODTWARZANEJPIOSENKI1",
            QStringLiteral("ZNAJDŹ AKTUALNIE GRANĄ PIOSENKĘ"));
    ui.Googlepl1 = item(ui.pm_Internet, "Googlepl1", QStringLiteral("Google.pl"));
    ui.eledysknaYouTube1 =
        item(ui.pm_Internet, "eledysknaYouTube1", QStringLiteral("Teledysk na YouTube"));
    ui.MP31 = item(ui.pm_Internet, "MP31", QStringLiteral("MP3"));
    ui.ekstpiosenki1 = item(ui.pm_Internet, "ekstpiosenki1", QStringLiteral("Tekst piosenki"));
}

// Only sets the interval; the timer stays stopped.
QTimer* timer(QObject* form, const char* name, int interval) {
    auto* t = named(new QTimer(form), name);
    t->setInterval(interval);
    return t;
}

} // namespace

// The list group is added with stretch 1, so it alone grows with the window. The social strip is
// built after the layouts, and the menus and timers are built last, outside the layout.
void Tf_MainFormUi::setupUi(QWidget* form) {
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(2, 0, 2, 0);
    outer->setSpacing(2);
    buildTop(*this, form, outer);
    buildList(*this, form, outer);
    statusBar = named(new StatusBarWidget(form), "statusBar");
    statusBar->setFixedHeight(19);
    // Two panels: the first 110 pixels wide, the second given -1.
    statusBar->panels() = {{QStringLiteral("Warto zobaczyć"), 110, false, 7},
                           {QStringLiteral(">> Zestawienie wszystkich programów <<"), -1, true, 5}};
    outer->addWidget(statusBar);
    buildSocialStrip(*this, form);
    buildMenus(*this, form);

    // Each timer gets its interval from its constant and is left stopped.
    tmr_Render = timer(form, "tmr_Render", kRenderPeriodMs);
    tmr_RunScroll = timer(form, "tmr_RunScroll", kScrollStepMs);
    tmr_CheckForUpdate = timer(form, "tmr_CheckForUpdate", kUpdateCheckDelayMs);
    tmr_Reklama = timer(form, "tmr_Reklama", kNewsPeriodMs);
}

} // namespace kalvena
