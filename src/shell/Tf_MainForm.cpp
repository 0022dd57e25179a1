#include "shell/Tf_MainForm.h"

#include "audio/AudioEngine.h"
#include "online/WebAddresses.h"
#include "platform/AppPaths.h"
#include "platform/Downloader.h"
#include "platform/MessageBoxes.h"
#include "platform/NetworkState.h"
#include "platform/UserError.h"
#include "platform/view/DesktopIntegration.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StatusTexts.h"
#include "playback/StreamPlayer.h"
#include "playback/view/InitAudioEngine.h"
#include "presentation/ImageLists.h"
#include "presentation/TSpectrum.h"
#include "presentation/TitleBand.h"
#include "presentation/TrayIcon.h"
#include "settings/TOpcje.h"
#include "settings/U_WspolneFunkcje.h"
#include "shell/IsAppRuning.h"
#include "shell/KalvenaApplication.h"
#include "shell/MainFormDirectory.h"
#include "shell/MainFormOnline.h"
#include "shell/WindowPlacement.h"
#include "stations/StationListController.h"
#include "stations/TStacje.h"
#include "stations/view/StationListWidget.h"
#include "stations/view/TGroupItem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace kalvena {

namespace {

constexpr int kDefaultListTimeoutMs = 15000;

const QString kDataUsageWarning = QStringLiteral(
    "UWAGA. Programy odtwarzające radio przez Internet ZUŻYWAJĄ TRANSFER.\n"
    "Wszystko zależy od jakości dźwięku (współczynnik bitrate). Współczynnik ten określa, ile "
    "bitów danych zostało użytych do zapisania dźwięku trwającego określoną jednostkę czasu "
    "(zazwyczaj sekundę). Zazwyczaj bitrate jest wyrażony w kilobitach - na przykład "
    "60-sekundowy plik audio zapisany w bitrate 128 będzie zajmował 7680kb (960KB).\n\n"
    "Zatem jeżeli słuchasz stacji radiowej w jakości 128kb/s przez godzinę to powoduje to "
    "zużycie transferu minimum 60MB.");

void paintWhite(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

Tf_MainForm::Tf_MainForm(KalvenaCore& core, MainFormDependencies deps, QWidget* parent)
    : QWidget(parent), core_(core), deps_(std::move(deps)), opcje_(&core.settings()),
      stacje_(&core.stations()), list_(&core.stationList()), engine_(&core.engine()),
      playback_(&core.playback()) {
    if (!deps_.openUrl)
        deps_.openUrl = [](const QUrl& url) {
            return QDesktopServices::openUrl(url);
        };
    setObjectName(QStringLiteral("f_MainForm"));
    setWindowTitle(QStringLiteral("Velmoor Kalvena"));
    setWindowIcon(ImageLists::applicationIcon());
    // No maximise: the window's height follows what it shows.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(226, 226, 226));
    setPalette(grey);
    // Before the window is built: with auto-play the station connects while it is.
    PrepareCore();
    ui_.setupUi(this);
    setMinimumWidth(400);
    setMinimumHeight(120);
    resize(400, 655);

    tray_ = new TrayIcon(deps_.desktopHasTray, this);
    tray_->setPopupMenu(ui_.PopupTryMenu);
    downloader_ = new Downloader(this);
    ConnectCommandMap();
    online_ = std::make_unique<MainFormOnline>(*this, deps_.buildKind);
    directory_ = std::make_unique<MainFormDirectory>(*this);
    ui_.tmr_Render->start();

    // FormCreate
    InitMainWindow();
    // Started with the session, the program may come up before the sound server.
    if (missingOutputError_)
        playback_->waitForOutput(audioOptions(), *missingOutputError_, deps_.outputWaitLimit);
    ApplySettings();
    CreateOptionsDialog();
    ui_.lv_Stacje->setFocus();
}

Tf_MainForm::~Tf_MainForm() {
    FormDestroy();
}

bool Tf_MainForm::FirstShowDone() const {
    return !firstShowPending_;
}

void Tf_MainForm::InitMainWindow() {
    band_ =
        std::make_unique<TitleBand>(ui_.pnl_ScrollText, ui_.L3, ui_.L1, ui_.L2, ui_.tmr_RunScroll);
    CreateSpectrum();
    ConnectPlayback();
    band_->Przesuwanie().setStartX(0);
    firstShowPending_ = true;
    ShowStatusText(StatusTexts::kChooseStation);
    ui_.labBitrate->clear();
    ui_.l_StatysLaczenia->clear();
    ui_.l_Recording->clear();
    ui_.panel_DodajEdytuj->hide();
    ui_.Panel1->setFixedHeight(ui_.Panel3->height());
    ui_.tb_Internet->setEnabled(IsInternetConnected());
}

void Tf_MainForm::TestFirstRun() {
    const bool damaged = SettingsFileDamaged();
    // Moving the program to another folder counts as a first run too.
    const QString path = TOpcje::StoredText(TOpcje::Key::Path);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return;
    const QString program = AppPaths::executablePath();
    Guarded([&] {
        TOpcje::StoreText(TOpcje::Key::Version, FileVersionText());
        TOpcje::StoreText(TOpcje::Key::Path, program);
        TOpcje::StoreText(TOpcje::Key::Name, kApplicationTitle);
    });
    DesktopIntegration::registerIsrFileType(program);
    if (!damaged) {
        deps_.boxes->show(nullptr, QStringLiteral("UWAGA !!!"), kDataUsageWarning,
                          MessageBoxes::Icon::Warning);
        return;
    }
    // Not a first start: the user has lost his list's path, his station and his volume, and
    // is told so, and where what was there went.
    QString text = QStringLiteral("Plik ustawień programu „%1” był uszkodzony i nie dało się go "
                                  "odczytać. Program uruchomił się z ustawieniami domyślnymi.")
                       .arg(SettingsFilePath());
    const QString copy = DamagedSettingsCopy();
    if (QFileInfo::exists(copy))
        text += QStringLiteral("\nUszkodzony plik zachowano jako „%1”.").arg(copy);
    deps_.boxes->show(nullptr, QStringLiteral("UWAGA !!!"), text, MessageBoxes::Icon::Warning);
}

void Tf_MainForm::ApplySettings() {
    // The volume was read before the slider existed.
    ui_.sb_Glos->setValue(playback_->volume());
    sb_GlosChange(playback_->volume());

    tray_->setIconVisible(opcje_->ShowTrayIcon());
    tray_->setMinimizeToTray(opcje_->ShowTrayIcon() && opcje_->MinimizeToTry());
    tray_->setTag(opcje_->ShowTrayIcon() && opcje_->CloseToTry() ? 1 : 0);

    ApplyWindowParts();
    if (opcje_->ShowList())
        resize(width(), opcje_->Height());
    else
        resize(width(), sizeHint().height());
    // A place on a screen that is gone, or any number in the file, comes back on screen.
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    move(WindowPlacement::visiblePosition(opcje_->X(), opcje_->Y(), size(), screens,
                                          primary ? primary->availableGeometry() : QRect()));
    QCoreApplication::processEvents();

    if (opcje_->ShowTrayIcon() && opcje_->MinimizeToTry())
        FormShow();

    opcje_->setHeight(height());
    paintWhite(ui_.panel_FB);
    SetWindowColor(opcje_->BackColor());
}

// Which boxes show, and the height limits that follow from them.
void Tf_MainForm::ApplyWindowParts() {
    const bool list = opcje_->ShowList();
    const bool viz = opcje_->ShowWizualization();
    ui_.gb_PlayList->setVisible(list);
    ui_.gb_Wizualizator->setVisible(viz);
    ui_.tb_PlayList->setChecked(list);
    ui_.tb_Wizualizator->setChecked(viz);

    int minimum = 120;
    int maximum = QWIDGETSIZE_MAX;
    if (viz)
        minimum = 170;
    if (list) {
        minimum = 600;
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        maximum = screen ? screen->virtualGeometry().height() : QWIDGETSIZE_MAX;
    } else {
        maximum = viz ? 170 : 110;
        minimum = qMin(minimum, maximum);
    }
    setMinimumHeight(minimum);
    setMaximumHeight(qMax(minimum, maximum));
}

bool Tf_MainForm::TrayIconStartup() {
    tray_->setCycleIcons(false);
    tray_->setIconIndex(0);
    tray_->setIcon(windowIcon());
    // The settings object is not read yet when the tray asks; read the two values directly.
    const bool showTray = TOpcje::StoredBool(TOpcje::Key::ShowTrayIcon);
    const bool autoMinimize = showTray && TOpcje::StoredBool(TOpcje::Key::AutoMinimize);
    const bool show = !(showTray && autoMinimize && tray_->Available());
    // Starting in the tray still opens the list and starts auto-play.
    if (!show)
        FormShow();
    return show;
}

void Tf_MainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
    AnimateWhenSeen();
}

void Tf_MainForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    AnimateWhenSeen();
}

void Tf_MainForm::AnimateWhenSeen() {
    // In the tray or minimised the strip stands still and the spectrum is not drawn; the
    // render timer only keeps an eye on the recording then.
    const bool seen = isVisible() && !isMinimized();
    if (band_)
        band_->setSeen(seen);
    ui_.tmr_Render->setInterval(seen ? Tf_MainFormUi::kRenderPeriodMs
                                     : Tf_MainFormUi::kUnseenRenderPeriodMs);
    ShareAnimationTimer();
}

void Tf_MainForm::FormShow() {
    paintWhite(ui_.panel_FB);
    if (!firstShowPending_ || firstShowStarted_)
        return;
    firstShowStarted_ = true;
    tmr_RenderTimer(); // the visualizer's first frame

    if (!listReadAhead_.isEmpty()) {
        ShowListReadAhead();
        FinishFirstShow();
        return;
    }
    FetchDefaultList();
}

// The maker's default list, fetched in the background so that the window stays usable; the
// rest of the first showing waits for it.
void Tf_MainForm::FetchDefaultList() {
    const QString target = AppPaths::programFolder() + QStringLiteral("/stacje.isr");
    const QUrl address(WebAddressOf(WebAddress::DefaultStationList));
    if (!core_.isReachable(address)) {
        UseEmptyDefaultList();
        directory_->OfferPopularStations([this] { FinishFirstShow(); });
        return;
    }
    connect(
        downloader_, &Downloader::finished, this,
        [this, target](bool ok, const QString&) {
            if (ok && LoadList(target)) {
                FinishFirstShow();
                return;
            }
            UseEmptyDefaultList();
            directory_->OfferPopularStations([this] { FinishFirstShow(); });
        },
        Qt::SingleShotConnection);
    downloader_->start(address, target, kDefaultListTimeoutMs);
}

void Tf_MainForm::UseEmptyDefaultList() {
    ShowStatusText(StatusTexts::kChooseStation);
    ui_.labBitrate->clear();
    ui_.l_StatysLaczenia->clear();
    ui_.l_Recording->clear();
    NewListFile(AppPaths::programFolder() + QStringLiteral("/stacje.isr"));
}

void Tf_MainForm::FinishFirstShow() {
    if (opcje_->AutoPlay()) {
        if (std::exchange(startedAhead_, nullptr))
            ShowStartedAhead();
        else
            Wczradio1Click();
        QCoreApplication::processEvents();
    }
    UpdateCaption();
    // The first showing's texts said other things: the output's state again.
    if (playback_->outputMissing())
        ShowStatusText(playback_->outputText());
    firstShowPending_ = false;
    if (!opcje_->ShowList())
        FitHeightToContent();
    if (online_->ChecksForUpdates())
        ui_.tmr_CheckForUpdate->start();
    ui_.tmr_Reklama->start();
    emit firstShowFinished();
}

void Tf_MainForm::FitHeightToContent() {
    // A part shown or hidden just now must count at once, not at the next layout pass.
    for (QWidget* box : {static_cast<QWidget*>(ui_.gb_Gora), static_cast<QWidget*>(this)}) {
        box->layout()->invalidate();
        box->layout()->activate();
    }
    const int h = sizeHint().height();
    setMinimumHeight(0);
    setMaximumHeight(h);
    setMinimumHeight(h);
    resize(width(), h);
}

void Tf_MainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void Tf_MainForm::FormResize() {
    ui_.lv_Stacje->setColumnWidth(0, qMax(0, ui_.lv_Stacje->width() - 25));
    // The social strip keeps its place at the window's right edge.
    ui_.panel6->move(width() - 136, 1);
}

void Tf_MainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        AnimateWhenSeen();
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_->MinimizeToTray())
        QTimer::singleShot(0, this, [this] { hide(); });
}

bool Tf_MainForm::FormCloseQuery() {
    return tray_->Tag() == 0;
}

void Tf_MainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        hide();
        return;
    }
    FormClose();
    event->accept();
    emit closed();
}

void Tf_MainForm::FormClose() {
    if (opcje_->ShowList())
        opcje_->setHeight(height());
    opcje_->setX(x());
    opcje_->setY(y());
    Guarded([this] { opcje_->Save(); }, true);
}

void Tf_MainForm::ReportError(const QString& message) {
    deps_.boxes->show(this, QStringLiteral("BŁĄD !!!"), message, MessageBoxes::Icon::Error);
}

bool Tf_MainForm::Guarded(const std::function<void()>& work, bool ending) {
    try {
        work();
        return true;
    } catch (const UserError& e) {
        if (ending)
            deps_.boxes->show(nullptr, QStringLiteral("BŁĄD !!!"), e.message(),
                              MessageBoxes::Icon::Error);
        else
            ReportError(e.message());
    }
    return false;
}

void Tf_MainForm::Zamknij1Click() {
    tray_->setTag(0);
    close();
}

void Tf_MainForm::EndSession() {
    tray_->setTag(0);
    close();
}

void Tf_MainForm::TrayIconDblClick() {
    ShowFromTray();
}

void Tf_MainForm::ShowFromTray() {
    RestoreAndRaise(this);
    // A box left open comes back with the window, in front of it.
    for (QDialog* box : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        if (box->isVisible() && box->windowModality() == Qt::WindowModal)
            RestoreAndRaise(box);
    }
}

void Tf_MainForm::FormDestroy() {
    // The window's end is the program's: connections end before the views that show them go
    // (the core frees the rest after the window).
    playback_->shutdown();
    downloader_->abort();
    directory_.reset();
    online_.reset();
    ClearListView();
    band_.reset();
    spectrum_.reset();
}

void Tf_MainForm::ShowStatusText(const QString& text) {
    band_->ShowStatusText(text);
}

} // namespace kalvena
