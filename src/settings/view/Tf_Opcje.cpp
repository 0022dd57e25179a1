/*
 * Builds the options dialog with three tabs, copies a TOpcje into its controls with load and back
 * with store, and hands the autostart box over through autostartChosen. The background colour goes
 * its own way: the caller sets the bars with ShowColor and reads them with BarsColor. Outside
 * effects go through deps_. Each is checked before use except chooseFolder, which the constructor
 * always fills. Checkbox toggles enable or disable the options that depend on them. Moving a
 * colour bar previews the colour at once, while ShowColor moves the bars with their signals
 * blocked.
 */
#include "settings/view/Tf_Opcje.h"

#include "presentation/ClickableLabel.h"
#include "settings/TOpcje.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvena {

namespace {

// Returns the same pointer, so a widget can be made, named and stored in one expression.
template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// An indented box sits in a row of its own after an 18-pixel gap, the same indent the counter row
// uses.
QCheckBox* checkBox(QWidget* parent, QVBoxLayout* column, const char* name, const QString& caption,
                    bool indented = false) {
    auto* box = named(new QCheckBox(caption, parent), name);
    if (indented) {
        auto* row = new QHBoxLayout;
        row->addSpacing(18);
        row->addWidget(box);
        column->addLayout(row);
    } else {
        column->addWidget(box);
    }
    return box;
}

// Each bar runs 0..255 and starts at 226 with a step of 16 per page. The grey bar starts at the
// same value, so the four agree before load.
QScrollBar* colourBar(QWidget* parent, QVBoxLayout* column, const char* name,
                      const QString& caption, const QString& hint) {
    column->addWidget(new QLabel(caption, parent));
    auto* bar = named(new QScrollBar(Qt::Horizontal, parent), name);
    bar->setRange(0, 255);
    bar->setValue(226);
    bar->setPageStep(16);
    bar->setToolTip(hint);
    column->addWidget(bar);
    return bar;
}

// QFileDialog returns an empty string when the user cancels, which e_SaveDirButtonClick treats as
// no choice.
QString defaultChooseFolder(QWidget* owner, const QString& start) {
    return QFileDialog::getExistingDirectory(owner, QStringLiteral("Wybierz folder"), start);
}

// The run of blanks in the caption below is where the counter sits.
const QString kRememberCaption =
    QStringLiteral("P&amiętaj                 ostatnio wybranych (wybraną/wybrane) stacji "
                   "(stację/stacje)");

// Keeps the counter over the blanks of its label, whatever the font.
class CounterPlacer : public QObject {
public:
    // The label is the parent, so the placer is deleted with it. place() runs once now, because no
    // resize may come before the first showing.
    CounterPlacer(QLabel* label, QSpinBox* counter)
        : QObject(label), label_(label), spin_(counter) {
        label->installEventFilter(this);
        place();
    }
    // Returns false so the label still handles its own resize and font events; the placer only
    // follows them.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            place();
        return false;
    }

private:
    // The counter starts after the width of "Pamiętaj " and is as wide as 16 blanks, or as its
    // minimum width if that is larger. It is centred vertically, clamped at 0: a 20-pixel label
    // with a 24-pixel counter gives y = max(0, -2) = 0.
    void place() {
        const QFontMetrics fm(label_->font());
        const int x =
            label_->contentsRect().left() + fm.horizontalAdvance(QStringLiteral("Pamiętaj "));
        const int blanks = fm.horizontalAdvance(QString(16, u' '));
        const QSize hint = spin_->sizeHint();
        const int w = qMax(blanks, spin_->minimumSizeHint().width());
        spin_->setGeometry(x, qMax(0, (label_->height() - hint.height()) / 2), w, hint.height());
    }
    QLabel* label_;
    QSpinBox* spin_;
};

} // namespace

// An empty chooseFolder is replaced by the file dialog so that e_SaveDirButtonClick can call it
// unchecked.
Tf_Opcje::Tf_Opcje(OpcjeDependencies deps, QWidget* parent)
    : QDialog(parent), deps_(std::move(deps)) {
    if (!deps_.chooseFolder)
        deps_.chooseFolder = &defaultChooseFolder;
    setObjectName(QStringLiteral("Tf_Opcje"));
    setWindowTitle(QStringLiteral("Opcje"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Modal to the window only: the tray and the desktop's media controls go on meanwhile.
    setWindowModality(Qt::WindowModal);

    auto* outer = new QVBoxLayout(this);
    auto* notice = new QHBoxLayout;
    Image1 = named(new QLabel(this), "Image1");
    // The information icon is drawn at 32×32 and kept at the top beside the wrapped notice.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);
    l_Info = named(new QLabel(QStringLiteral("Niektóre, z wprowadzonych tutaj zmian, widoczne "
                                             "będą dopiero po ponownym uruchomieniu programu"),
                              this),
                   "l_Info");
    l_Info->setWordWrap(true);
    notice->addWidget(Image1);
    notice->addWidget(l_Info, 1);
    outer->addLayout(notice);

    // ts1 is added first, and FormShow returns to it on every showing.
    pageControl = named(new QTabWidget(this), "pageControl");
    ts1 = buildGeneral();
    ts2 = buildRecording();
    ts3 = buildLook();
    pageControl->addTab(ts1, QStringLiteral("Ogólne"));
    pageControl->addTab(ts2, QStringLiteral("Nagrywanie"));
    pageControl->addTab(ts3, QStringLiteral("Wygląd"));
    outer->addWidget(pageControl, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("Anuluj"), this), "BitBtn2");
    // Enter accepts the dialog.
    BitBtn1->setDefault(true);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);
    // Accepting only closes the dialog with its result; the values reach TOpcje only when store is
    // called.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    resize(499, 476);
}

QWidget* Tf_Opcje::buildGeneral() {
    auto* page = named(new QWidget, "ts1");
    auto* column = new QVBoxLayout(page);
    column->setSpacing(3);
    // The three boxes indented under this one follow its check through sb_ShowTryIconClick.
    sb_ShowTryIcon = checkBox(
        page, column, "sb_ShowTryIcon",
        QStringLiteral("&Pokazuj ikonę w tray-u (zasobniku systemowym na panelu pulpitu)"));
    cb_MinToTry = checkBox(page, column, "cb_MinToTry",
                           QStringLiteral("&Minimalizując minimalizuj do tray-a"), true);
    cb_CloseToTry = checkBox(page, column, "cb_CloseToTry",
                             QStringLiteral("&Zamykając minimalizuj do tray-a"), true);
    cb_AutoMinimize =
        checkBox(page, column, "cb_AutoMinimize",
                 QStringLiteral("Przy &uruchomieniu automatycznie minimalizuj"), true);
    cb_AutoPlay = checkBox(
        page, column, "cb_AutoPlay",
        QStringLiteral("&Odgrywaj automatycznie, po uruchomieniu, ostatnio wybraną stację"));
    cb_JednaKopiaProgramu =
        checkBox(page, column, "cb_JednaKopiaProgramu",
                 QStringLiteral("Pozwalaj na uruc&homienie tylko jednej kopii programu"));
    sb_AutoStart =
        checkBox(page, column, "sb_AutoStart", QStringLiteral("&Startuj razem z systemem"));
    cb_SongNotifications = checkBox(page, column, "cb_SongNotifications",
                                    QStringLiteral("Pokazuj powiadom&ienie o nowym utworze, gdy "
                                                   "okno jest w tray-u lub zminimalizowane"));
    cb_SortGroups =
        checkBox(page, column, "cb_SortGroups",
                 QStringLiteral("&Wczytując listę stacji sortuj tworzone grupy alfabetycznie"));
    cb_ExpandGroup =
        checkBox(page, column, "cb_ExpandGroup",
                 QStringLiteral("W&czytując listę stacji rozwijaj automatycznie tworzone grupy"));
    cb_SortItem =
        checkBox(page, column, "cb_SortItem",
                 QStringLiteral("Wczy&tując pozycje (stacje) do grup sortuj je alfabetycznie"));

    auto* lastRow = new QHBoxLayout;
    cb_LastTen = named(new QCheckBox(QStringLiteral("Po&każ grupę \"Ostatnio wybierane\""), page),
                       "cb_LastTen");
    l_ClearLSList =
        named(new ClickableLabel(
                  QStringLiteral("[Kliknij TU aby wyczyścić listę \"Ostatnio wybierane\"]"), page),
              "l_ClearLSList");
    l_ClearLSList->setLinkStyle(true);
    lastRow->addWidget(cb_LastTen);
    lastRow->addWidget(l_ClearLSList);
    lastRow->addStretch(1);
    column->addLayout(lastRow);

    auto* counterRow = new QHBoxLayout;
    counterRow->addSpacing(18);
    Label2 = named(new QLabel(kRememberCaption, page), "Label2");
    // The counter is a child of Label2, not in a layout; CounterPlacer moves it over the blanks of
    // the caption.
    se_SelectedCounter = named(new QSpinBox(Label2), "se_SelectedCounter");
    // The range matches TOpcje::LastSelectedCount (1..100).
    se_SelectedCounter->setRange(1, 100);
    se_SelectedCounter->setValue(10);
    // Arrows only: the number is never typed.
    if (auto* text = se_SelectedCounter->findChild<QLineEdit*>())
        text->setReadOnly(true);
    // The mnemonic of the caption (Alt+A) moves focus to the counter.
    Label2->setBuddy(se_SelectedCounter);
    // Keeps the label tall enough for the counter inside it, with two pixels to spare.
    Label2->setMinimumHeight(se_SelectedCounter->sizeHint().height() + 2);
    new CounterPlacer(Label2, se_SelectedCounter);
    counterRow->addWidget(Label2, 1);
    column->addLayout(counterRow);
    cb_ExpandLastSelected = checkBox(
        page, column, "cb_ExpandLastSelected",
        QStringLiteral("&Rozwiń grupę \"Ostatnio wybierane\" niezależnie od pozostałych"), true);
    column->addStretch(1);

    // toggled fires on a setChecked from code as well as on a click, but only when the state
    // changes.
    connect(sb_ShowTryIcon, &QCheckBox::toggled, this, &Tf_Opcje::sb_ShowTryIconClick);
    connect(cb_LastTen, &QCheckBox::toggled, this, &Tf_Opcje::cb_LastTenClick);
    connect(l_ClearLSList, &ClickableLabel::clicked, this, &Tf_Opcje::l_ClearLSListClick);
    return page;
}

QWidget* Tf_Opcje::buildRecording() {
    auto* page = named(new QWidget, "ts2");
    auto* column = new QVBoxLayout(page);
    Label1 =
        named(new QLabel(QStringLiteral("&Nagrywane pliki zapisuj w folderze:"), page), "Label1");
    column->addWidget(Label1);
    auto* dirRow = new QHBoxLayout;
    e_SaveDir = named(new QLineEdit(page), "e_SaveDir");
    e_SaveDirButton = named(new QToolButton(page), "e_SaveDirButton");
    e_SaveDirButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    e_SaveDirButton->setToolTip(QStringLiteral("Wybierz folder"));
    e_SaveDirButton->setAccessibleName(QStringLiteral("Wybierz folder"));
    e_SaveDirButton->setAccessibleDescription(
        QStringLiteral("Otwiera okno wyboru folderu, w którym zapisywane są nagrania"));
    dirRow->addWidget(e_SaveDir, 1);
    dirRow->addWidget(e_SaveDirButton);
    column->addLayout(dirRow);
    Label1->setBuddy(e_SaveDir);
    sb_OtworzFolder =
        named(new QPushButton(QStringLiteral("&Otwórz folder"), page), "sb_OtworzFolder");
    // Stays disabled until e_SaveDirChange finds the typed path is an existing folder.
    sb_OtworzFolder->setEnabled(false);
    column->addWidget(sb_OtworzFolder, 0, Qt::AlignLeft);
    Label4 = named(new QLabel(QStringLiteral("Format nazwy pliku:\n"
                                             "\"Nagranie z Kalvena (dd.MM.yyyy HH.mm.ss).mp3\"\n"
                                             "\n"
                                             "Przykładowa nazwa pliku:\n"
                                             "\"Nagranie z Kalvena (11.02.2012 18.22.05).mp3\""),
                              page),
                   "Label4");
    column->addSpacing(12);
    column->addWidget(Label4);
    cb_SplitRecordingBySong =
        checkBox(page, column, "cb_SplitRecordingBySong",
                 QStringLiteral("&Dziel nagranie na utwory: każdy utwór do osobnego pliku "
                                "nazwanego jego tytułem"));
    column->addStretch(1);

    // textChanged fires for typing and for setText alike, so the button follows both.
    connect(e_SaveDir, &QLineEdit::textChanged, this, &Tf_Opcje::e_SaveDirChange);
    connect(sb_OtworzFolder, &QPushButton::clicked, this, &Tf_Opcje::sb_OtworzFolderClick);
    connect(e_SaveDirButton, &QToolButton::clicked, this, &Tf_Opcje::e_SaveDirButtonClick);
    return page;
}

QWidget* Tf_Opcje::buildLook() {
    auto* page = named(new QWidget, "ts3");
    auto* column = new QVBoxLayout(page);
    l_KolorTla = named(new QLabel(QStringLiteral("Kolor tła:"), page), "l_KolorTla");
    QFont bold = l_KolorTla->font();
    bold.setBold(true);
    l_KolorTla->setFont(bold);
    column->addWidget(l_KolorTla);
    scrlbr_Red = colourBar(page, column, "scrlbr_Red", QStringLiteral("czerwony:"),
                           QStringLiteral("Podaj ilość koloru czerwonego"));
    scrlbr_Green = colourBar(page, column, "scrlbr_Green", QStringLiteral("zielony:"),
                             QStringLiteral("Podaj ilość koloru zielonego"));
    scrlbr_Blue = colourBar(page, column, "scrlbr_Blue", QStringLiteral("niebieski:"),
                            QStringLiteral("Podaj ilość koloru niebieskiego"));
    column->addSpacing(12);
    scrlbr_GreyScale =
        colourBar(page, column, "scrlbr_GreyScale", QStringLiteral("Odcienie szarości"),
                  QStringLiteral("Zmień kolor programu w skali szarości"));
    column->addStretch(1);

    // All three bars share one slot, which reads all three through BarsColor.
    for (QScrollBar* bar : {scrlbr_Red, scrlbr_Green, scrlbr_Blue})
        connect(bar, &QScrollBar::valueChanged, this, &Tf_Opcje::scrlbr_RedScroll);
    connect(scrlbr_GreyScale, &QScrollBar::valueChanged, this, &Tf_Opcje::scrlbr_GreyScaleScroll);
    return page;
}

std::int32_t Tf_Opcje::BarsColor() const {
    // Red is the low byte: red 255, green 128, blue 0 gives 255 + 32768 = 0x000080FF.
    return scrlbr_Red->value() + scrlbr_Green->value() * 256 + scrlbr_Blue->value() * 65536;
}

void Tf_Opcje::ShowColor(std::int32_t color) {
    // Setting the bars is not a choice of the user: no preview.
    const int red = color & 0xFF;
    const int green = (color >> 8) & 0xFF;
    const int blue = (color >> 16) & 0xFF;
    const QSignalBlocker r(scrlbr_Red), g(scrlbr_Green), b(scrlbr_Blue), s(scrlbr_GreyScale);
    scrlbr_Red->setValue(red);
    scrlbr_Green->setValue(green);
    scrlbr_Blue->setValue(blue);
    // The grey bar moves only when the three parts are equal: 0x00E2E2E2 sets it to 226; otherwise
    // it keeps its last position.
    if (red == green && green == blue)
        scrlbr_GreyScale->setValue(red);
}

void Tf_Opcje::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing, not only the first, opens on the first tab.
    FormShow();
}

void Tf_Opcje::FormShow() {
    pageControl->setCurrentWidget(ts1);
}

void Tf_Opcje::sb_ShowTryIconClick() {
    const bool on = sb_ShowTryIcon->isChecked();
    // Unchecking only disables the three boxes; their checks stay, and store still writes them.
    for (QCheckBox* box : {cb_CloseToTry, cb_MinToTry, cb_AutoMinimize})
        box->setEnabled(on);
}

void Tf_Opcje::cb_LastTenClick() {
    const bool on = cb_LastTen->isChecked();
    // As with the tray box, disabled controls keep their values for store.
    Label2->setEnabled(on);
    se_SelectedCounter->setEnabled(on);
    cb_ExpandLastSelected->setEnabled(on);
}

void Tf_Opcje::l_ClearLSListClick() {
    if (deps_.clearRecent)
        deps_.clearRecent();
}

// Also called after the grey bar moves, so every bar change gives exactly one preview.
void Tf_Opcje::scrlbr_RedScroll() {
    if (deps_.previewColor)
        deps_.previewColor(BarsColor());
}

void Tf_Opcje::scrlbr_GreyScaleScroll() {
    const int grey = scrlbr_GreyScale->value();
    {
        // The blockers end at the closing brace, so moving three bars sends no previews of its
        // own; the single preview follows on the next line.
        const QSignalBlocker r(scrlbr_Red), g(scrlbr_Green), b(scrlbr_Blue);
        scrlbr_Red->setValue(grey);
        scrlbr_Green->setValue(grey);
        scrlbr_Blue->setValue(grey);
    }
    scrlbr_RedScroll();
}

void Tf_Opcje::e_SaveDirChange() {
    // An empty or missing path is not a folder, so the button is disabled.
    sb_OtworzFolder->setEnabled(QFileInfo(e_SaveDir->text()).isDir());
}

void Tf_Opcje::sb_OtworzFolderClick() {
    const QFileInfo folder(e_SaveDir->text());
    // Checked again because the folder may have gone since the text last changed; the path is made
    // absolute and cleaned before it becomes a URL.
    if (folder.isDir() && deps_.openUrl)
        deps_.openUrl(QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath())));
}

void Tf_Opcje::e_SaveDirButtonClick() {
    QString chosen = deps_.chooseFolder(this, e_SaveDir->text());
    if (chosen.isEmpty())
        return;
    // A trailing slash is added, matching SaveFolder; setText then runs e_SaveDirChange.
    if (!chosen.endsWith(u'/'))
        chosen += u'/';
    e_SaveDir->setText(chosen);
}

void Tf_Opcje::load(const TOpcje& o, bool trayAvailable, bool autostart) {
    // This may fire sb_ShowTryIconClick, which enables the three boxes from the check alone. The
    // lines that follow then override that, taking the availability of the tray into account, so
    // this order must stay.
    sb_ShowTryIcon->setChecked(o.ShowTrayIcon());
    sb_ShowTryIcon->setEnabled(trayAvailable);
    const bool trayOptions = o.ShowTrayIcon() && trayAvailable;
    for (QCheckBox* box : {cb_CloseToTry, cb_MinToTry, cb_AutoMinimize})
        box->setEnabled(trayOptions);
    // The clearing link appears only when the station list file exists.
    l_ClearLSList->setVisible(QFileInfo(o.StationListPath()).isFile());
    e_SaveDir->setText(o.SaveFolder());
    // Called directly because setText sends textChanged only when the text differs from the
    // current one.
    e_SaveDirChange();
    cb_MinToTry->setChecked(o.MinimizeToTry());
    cb_CloseToTry->setChecked(o.CloseToTry());
    cb_AutoMinimize->setChecked(o.AutoMinimize());
    cb_AutoPlay->setChecked(o.AutoPlay());
    cb_JednaKopiaProgramu->setChecked(o.RunOnlyOnece());
    cb_SortGroups->setChecked(o.SortGroups());
    cb_ExpandGroup->setChecked(o.ExpandGroup());
    cb_SortItem->setChecked(o.SortItem());
    cb_LastTen->setChecked(o.ShowLastSelected());
    // Called directly for the same reason: toggled does not fire when the box already had this
    // state.
    cb_LastTenClick();
    // QSpinBox clamps the value to 1..100.
    se_SelectedCounter->setValue(o.LastSelectedCount());
    cb_ExpandLastSelected->setChecked(o.ExpandLastSelectedGroup());
    // Autostart comes from the caller, not from TOpcje, and goes back only through
    // autostartChosen.
    sb_AutoStart->setChecked(autostart);
    cb_SongNotifications->setChecked(o.SongNotifications());
    cb_SplitRecordingBySong->setChecked(o.SplitRecordingBySong());
}

void Tf_Opcje::store(TOpcje& o) const {
    // The folder is stored exactly as typed, with no slash added. Each setter emits changed only
    // when its value differs; the colour and autostart are not written here.
    o.setSaveFileTo(e_SaveDir->text());
    o.setShowTrayIcon(sb_ShowTryIcon->isChecked());
    o.setMinimizeToTry(cb_MinToTry->isChecked());
    o.setCloseToTry(cb_CloseToTry->isChecked());
    o.setAutoMinimize(cb_AutoMinimize->isChecked());
    o.setAutoPlay(cb_AutoPlay->isChecked());
    o.setRunOnlyOnece(cb_JednaKopiaProgramu->isChecked());
    o.setSortGroups(cb_SortGroups->isChecked());
    o.setExpandGroup(cb_ExpandGroup->isChecked());
    o.setSortItem(cb_SortItem->isChecked());
    o.setShowLastSelected(cb_LastTen->isChecked());
    o.setLastSelectedCount(se_SelectedCounter->value());
    o.setExpandLastSelectedGroup(cb_ExpandLastSelected->isChecked());
    o.setSongNotifications(cb_SongNotifications->isChecked());
    o.setSplitRecordingBySong(cb_SplitRecordingBySong->isChecked());
}

bool Tf_Opcje::autostartChosen() const {
    return sb_AutoStart->isChecked();
}

} // namespace kalvena
