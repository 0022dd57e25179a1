#include "shell/MainFormOnline.h"

#include "core/KalvenaCore.h"
#include "online/LinkPolicy.h"
#include "online/OnlineServices.h"
#include "online/view/TF_About.h"
#include "platform/AppPaths.h"
#include "platform/MessageBoxes.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReportChannel.h"
#include "presentation/StatusBarWidget.h"
#include "presentation/TitleBand.h"
#include "settings/U_WspolneFunkcje.h"
#include "shell/KalvenaApplication.h"
#include "shell/OnlineWindow.h"
#include "shell/Tf_MainFormUi.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QToolBar>

namespace kalvena {

namespace {

constexpr int kNewsInterval = 1800000;

const QString kReportStationText = QStringLiteral(
    "Na chwilę obecną stacje radiowe można, do autora programu, zgłaszać tylko pocztą e-mail. "
    "Nowododawana stacja powinna zawierać nazwę, adres url do serwera/strony www i opcjonalnie "
    "kategorię do jakiej mam ją dodać (dane takie same jak przy wprowadzaniu stacji do programu "
    "lokalnie, na swoim komputerze po kliknięciu w przycisk Dodaj).\n"
    "Przepraszam za te komplikacje i niedoskonałości szanowny Użytkowniku i mam nadzieję że nie "
    "zniechęci Cię to do wysłania jednego, malutkiego e-maila z danymi stacji.");

// The new copy starts only once this one has given back its instance place, which
// happens after the event loop when the application object goes: a copy started earlier
// would find this one still running and step aside.
QString& programToStartAtExit() {
    static QString path;
    return path;
}

void startProgramAtExit() {
    if (!programToStartAtExit().isEmpty())
        QProcess::startDetached(programToStartAtExit(), {});
}

WebAddress siteOf(SongSearch::Site site) {
    switch (site) {
    case SongSearch::Site::SearchEngine:
        return WebAddress::SearchEngine;
    case SongSearch::Site::YouTube:
        return WebAddress::YouTube;
    case SongSearch::Site::Mp3:
    case SongSearch::Site::Lyrics:
        break;
    }
    return WebAddress::Mp3Search;
}

} // namespace

MainFormOnline::MainFormOnline(OnlineWindow& window, BuildKind kind)
    : form_(window), kind_(kind), services_(&window.Core().online()) {
    Tf_MainFormUi& ui = form_.ui();
    ui.InternetowaMapaPolski1->setToolTip(WebAddressOf(WebAddress::RadioMap));
    ui.Znajdutwrjakileciawradiu1->setToolTip(WebAddressOf(WebAddress::SongFinder));
    for (int i = 0; i < 10; ++i)
        ui.DirectoryItems[i]->setToolTip(WebAddressOf(WebAddress(int(WebAddress::Directory1) + i)));
    ui.pm_Internet->setToolTipsVisible(true);
    ui.statusBar->setDrawPanel([this](QPainter& painter, int index, const QRect& rect) {
        DrawPanel(painter, index, rect);
    });

    // Queued: the question it may ask waits for the user, not inside the download's signal.
    connect(services_, &OnlineServices::updateFileDownloaded, this, &MainFormOnline::UpdateReady,
            Qt::QueuedConnection);
    connect(services_, &OnlineServices::newsFeedFetched, this, [this] {
        if (tickWaitsForFeed_) {
            tickWaitsForFeed_ = false;
            ShowNextNews();
        }
    });

    AboutDependencies about;
    about.openUrl = [this](const QUrl& url) {
        return form_.OpenUrl(url);
    };
    about.isReachable = [this](const QUrl& url) {
        return form_.IsReachable(url);
    };
    about.restartProgram = [this] {
        RestartProgram();
    };
    about.applicationTitle = kApplicationTitle;
    about.buildKind = kind_;
    about_ = std::make_unique<TF_About>(*services_, std::move(about));
    connect(about_.get(), &TF_About::closed, this, [this] { form_.Owner().setEnabled(true); });
}

MainFormOnline::~MainFormOnline() {
    form_.ui().statusBar->setDrawPanel({});
}

void MainFormOnline::CheckForUpdate() {
    form_.ui().tmr_CheckForUpdate->stop();
    if (ChecksForUpdates())
        services_->DownloadVersionInfo();
}

void MainFormOnline::UpdateReady() {
    if (!ChecksForUpdates())
        return;
    services_->ReadVersionInfo();
    if (!services_->Update().IsNewerVersion(FileVersionText()))
        return;
    if (form_.Boxes().ask(&form_.Owner(), kApplicationTitle,
                          QStringLiteral("Dostępna jest nowa wersja programu, czy chcesz pobrać "
                                         "ją teraz ???"),
                          MessageBoxes::Icon::Information))
        form_.tb_OprogClick();
}

void MainFormOnline::RotateNews() {
    NewsFeed& news = services_->News();
    if (news.NewsTitles().isEmpty()) {
        if (!form_.IsReachable(QUrl(WebAddressOf(WebAddress::NewsFeed)))) {
            // What a download that cannot succeed would give, without waiting for it.
            news.setFeedFetched(true);
            news.ResetNewsToDefault();
        } else {
            tickWaitsForFeed_ = true;
            services_->FetchNewsFeed();
            return; // the entry shows when the feed has arrived
        }
    }
    ShowNextNews();
}

void MainFormOnline::ShowNextNews() {
    QTimer* timer = form_.ui().tmr_Reklama;
    try {
        SetNewsText(services_->News().NextNewsItem());
        timer->setInterval(kNewsInterval);
    } catch (const std::exception&) {
        timer->stop();
        SetNewsText(NewsFeed::kDefaultTitle);
        services_->News().setCurrentNewsLink(services_->News().AllProgramsUrl());
    }
}

void MainFormOnline::SetNewsText(const QString& text) {
    StatusBarWidget* bar = form_.ui().statusBar;
    if (bar->panels().size() > 1) {
        bar->panels()[1].text = text;
        bar->update();
    }
}

void MainFormOnline::DrawPanel(QPainter& painter, int index, const QRect& rect) {
    const StatusBarWidget* bar = form_.ui().statusBar;
    painter.fillRect(rect, form_.Owner().palette().color(QPalette::Window));
    painter.setFont(bar->panelFont(index));
    painter.setPen(bar->palette().color(QPalette::WindowText));
    painter.setClipRect(rect);
    painter.drawText(bar->textRect(index), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     bar->shownText(index));
}

void MainFormOnline::StatusBarClick(int panel) {
    const int last = int(form_.ui().statusBar->panels().size()) - 1;
    if (panel < 0)
        panel = last;
    if (panel != 1)
        return;
    Open(LinkPolicy::WebLink(services_->News().CurrentNewsLink()));
}

void MainFormOnline::PopUpLinkMenu() {
    Tf_MainFormUi& ui = form_.ui();
    QWidget* button = ui.ToolBar2->widgetForAction(ui.tb_Internet);
    if (!button)
        return;
    const QPoint under = button->mapToGlobal(QPoint(0, button->height()));
    // Centred on that point, as the menu's alignment asks.
    ui.pm_Internet->popup(under - QPoint(ui.pm_Internet->sizeHint().width() / 2, 0));
}

void MainFormOnline::OpenLinkOf(const QAction* item) {
    if (item)
        Open(LinkPolicy::WebLink(item->toolTip()));
}

void MainFormOnline::SearchSong(SongSearch::Site site) {
    const QString song = SongSearch::SongQuery(form_.Core().playback().title());
    if (song.isEmpty()) {
        SetNewsText(kNoSongToSearch);
        return;
    }
    // Copied as well, for a site whose search field the address does not fill.
    QGuiApplication::clipboard()->setText(song);
    SetNewsText(copiedToClipboard(song));
    Open(SongSearch::SongSearchUrl(site, WebAddressOf(siteOf(site)), song));
}

void MainFormOnline::SearchStations() {
    Open(SongSearch::StationSearchUrl(WebAddressOf(WebAddress::SearchEngine)));
}

void MainFormOnline::ReportStation() {
    form_.Boxes().show(&form_.Owner(), QStringLiteral("INFORMACJA :-)"), kReportStationText,
                       MessageBoxes::Icon::Information);
}

void MainFormOnline::OpenProgramme() {
    const StationPtr& station = form_.CurrentStation();
    if (station && !station->Program().isEmpty())
        Open(LinkPolicy::WebLink(station->Program()));
}

void MainFormOnline::OpenAddress(WebAddress which) {
    Open(LinkPolicy::WebLink(WebAddressOf(which)));
}

void MainFormOnline::OpenHelp() {
    const QString help = AppPaths::findDataFile(QStringLiteral("help/kalvena.html"));
    if (!help.isEmpty())
        Open(QUrl::fromLocalFile(help));
}

void MainFormOnline::ShowAbout() {
    about_->ShowAbout();
    form_.Owner().setEnabled(false);
    form_.ui().tmr_CheckForUpdate->stop();
}

void MainFormOnline::Open(const QUrl& url) {
    if (!url.isEmpty())
        form_.OpenUrl(url);
}

void MainFormOnline::RestartProgram() {
    static const bool registered = [] {
        qAddPostRoutine(startProgramAtExit);
        return true;
    }();
    Q_UNUSED(registered);
    programToStartAtExit() = AppPaths::executablePath();
    form_.Zamknij1Click();
}

} // namespace kalvena
