// Text from outside shown as written in the real window: station and group names from a list
// and what a stream sends (its name, titles, bit rate). Read back from every label, tooltip
// and the tray's hint: nothing of it is read as markup, and the names show on one line and in
// their order, while the list file keeps them as they are.
#include "MainWindowFixture.h"
#include "MarkupAudit.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StreamPlayer.h"
#include "presentation/TitleBand.h"
#include "presentation/TrayIcon.h"
#include "shell/Tf_MainForm.h"
#include "stations/StationListController.h"
#include "stations/TStacje.h"
#include "stations/view/StationListWidget.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace kalvena;

namespace {

const QString kPicture = QStringLiteral("<img src='file:///dev/zero'>");

// A line feed, a carriage return or a right-to-left override: what a shown name must not hold.
bool oneLineInOrder(const QString& text) {
    return !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar(0x202E));
}

} // namespace

class TestOutsideTexts : public QObject {
    Q_OBJECT
private slots:
    void windowShowsListAndStreamTextsAsWritten() {
        QTcpServer silent; // takes the connection and never answers: only our reports arrive
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        test::MainWindowFixture f;
        // As a hostile list holds them: markup written as character references, a line feed,
        // a carriage return and a right-to-left override.
        f.rememberList(QStringLiteral("lista.isr"),
                       "<list><group description=\"Rock&#10;&lt;b&gt;Ciężki&lt;/b&gt;\">"
                       "<station def_url=\"http://127.0.0.1:" +
                           QByteArray::number(silent.serverPort()) +
                           "/\" name=\"&lt;img src='file:///dev/zero'&gt;Radio&#13;&#10;Nocne "
                           "&#x202E;gnp.exe\"/></group></list>");
        test::MainWindowFixture::Options options;
        options.tray = true;
        f.create(options);
        QVERIFY(f.showAndSettle());
        Tf_MainForm& form = *f.form;
        const StationPtr station = form.Core().stations().Stations().first();
        QVERIFY(station->Name().contains(QChar(0x202E))); // the list keeps it as it is
        form.Core().stationList().setStation(station);
        form.Wczradio1Click(); // as the tray plays it: it becomes a recently chosen station
        QVERIFY(form.Core().playback().active());
        report(form, INFO_STATION_NAME, kPicture + QStringLiteral("<b>ICY</b>"));
        report(form, INFO_BITRATE, kPicture);
        report(form, INFO_SONG_TITLE, QStringLiteral("<b>Artysta</b> - ") + kPicture);
        report(form, INFO_PLAYING);
        form.PopupTryMenuPopup();
        form.Rozwiwszystkiegrupy1Click(); // the station's row under its group's

        QVERIFY2(test::markupShown(form, QStringLiteral("<img")).isEmpty(),
                 qPrintable(test::markupShown(form, QStringLiteral("<img")).join(u'\n')));
        QVERIFY2(test::markupShown(form, QStringLiteral("<b>")).isEmpty(),
                 qPrintable(test::markupShown(form, QStringLiteral("<b>")).join(u'\n')));

        QTreeWidget& list = *form.ui().lv_Stacje;
        QVERIFY(list.topLevelItemCount() >= 2);
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            QVERIFY2(oneLineInOrder(list.topLevelItem(i)->text(0)),
                     qPrintable(list.topLevelItem(i)->text(0)));
        QVERIFY2(oneLineInOrder(form.Band().Text()), qPrintable(form.Band().Text()));
        QCOMPARE(form.Tray().Hint(), QStringLiteral("Odtwarzam: <img src='file:///dev/zero'>Radio "
                                                    "Nocne gnp.exe\n<b>Artysta</b> - ") +
                                         kPicture);
        const QList<QAction*> recent = form.ui().pm_Ostatnie->actions();
        QCOMPARE(recent.size(), 1);
        QVERIFY2(oneLineInOrder(recent.first()->text()), qPrintable(recent.first()->text()));
    }

private:
    static void report(Tf_MainForm& form, int code, const QString& text = {}) {
        QSignalSpy received(&form.Reports(), &PlayerReportChannel::received);
        form.Reports().sender()->send(
            PlayerReport{form.Player().currentConnection(), code, 0, text});
        QVERIFY(received.wait(5000));
    }
};

QTEST_MAIN(TestOutsideTexts)
#include "test_outside_texts.moc"
