// The song searches of the internet menu in the real window: they look for the playing
// song's title (not the strip's "station <-> title"), copy it to the clipboard and say so in
// the status bar; with no song they open nothing and say why.
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StreamPlayer.h"
#include "presentation/StatusBarWidget.h"
#include "presentation/TitleBand.h"
#include "shell/MainFormOnline.h"
#include "shell/Tf_MainForm.h"
#include "stations/TStacje.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace kalvena;

namespace {

// Reads the text of the status bar's panel at index 1.
QString newsPanel(Tf_MainForm& form) {
    return form.ui().statusBar->panels().value(1).text;
}

// Every query value of the address, decoded.
QStringList queryValues(const QUrl& url) {
    // Keeps only the values and drops the keys, so the checks hold whatever parameter name each
    // search address uses.
    QStringList values;
    // FullyDecoded turns percent-escapes back into characters, so Polish letters and "&" can be
    // compared as written.
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        values << item.second;
    return values;
}

// Plays the list's station and waits until its connection has begun: a title sent earlier
// would be cleared by the connection's start.
bool playAndWaitForConnecting(Tf_MainForm& form) {
    // The spy is created before playing starts, so the connecting report cannot arrive before
    // anyone listens.
    QSignalSpy reports(&form.Reports(), &PlayerReportChannel::received);
    // Returns false at once, without waiting, if the window refuses to play the station.
    if (!form.PlayStation(*form.Core().stations().StationsOfGroup(QStringLiteral("Rock")).first()))
        return false;
    const auto connecting = [&reports] {
        for (const QList<QVariant>& r : reports)
            if (r.first().value<PlayerReport>().code == INFO_CONNECTING)
                return true;
        return false;
    };
    // Gives up after 10 seconds if no connecting report arrives.
    return QTest::qWaitFor(connecting, 10000);
}

} // namespace

class TestSongSearch : public QObject {
    Q_OBJECT
private slots:
    // The local server never answers /stream, so the stream itself sends nothing back; the station
    // name and song title the window sees are the ones the test sends.
    void init() {
        test::LocalHttpServer::Answer silent;
        silent.fault = test::LocalHttpServer::Fault::NeverAnswer;
        server_ = std::make_unique<test::LocalHttpServer>();
        server_->serve("/stream", silent);
        f_ = std::make_unique<test::MainWindowFixture>();
        const QString url = server_->url("/stream");
        // A list with one group, "Rock", holding one station, "Radio Zet", whose default address
        // and only address both point at the silent local server.
        f_->rememberList(QStringLiteral("radio.isr"),
                         QStringLiteral("<list><group description=\"Rock\"><station def_url=\"%1\" "
                                        "name=\"Radio Zet\" program=\"\"><url>%1</url></station>"
                                        "</group></list>")
                             .arg(url)
                             .toUtf8());
        f_->create();
        QVERIFY(f_->showAndSettle());
    }
    void cleanup() {
        f_.reset();
        server_.reset();
    }

    // Each row names a menu action by its object name, the title the stream sends, and the text
    // that search should use. The "mp3" row shows the title being tidied: runs of spaces become
    // one and the ends are trimmed, so "  A   -  B  " is searched as "A - B".
    void aSearchLooksForTheSongAndSaysItCopiedIt_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("searched");
        QTest::newRow("search engine") << "Googlepl1"
                                       << "Artysta - Utwór"
                                       << "Artysta - Utwór";
        QTest::newRow("YouTube, Polish letters and &") << "eledysknaYouTube1"
                                                       << "Zażółć & Gęślą - Jaźń"
                                                       << "Zażółć & Gęślą - Jaźń";
        QTest::newRow("mp3, spaces made one") << "MP31"
                                              << "  A   -  B  "
                                              << "A - B";
        QTest::newRow("lyrics") << "ekstpiosenki1"
                                << "Kult - Arahja"
                                << "Kult - Arahja";
    }
    void aSearchLooksForTheSongAndSaysItCopiedIt() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, searched);
        Tf_MainForm& form = *f_->form;
        QVERIFY(playAndWaitForConnecting(form));
        // As a stream tells them: its name, then the song.
        const std::uint64_t connection = form.Player().currentConnection();
        form.Reports().sender()->send(
            PlayerReport{connection, INFO_STATION_NAME, 0, QStringLiteral("Radio Zet")});
        // The reports are delivered asynchronously, so the check retries until the name has
        // arrived.
        QTRY_COMPARE(form.Core().playback().stationName(), QStringLiteral("Radio Zet"));
        form.Reports().sender()->send(PlayerReport{connection, INFO_SONG_TITLE, 0, title});
        QTRY_COMPARE(form.Core().playback().title(), title);
        // The strip shows the station name next to the title, but the search address checked below
        // must not contain it.
        QVERIFY(form.Band().Text().contains(QStringLiteral("Radio Zet"))); // the strip has both

        form.findChild<QAction*>(action)->trigger();
        // Exactly one address is opened per trigger.
        QCOMPARE(f_->opened.size(), 1);
        QVERIFY2(queryValues(f_->opened.first()).contains(searched),
                 qPrintable(f_->opened.first().toString()));
        // The station name appears nowhere in the decoded address, neither in a query value nor in
        // any other part.
        QVERIFY(!f_->opened.first().toString(QUrl::FullyDecoded).contains(u"Radio Zet"));
        // Both the clipboard and the status message use the tidied text, not the raw title.
        QCOMPARE(QGuiApplication::clipboard()->text(), searched);
        QCOMPARE(newsPanel(form), MainFormOnline::copiedToClipboard(searched));
    }

    void withNoSongNothingIsSearched_data() {
        QTest::addColumn<bool>("playing");
        QTest::newRow("stopped") << false;
        QTest::newRow("a station with no title yet") << true;
    }
    // Covers both cases with no song: playing has stopped, or a station is connecting but no title
    // has been reported yet.
    void withNoSongNothingIsSearched() {
        QFETCH(bool, playing);
        Tf_MainForm& form = *f_->form;
        if (playing)
            QVERIFY(playAndWaitForConnecting(form));
        // Text put on the clipboard beforehand, to prove that a search with no song leaves the
        // clipboard untouched.
        QGuiApplication::clipboard()->setText(QStringLiteral("coś użytkownika"));
        form.findChild<QAction*>(QStringLiteral("eledysknaYouTube1"))->trigger();
        QVERIFY(f_->opened.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("coś użytkownika"));
        QCOMPARE(newsPanel(form), MainFormOnline::kNoSongToSearch);
    }

private:
    // Declared before f_, so the server is destroyed after the window even without cleanup, since
    // members are destroyed in reverse order.
    std::unique_ptr<test::LocalHttpServer> server_;
    std::unique_ptr<test::MainWindowFixture> f_;
};

QTEST_MAIN(TestSongSearch)
#include "test_song_search.moc"
