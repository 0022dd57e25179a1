// The main window's online handlers on the real window: song searches, the link menu,
// the programme link, the news in the status bar, the timed update check (none in a
// distribution's build) and the About window's effect on the main window. What would be
// opened is recorded by the fixture.
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "MarkupAudit.h"
#include "online/OnlineServices.h"
#include "online/WebAddresses.h"
#include "online/view/TF_About.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StreamPlayer.h"
#include "presentation/ClickableLabel.h"
#include "presentation/StatusBarWidget.h"
#include "settings/U_WspolneFunkcje.h"
#include "shell/KalvenaApplication.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace kalvena;

namespace {

using Fixture = test::MainWindowFixture;

// Writes a web address into the current user's settings under the addresses key, by its name, such
// as "NewsFeed" or "Directory3". Each test here calls it before creating the window, so the
// address is already stored when the window starts.
void setAddress(const char* name, const QString& url) {
    RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QString::fromLatin1(name), url);
}

// Reads a file from the ONLINE_TEST_DATA directory. A file that cannot be opened gives an empty
// array rather than an error, so a missing file only shows up as a failed comparison in the test
// that uses it.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(ONLINE_TEST_DATA "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks through the application's top-level widgets and returns the first TF_About it finds, or
// null if there is none. The tests expect this window to exist as soon as the main window does,
// and to be hidden until something opens it.
TF_About* aboutWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<TF_About*>(w))
            return about;
    }
    return nullptr;
}

// The news is shown in the status bar's second panel, index 1. value() returns an empty default
// panel when the bar has fewer panels, so the result is then empty text rather than an
// out-of-range access.
QString newsText(Tf_MainForm& form) {
    return form.ui().statusBar->panels().value(1).text;
}

// The window plays a station of a silent local server and the stream tells `title`: the
// song the searches look for.
bool playSong(Fixture& f, test::LocalHttpServer& server, const QString& title) {
    // The stream request is never answered. The player therefore stays connecting without real
    // audio, and the title reaches the window only through the report sent below.
    test::LocalHttpServer::Answer silent;
    silent.fault = test::LocalHttpServer::Fault::NeverAnswer;
    server.serve("/stream", silent);
    Tf_MainForm& form = *f.form;
    // The spy is attached before PlayStation, so the connecting report cannot slip past before
    // anyone is listening.
    QSignalSpy reports(&form.Reports(), &PlayerReportChannel::received);
    // A station with id 0 and no programme link. The helper fails at once if the form refuses to
    // play it.
    if (!form.PlayStation(TStacja(0, QStringLiteral("Radio"), QStringLiteral("Grupa"),
                                  server.url("/stream"), QString())))
        return false;
    // Scans every report received so far for one with the given code. Each spy entry holds one
    // argument, the PlayerReport.
    const auto arrived = [&reports](int code) {
        for (const QList<QVariant>& r : reports)
            if (r.first().value<PlayerReport>().code == code)
                return true;
        return false;
    };
    // Waiting for INFO_CONNECTING means the player has begun a connection, so currentConnection()
    // below names the one actually in use.
    if (!QTest::qWaitFor([&] { return arrived(INFO_CONNECTING); }, 10000))
        return false;
    // Sends a song-title report the way the stream would, tagged with the current connection. The
    // helper succeeds once the playback core's title equals the text that was sent.
    form.Reports().sender()->send(
        PlayerReport{form.Player().currentConnection(), INFO_SONG_TITLE, 0, title});
    return QTest::qWaitFor([&] { return form.Core().playback().title() == title; }, 10000);
}

// Left-clicks the status bar 5 px below its top edge. The x value chooses the panel: in these
// tests 50 lands in panel 0 and 200 in panel 1.
void clickPanelAt(Tf_MainForm& form, int x) {
    QTest::mouseClick(form.ui().statusBar, Qt::LeftButton, {}, QPoint(x, 5));
}

} // namespace

class TestOnlineMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a menu action's object name, the song title that is playing and the exact
    // address expected. The title is percent-encoded as UTF-8 with spaces as %20, so "&" becomes
    // %26, "/" becomes %2F and "ł" becomes %C5%82.
    void songSearchesOpenTheEncodedTitleAndCopyIt_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::newRow("search engine") << "Googlepl1"
                                       << "Simon & Garfunkel - Mrs. Robinson"
                                       << "https://www.google.pl/search?hl=pl&q=Simon%20%26%20"
                                          "Garfunkel%20-%20Mrs.%20Robinson";
        QTest::newRow("video") << "eledysknaYouTube1"
                               << "Czesław Niemen - Dziwny jest ten świat"
                               << "https://www.youtube.com/results?search_query=Czes%C5%82aw%20"
                                  "Niemen%20-%20Dziwny%20jest%20ten%20%C5%9Bwiat&aq=f";
        // The slash in "AC/DC" is encoded as %2F inside the query value, and the rest of this
        // address is fixed text around the title.
        QTest::newRow("MP3") << "MP31"
                             << "AC/DC"
                             << "https://www.teksciory.pl/index.html?text="
                                "AC%2FDC&strona=0&file=global_test&name="
                                "eplik&dalej=Szukaj";
        QTest::newRow("lyrics") << "ekstpiosenki1"
                                << "Perfect - Autobiografia"
                                << "https://www.teksciory.pl/teksty/szukaj.html?szukam=Perfect%20-"
                                   "%20Autobiografia&tryb=1";
    }
    // Plays the title, triggers the action, then checks that the clipboard holds the title and
    // that exactly one address was opened, with its encoded form matching the row.
    void songSearchesOpenTheEncodedTitleAndCopyIt() {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, address);
        Fixture f;
        Tf_MainForm& form = f.create();
        test::LocalHttpServer server;
        QVERIFY(playSong(f, server, title));
        // Other text is put on the clipboard first, so the comparison below proves that the action
        // itself copied the title.
        QApplication::clipboard()->setText(QStringLiteral("coś innego"));
        form.findChild<QAction*>(item)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), title);
        QCOMPARE(f.opened.size(), 1);
        // The address is compared as encoded text, so the exact percent-encoding of each character
        // is checked, not just the meaning of the address.
        QCOMPARE(QString::fromLatin1(f.opened[0].toEncoded()), address);
    }

    void programmeLinkOfTheCurrentStation_data() {
        QTest::addColumn<QString>("program"); // "<none>": no station is chosen
        QTest::addColumn<QString>("opens");
        QTest::newRow("web page") << "http://trojka.example/ramowka"
                                  << "http://trojka.example/ramowka";
        QTest::newRow("typed without scheme") << "trojka.example/ramowka"
                                              << "http://trojka.example/ramowka";
        QTest::newRow("empty link") << ""
                                    << "";
        QTest::newRow("no station") << "<none>"
                                    << "";
        QTest::newRow("local program") << "file:///usr/bin/xterm"
                                       << "";
    }
    void programmeLinkOfTheCurrentStation() {
        QFETCH(QString, program);
        QFETCH(QString, opens);
        Fixture f;
        if (program != u"<none>") {
            const QByteArray escaped = program.toHtmlEscaped().toUtf8();
            f.rememberList(QStringLiteral("lista.isr"),
                           "<list><group description=\"Ostatnio wybierane\"><station "
                           "def_url=\"http://t.example/s\" name=\"Trójka\" program=\"" +
                               escaped + "\"/></group></list>");
        }
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        // Confirms that the saved list made a station current exactly in the rows that supply one.
        QCOMPARE(bool(form.CurrentStation()), program != u"<none>");
        // Calls the toolbar button's handler directly instead of clicking the button.
        form.tb_ProgramClick();
        QCOMPARE(f.opened, opens.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opens)});
        // No row shows a message box, not even the rejected file: link; refused links are dropped
        // without any message.
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    // Gathers the map item, every directory item and the song finder item, in that order. Each
    // must have a tooltip and must open exactly the address in it. With the map at index 0,
    // DirectoryItems[k] sits at index k+1, so index 3 is directory 3 and index 8 is directory 8.
    // The song finder at index 11 shows that there are ten directory items.
    void everyLinkItemOpensTheAddressInItsHint() {
        Fixture f;
        Tf_MainForm& form = f.create();
        QList<QAction*> items{form.ui().InternetowaMapaPolski1};
        for (QAction* directory : form.ui().DirectoryItems)
            items << directory;
        items << form.ui().Znajdutwrjakileciawradiu1;
        QList<QUrl> expected;
        for (QAction* item : items) {
            QVERIFY(!item->toolTip().isEmpty());
            expected << QUrl(item->toolTip());
            item->trigger(); // the third and the eighth directory too
        }
        QCOMPARE(f.opened, expected);
        QCOMPARE(expected[0], QUrl(WebAddressOf(WebAddress::RadioMap)));
        QCOMPARE(expected[3], QUrl(WebAddressOf(WebAddress::Directory3)));
        QCOMPARE(expected[8], QUrl(WebAddressOf(WebAddress::Directory8)));
        QCOMPARE(expected[11], QUrl(WebAddressOf(WebAddress::SongFinder)));
    }

    // Directory3 is set to an https address and Directory8 to a file: address. DirectoryItems[2]
    // and [7] are the third and eighth items. Only the web page opens; the file address is
    // dropped, again without a message box.
    void linkItemsTakeTheirAddressFromTheSettingsButOnlyWebPages() {
        Fixture f;
        setAddress("Directory3", QStringLiteral("https://katalog.example/"));
        setAddress("Directory8", QStringLiteral("file:///bin/sh"));
        Tf_MainForm& form = f.create();
        form.ui().DirectoryItems[2]->trigger();
        form.ui().DirectoryItems[7]->trigger();
        QCOMPARE(f.opened, QList<QUrl>{QUrl(QStringLiteral("https://katalog.example/"))});
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    // The link menu holds 27 actions. Triggering the toolbar action must show the menu with its
    // top edge at the bottom of the button, in screen coordinates.
    void linkMenuOpensUnderItsButton() {
        Fixture f;
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        QMenu* menu = form.ui().pm_Internet;
        QCOMPARE(menu->actions().size(), 27);
        form.ui().tb_Internet->trigger();
        QTRY_VERIFY(menu->isVisible());
        // This is the toolbar widget made for the action. Mapping its bottom-left corner to the
        // screen gives the y value the menu must start at.
        QWidget* button = form.ui().ToolBar2->widgetForAction(form.ui().tb_Internet);
        QCOMPARE(menu->y(), button->mapToGlobal(QPoint(0, button->height())).y());
        // Closes the popup so that it does not stay open once the test has finished.
        menu->close();
    }

    // Five openers are used in order. The station-search item and the clickable label both open
    // the same search address, then the program page item, a click inside panel_FB and a click on
    // img_Gplus open their entries from the address table.
    void stationSearchReportAndTheMakersPages() {
        Fixture f;
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        const Tf_MainFormUi& ui = form.ui();
        ui.ZnajdstacjewInternecie1->trigger();
        emit ui.AMHSensitiveLabel1->clicked();
        ui.StronaWWWprogramu1->trigger();
        // The point (17, 8) lies inside panel_FB, so the click reaches its own handler.
        QTest::mouseClick(ui.panel_FB, Qt::LeftButton, {}, QPoint(17, 8));
        QTest::mouseClick(ui.img_Gplus, Qt::LeftButton);
        const QUrl search(
            QStringLiteral("https://www.google.pl/search?hl=pl&q=internetowe+stacje+radiowe"));
        QCOMPARE(f.opened, (QList<QUrl>{search, search, QUrl(WebAddressOf(WebAddress::ProgramPage)),
                                        QUrl(WebAddressOf(WebAddress::Facebook)),
                                        QUrl(WebAddressOf(WebAddress::GooglePlus))}));

        // The station-report item opens no address. It shows one information box, whose text is
        // checked at its start, at a line break in the middle and at its end.
        ui.Zgostacjautorowiprogramu1->trigger();
        QCOMPARE(f.boxes.boxes.size(), 1);
        const auto& box = f.boxes.boxes[0];
        QCOMPARE(box.caption, QStringLiteral("INFORMACJA :-)"));
        QCOMPARE(box.icon, MessageBoxes::Icon::Information);
        QVERIFY(box.text.startsWith(
            QStringLiteral("Na chwilę obecną stacje radiowe można, do autora programu, zgłaszać "
                           "tylko pocztą e-mail.")));
        QVERIFY(box.text.contains(QStringLiteral("przycisk Dodaj).\nPrzepraszam za te")));
        QVERIFY(box.text.endsWith(QStringLiteral("z danymi stacji.")));
        // Still five addresses, which proves that the report item added none.
        QCOMPARE(f.opened.size(), 5);
    }

    // Help opens a local file, help/kalvena.html in the executable's directory. The test also
    // reads that page and expects lang="pl" in it, so the page must be deployed beside the test
    // binary.
    void helpOpensThePageBesideTheProgram() {
        Fixture f;
        Tf_MainForm& form = f.create();
        form.ui().Pomoc1->trigger();
        QCOMPARE(f.opened.size(), 1);
        const QUrl help = f.opened[0];
        QVERIFY(help.isLocalFile());
        QCOMPARE(help.toLocalFile(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/help/kalvena.html"));
        QFile page(help.toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("lang=\"pl\""));
    }

    // Each entry in "shown" is the result of one timer tick. The feed's items rotate in order and
    // wrap around: a feed that gives A and B shows A, B, A. An item without a link, or with a
    // file: link, shows its title but a click opens nothing. A body that is not a feed leaves the
    // default entry, which links to the all-programs page.
    void newsRotatesInThePanelAndOpensOnClick_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QStringList>("shown"); // "text|link opened by a click on panel 1"
        QTest::newRow("header and two items")
            << fixture("feed-header-two-items.xml")
            << QStringList{"Kalvena 2 - radio w Twoim komputerze|https://www.velmoor.pl/programy/"
                           "kalvena/",
                           "Notatnik & Kalendarz|https://www.velmoor.pl/programy/notatnik/",
                           "Kalvena 2 - radio w Twoim komputerze|https://www.velmoor.pl/programy/"
                           "kalvena/"};
        QTest::newRow("an item without a link, and one with a link that is no web page")
            << QByteArray("<rss><channel><item><title>A</title><link>http://a.example/</link>"
                          "</item><item><title>Bez linku</title></item><item><title>Plik</title>"
                          "<link>file:///etc/passwd</link></item></channel></rss>")
            << QStringList{"A|http://a.example/", "Bez linku|", "Plik|", "A|http://a.example/"};
        QTest::newRow("not a feed") << QByteArray("<html><body>404</body></html>")
                                    << QStringList{">> Zestawienie wszystkich programów <<|" +
                                                   WebAddressOf(WebAddress::AllPrograms)};
    }
    // The feed address points at the local server. Before the first tick, panel 1 shows the
    // default entry and a click on panel 0 opens nothing. Each step fires the tick handler, waits
    // for the text, clears the record, clicks panel 1 and checks the link that was opened.
    void newsRotatesInThePanelAndOpensOnClick() {
        QFETCH(QByteArray, feed);
        QFETCH(QStringList, shown);
        Fixture f;
        test::LocalHttpServer server;
        server.serve("/moje_programy_rss.xml", {200, "application/rss+xml", feed});
        setAddress("NewsFeed", server.url("/moje_programy_rss.xml"));
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        QCOMPARE(newsText(form), QStringLiteral(">> Zestawienie wszystkich programów <<"));
        clickPanelAt(form, 50); // panel 0 opens nothing
        QVERIFY(f.opened.isEmpty());
        form.ui().statusBar->panels()[1].text.clear(); // so that each wait below is real
        for (const QString& step : shown) {
            // Calls the timer's handler directly instead of waiting for the timer, so each step is
            // exactly one tick.
            form.tmr_ReklamaTimer();
            const QString text = step.section(u'|', 0, 0);
            QTRY_COMPARE_WITH_TIMEOUT(newsText(form), text, 10000);
            f.opened.clear();
            clickPanelAt(form, 200);
            const QString link = step.section(u'|', 1);
            QCOMPARE(f.opened, link.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(link)});
            // After every tick the interval is 1800000 ms, which is 30 minutes.
            QCOMPARE(form.ui().tmr_Reklama->interval(), 1800000);
        }
        // The whole rotation comes from a single download, so later ticks reuse the items that
        // were already read.
        QCOMPARE(server.requestCount("/moje_programy_rss.xml"), 1);
    }

    // A news title is outside text: cut in its panel, it is whole in the hint, and as written.
    void newsShownAsWritten() {
        // The title is an image tag followed by 300 'x' characters. It is escaped into the XML so
        // that, once parsed, it equals the raw string exactly.
        Fixture f;
        test::LocalHttpServer server;
        const QString title = QStringLiteral("<img src='file:///dev/zero'>") + QString(300, u'x');
        server.serve("/rss.xml", {200, "application/rss+xml",
                                  "<rss><channel><item><title>" + title.toHtmlEscaped().toUtf8() +
                                      "</title></item></channel></rss>"});
        setAddress("NewsFeed", server.url("/rss.xml"));
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        form.tmr_ReklamaTimer();
        // The panel must hold the title as plain text, tag characters included.
        QTRY_COMPARE_WITH_TIMEOUT(newsText(form), title, 10000);
        // Paints the bar now, before the checks look at its tooltip and at what is drawn.
        form.ui().statusBar->repaint();
        QVERIFY(form.ui().statusBar->toolTip().contains(QStringLiteral("&lt;img")));
        // markupShown lists every place where the tag was rendered as markup; an empty list means
        // it was shown only as text, and the list is printed on failure.
        QVERIFY2(test::markupShown(form, QStringLiteral("<img")).isEmpty(),
                 qPrintable(test::markupShown(form, QStringLiteral("<img")).join(u'\n')));
    }

    // No NewsFeed address is set here. A click on panel 1 before any tick already opens the
    // all-programs page.
    void offlineTheFirstTickShowsTheDefaultEntry() {
        Fixture f;
        Tf_MainForm& form = f.create(); // the maker's server is not reachable
        QVERIFY(f.showAndSettle());
        clickPanelAt(form, 200); // before the first tick too
        QCOMPARE(f.opened, QList<QUrl>{QUrl(WebAddressOf(WebAddress::AllPrograms))});
        // The text is cleared so that the comparison below proves the tick wrote the default entry
        // again.
        form.ui().statusBar->panels()[1].text.clear();
        form.tmr_ReklamaTimer();
        QCOMPARE(newsText(form), QStringLiteral(">> Zestawienie wszystkich programów <<"));
        clickPanelAt(form, 200);
        clickPanelAt(form, 50);
        // The second click, on panel 0, opened nothing, so there are two addresses in all.
        QCOMPARE(f.opened.size(), 2);
        QCOMPARE(f.opened[1], QUrl(WebAddressOf(WebAddress::AllPrograms)));
    }

    void statusBarIsPaintedInTheWindowsColour() {
        Fixture f;
        // The colour is stored as 0x00BBGGRR, so 0x0000FF is pure red, which grab() returns as
        // QColor(255, 0, 0).
        Fixture::setInt(QStringLiteral("BackColor"), 0x0000FF); // red, as 0x00BBGGRR
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        // Both corner pixels, near the top left and the bottom right, must be the background red.
        const QImage bar = form.ui().statusBar->grab().toImage();
        QCOMPARE(bar.pixelColor(2, 2), QColor(255, 0, 0));
        QCOMPARE(bar.pixelColor(bar.width() - 2, bar.height() - 2), QColor(255, 0, 0));
        // Text is drawn in the bold panel.
        bool text = false;
        // Scans the columns from x = 115 to 199 from top to bottom. Any pixel that is not red
        // counts as drawn text.
        for (int x = 115; x < 200 && !text; ++x)
            for (int y = 0; y < bar.height() && !text; ++y)
                text = bar.pixelColor(x, y) != QColor(255, 0, 0);
        QVERIFY(text);
    }

    // Columns: the HTTP status of the version file, the version it reports, the download address,
    // the answer given to the question, whether a question is expected, and whether the About
    // window's download button should show. Only a newer version under status 200 asks the
    // question; the button needs a yes and an address.
    void timedUpdateCheckAsksAndOpensTheAboutWindow_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("downloadButton");
        QTest::newRow("newer with address, yes")
            << 200 << "99.0.0.0"
            << "https://velmoor.example/setup.exe" << true << true << true;
        QTest::newRow("newer without address, yes") << 200 << "99.0.0.0"
                                                    << "" << true << true << false;
        QTest::newRow("newer, no") << 200 << "99.0.0.0"
                                   << "https://velmoor.example/setup.exe" << false << true << false;
        QTest::newRow("same version")
            << 200 << FileVersionText() << "https://x.example/" << true << false << false;
        // As its name says, this row has a smaller first part but a larger second part than the
        // running version, and it must not count as newer.
        QTest::newRow("older major, larger minor")
            << 200 << "0.9.9.9"
            << "https://x.example/" << true << false << false;
        // With a 404 there is no question, and the About window keeps its built-in home page.
        QTest::newRow("no update file") << 404 << "99.0.0.0"
                                        << "https://x.example/" << true << false << false;
    }
    // The version file also carries a [dane] section whose OSHomePage appears in the About
    // window's a_l_9 when the status is 200. The update timer is active after start-up; shortened,
    // it fires once, makes one request and then stops.
    void timedUpdateCheckAsksAndOpensTheAboutWindow() {
        QFETCH(int, status);
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, downloadButton);
        Fixture f;
        test::LocalHttpServer server;
        server.serve("/version.ini",
                     {status, "text/plain",
                      "[dane]\r\nOSHomePage=https://read.example/\r\n[Kalvena]\r\nversion=" +
                          version.toUtf8() + "\r\nurl=" + url.toUtf8() + "\r\n"});
        setAddress("UpdateInfo", server.url("/version.ini"));
        setAddress("NewsFeed", server.url("/rss.xml"));
        // The answer queued for the only question box that can appear.
        f.boxes.answers = {answer};
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        TF_About* about = aboutWindow();
        QVERIFY(about);
        QVERIFY(form.ui().tmr_CheckForUpdate->isActive());
        form.ui().tmr_CheckForUpdate->setInterval(1); // five minutes, shortened
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount("/version.ini"), 1, 10000);
        QVERIFY(!form.ui().tmr_CheckForUpdate->isActive()); // once per run
        QTRY_COMPARE_WITH_TIMEOUT(about->a_l_9->text(),
                                  status == 200 ? QStringLiteral("https://read.example/")
                                                : WebAddressOf(WebAddress::HomePage),
                                  10000);
        QCOMPARE(f.boxes.boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(f.boxes.boxes[0].caption, kApplicationTitle);
            QCOMPARE(f.boxes.boxes[0].text,
                     QStringLiteral("Dostępna jest nowa wersja programu, czy chcesz pobrać ją "
                                    "teraz ???"));
            QVERIFY(f.boxes.boxes[0].question);
        }
        // The About window opens only after the question was asked and answered yes.
        const bool opened = asked && answer;
        QCOMPARE(about->isVisible(), opened);
        // The main form is disabled exactly while the About window is shown.
        QCOMPARE(form.isEnabled(), !opened);
        // The download button appears only when a yes comes with an address.
        QCOMPARE(about->sb_DownUpdate->isVisible(), downloadButton);
        QCOMPARE(server.requestCount("/version.ini"), 1); // the window did not fetch again
        // Waits 50 ms more, so that a late second fetch would be seen by the next check.
        QTest::qWait(50);
        QCOMPARE(server.requestCount("/version.ini"), 1);
    }

    // In a distribution build the update timer never starts, and the About window names the build
    // kind and has no download button. The program page item still opens its address.
    void distributionBuildHasNoTimedUpdateCheck() {
        Fixture f;
        test::LocalHttpServer server;
        server.serve(
            "/version.ini",
            {200, "text/plain",
             "[Kalvena]\r\nversion=99.0.0.0\r\nurl=https://velmoor.example/setup.exe\r\n"});
        setAddress("UpdateInfo", server.url("/version.ini"));
        setAddress("NewsFeed", server.url("/rss.xml"));
        Fixture::Options options;
        options.buildKind = BuildKind::Distribution;
        Tf_MainForm& form = f.create(options);
        QVERIFY(f.showAndSettle());
        QVERIFY(!form.ui().tmr_CheckForUpdate->isActive());
        // Even the timer's handler does nothing in this kind of build.
        form.tmr_CheckForUpdateTimer();
        // Gives any fetch 200 ms to reach the server before the count is checked.
        QTest::qWait(200);
        QCOMPARE(server.requestCount("/version.ini"), 0);
        QVERIFY(f.boxes.boxes.isEmpty());

        // The About window names the kind and offers no download.
        form.ui().tb_Oprog->trigger();
        TF_About* about = aboutWindow();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->l_BuildKind->text(), QStringLiteral("Wersja z pakietu dystrybucji"));
        QVERIFY(!about->sb_DownUpdate->isVisible());
        QTest::qWait(200);
        QCOMPARE(server.requestCount("/version.ini"), 0);
        // Escape closes the About window, which enables the main form again before the menu
        // checks.
        QTest::keyClick(about, Qt::Key_Escape);

        // The maker's page stays in the menu.
        QVERIFY(form.ui().StronaWWWprogramu1->isVisible());
        QVERIFY(form.ui().StronaWWWprogramu1->isEnabled());
        form.ui().StronaWWWprogramu1->trigger();
        QCOMPARE(f.opened, QList<QUrl>{QUrl(WebAddressOf(WebAddress::ProgramPage))});
    }

    // The toolbar button and the menu item open the same About window, which is created hidden
    // along with the main window. While it is shown the main form is disabled, and Escape closes
    // it and enables the form again. Opening it stops the update timer, and closing it does not
    // restart it.
    void aboutWindowDisablesTheMainWindowUntilItCloses() {
        Fixture f;
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        QVERIFY(form.ui().tmr_CheckForUpdate->isActive());
        TF_About* about = aboutWindow();
        QVERIFY(about && !about->isVisible());
        // A default build is labelled as the standalone version.
        QCOMPARE(about->l_BuildKind->text(), QStringLiteral("Wersja samodzielna"));
        for (QAction* opener : {form.ui().tb_Oprog, form.ui().Oprogramie1}) {
            opener->trigger();
            QVERIFY(about->isVisible());
            QVERIFY(!form.isEnabled());
            QVERIFY(!form.ui().tmr_CheckForUpdate->isActive());
            QTest::keyClick(about, Qt::Key_Escape);
            QVERIFY(!about->isVisible());
            QVERIFY(form.isEnabled());
            QVERIFY(!form.ui().tmr_CheckForUpdate->isActive()); // stays off for the run
        }
    }
};

// A full QApplication, because these tests show widgets, use the clipboard and grab images.
QTEST_MAIN(TestOnlineMainWindow)
#include "test_online_main_window.moc"
