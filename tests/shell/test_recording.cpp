#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "MainWindowFixture.h"
#include "PlayerReports.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReportChannel.h"
#include "playback/RecordingFile.h"
#include "playback/StreamPlayer.h"
#include "presentation/SpectrumView.h"
#include "presentation/TSpectrum.h"
#include "settings/TOpcje.h"
#include "stations/view/StationListWidget.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

using namespace kalvena;

namespace {

QString icecast(const char* key) {
    const test::FixtureInfo info(QStringLiteral("icecast"));
    return info.value(QStringLiteral("ICECAST_URL")) + info.value(QString::fromLatin1(key));
}

// What ffprobe reads as the MP3's length, or -1 when it is not an MP3. Started without
// QProcess, which ThreadSanitizer takes for a fork.
double mp3Seconds(const QString& path) {
    const test::Mp3Report r = test::inspectMp3(path);
    return r.error.isEmpty() && r.format == QStringLiteral("mp3") ? r.duration : -1;
}

// A tmpfs of a few kilobytes over a folder, for as long as it lives.
class SmallDisk {
public:
    SmallDisk(const QString& folder, int bytes) : folder_(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// Kills (SIGKILL) this process's child of that name; false when there is none.
bool killChildNamed(const QByteArray& name) {
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == name && rest.size() > 1 &&
            rest[1].toInt() == int(::getpid()))
            return ::kill(pid, SIGKILL) == 0;
    }
    return false;
}

QString faults(const QString& path) {
    return test::FixtureInfo(QStringLiteral("faults")).value(QStringLiteral("FAULT_URL")) + path;
}

struct Window {
    Window() {
        f.rememberList(QStringLiteral("lista.isr"),
                       QStringLiteral("<list><group description=\"Test\">"
                                      "<station def_url=\"%1\" name=\"Ton\" program=\"\"/>"
                                      "<station def_url=\"%2\" name=\"Drugi\" program=\"\"/>"
                                      "<station def_url=\"%3\" name=\"Radio\" program=\"\"/>"
                                      "</group></list>")
                           .arg(icecast("ICECAST_MP3"), icecast("ICECAST_AAC"),
                                faults(QStringLiteral("/radio.mp3")))
                           .toUtf8());
        test::MainWindowFixture::setInt(QStringLiteral("ShowLastSelected"), 0);
        test::MainWindowFixture::setInt(QStringLiteral("ExpandGroup"), 1);
        f.create();
        settled = f.showAndSettle();
        reports = std::make_unique<QSignalSpy>(&form().Reports(), &PlayerReportChannel::received);
    }
    Tf_MainForm& form() { return *f.form; }
    bool play(const QString& name) {
        reports->clear();
        auto* view = form().ui().lv_Stacje;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            if (view->topLevelItem(i)->text(0) == name)
                view->setCurrentItem(view->topLevelItem(i));
        }
        form().lv_StacjeDblClick();
        return QTest::qWaitFor([this] { return test::reported(*reports, INFO_PLAYING); }, 20000);
    }
    QStringList recordings() const {
        return QDir(f.env.documents()).entryList({QStringLiteral("*.mp3")}, QDir::Files);
    }

    test::MainWindowFixture f;
    bool settled = false;
    std::unique_ptr<QSignalSpy> reports;
};

} // namespace

class TestRecording : public QObject {
    Q_OBJECT
private slots:
    void aRecordingIsAValidMp3AnnouncedWithItsPath() {
        Window w;
        QVERIFY(w.play(QStringLiteral("Ton")));
        auto& ui = w.form().ui();
        QVERIFY(ui.tb_Rec->isEnabled()); // lame is on the PATH here
        // The first title comes once its song is heard.
        QTRY_VERIFY_WITH_TIMEOUT(!w.form().Core().playback().title().isEmpty(), 10000);
        ui.tb_Rec->trigger();
        const QString songAtStart = w.form().Core().playback().title();
        QVERIFY(w.form().Core().playback().recording());
        QVERIFY(w.f.boxes.boxes.isEmpty()); // nothing is announced before it is saved
        QTRY_VERIFY(ui.l_Recording->text().startsWith(QStringLiteral("Czas nagrania: 00:00:0")));
        QVERIFY(ui.l_Recording->isVisible());
        QTest::qWait(4000);
        ui.tb_Rec->trigger();
        QCOMPARE(w.recordings().size(), 1);
        const QString name = w.recordings().first();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^Nagranie z Kalvena \\(\\d\\d\\.\\d\\d\\.\\d{4} "
                                              "\\d\\d\\.\\d\\d\\.\\d\\d\\)\\.mp3$"))
                .match(name)
                .hasMatch(),
            qPrintable(name));
        const QString path = w.f.env.documents() + u'/' + name;
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("INFORMACJA"));
        QCOMPARE(w.f.boxes.boxes[0].text,
                 QStringLiteral("Nagranie zapisane zostało w następującej lokalizacji: ") + path);
        const double seconds = mp3Seconds(path);
        QVERIFY2(seconds > 3 && seconds < 6, qPrintable(QString::number(seconds)));
        // Its tag names the station as the list does, the song heard when it began (the
        // station's titles hold Polish letters and no " - ") and the day.
        const test::Mp3Report tagged = test::inspectMp3(path);
        QCOMPARE(tagged.tags.value(QStringLiteral("album")), QStringLiteral("Ton"));
        QCOMPARE(tagged.tags.value(QStringLiteral("date")),
                 QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(!songAtStart.isEmpty());
        QCOMPARE(tagged.tags.value(QStringLiteral("title")), songAtStart);
        QTRY_VERIFY(ui.l_Recording->text().isEmpty());
        QVERIFY(ui.l_Recording->isHidden());
    }

    // The record button has a menu on its side: "this song from its start" records the song
    // heard now whole (Ctrl+Shift+R), its clock and its name counting from when the song
    // began. A song whose start is no longer kept (a connection's first: it began before) is
    // recorded from the first sound kept (Shift with a click asks the same), and the listener
    // is told so.
    void theSongHeardNowIsRecordedFromItsStart() {
        Window w;
        auto& ui = w.form().ui();
        auto* button = qobject_cast<QToolButton*>(ui.ToolBar1->widgetForAction(ui.tb_Rec));
        QVERIFY(button);
        QCOMPARE(button->menu(), ui.RecordMenu);
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        QVERIFY(ui.RecordMenu->actions().contains(ui.NagrajOdPoczatku));
        QCOMPARE(ui.NagrajOdPoczatku->text(), QStringLiteral("Nagraj ten utwór od początku"));
        QCOMPARE(ui.NagrajOdPoczatku->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));

        // Its first song: Shift with the click.
        QVERIFY(w.play(QStringLiteral("Ton")));
        QTRY_VERIFY_WITH_TIMEOUT(!w.form().Core().playback().title().isEmpty(), 10000);
        QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(6, button->height() / 2));
        QVERIFY(w.form().Core().playback().recording());
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("INFORMACJA"));
        QVERIFY2(w.f.boxes.boxes[0].text.startsWith(
                     QStringLiteral("Początku tego utworu program już nie pamięta")),
                 qPrintable(w.f.boxes.boxes[0].text));
        QVERIFY(ui.tb_Rec->isChecked());
        QTest::qWait(1000);
        ui.tb_Rec->trigger();
        QCOMPARE(w.recordings().size(), 1);

        // A later song, 1.5 s into it: the shortcut.
        QVERIFY(w.play(QStringLiteral("Radio")));
        QTRY_VERIFY_WITH_TIMEOUT(!w.form().Core().playback().title().isEmpty(), 10000);
        const QString first = w.form().Core().playback().title();
        QTRY_VERIFY_WITH_TIMEOUT(w.form().Core().playback().title() != first, 10000);
        const QString song = w.form().Core().playback().title();
        QTest::qWait(1500);
        w.f.boxes.boxes.clear();
        QTest::keyClick(&w.form(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w.form().Core().playback().recording());
        QVERIFY(ui.tb_Rec->isChecked());
        QVERIFY2(w.f.boxes.boxes.isEmpty(), qPrintable(w.f.boxes.boxes.value(0).text));
        // The clock counts from the song's start.
        QTRY_VERIFY(ui.l_Recording->text().startsWith(QStringLiteral("Czas nagrania: 00:00:0")));
        QVERIFY2(ui.l_Recording->text() >= QStringLiteral("Czas nagrania: 00:00:01"),
                 qPrintable(ui.l_Recording->text()));
        QTest::qWait(1500);
        ui.tb_Rec->trigger();
        QCOMPARE(w.recordings().size(), 2);
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        const QString path = w.f.boxes.boxes[0].text.section(QStringLiteral(": "), 1);
        const test::Mp3Report mp3 = test::inspectMp3(path);
        QVERIFY2(mp3.duration > 2.8, qPrintable(QString::number(mp3.duration)));
        QCOMPARE(mp3.tags.value(QStringLiteral("title")), song.section(QStringLiteral(" - "), 1));
    }

    void stopWhileRecordingEndsAndAnnouncesIt() {
        Window w;
        QVERIFY(w.play(QStringLiteral("Ton")));
        w.form().ui().tb_Rec->trigger();
        QTest::qWait(2500);
        w.form().ui().tb_Stop->trigger();
        QVERIFY(!w.form().ui().tb_Rec->isChecked());
        QVERIFY(!w.form().ui().tb_Rec->isEnabled());
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QVERIFY(w.f.boxes.boxes[0].text.startsWith(QStringLiteral("Nagranie zapisane zostało")));
        QVERIFY(mp3Seconds(w.f.env.documents() + u'/' + w.recordings().first()) > 1);
    }

    void switchingStationsWhileRecordingKeepsTheFirstFileWhole() {
        Window w;
        QVERIFY(w.play(QStringLiteral("Ton")));
        w.form().ui().tb_Rec->trigger();
        QTest::qWait(3000);
        QVERIFY(w.play(QStringLiteral("Drugi"))); // its worker frees the recorded stream
        QVERIFY(w.form().ui().tb_Rec->isChecked());
        QCOMPARE(w.recordings().size(), 1);
        const QString first = w.f.env.documents() + u'/' + w.recordings().first();
        QTRY_VERIFY_WITH_TIMEOUT(mp3Seconds(first) > 2, 10000);
        QTest::qWait(1500);
        w.form().ui().tb_Rec->trigger(); // releasing only announces the first file
        QCOMPARE(w.recordings().size(), 1);
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QVERIFY(w.f.boxes.boxes[0].text.endsWith(first));
    }

    void twoRecordingsInOneSecondGetTwoNames() {
        test::TestEnvironment env;
        const QString folder = env.documents() + u'/';
        QDir().mkpath(folder);
        const QDateTime second(QDate(2026, 12, 13), QTime(4, 30, 0));
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            const auto file = RecordingFile::startingAt(folder, second);
            names << file.name();
            QFile made(file.path());
            QVERIFY(made.open(QIODevice::WriteOnly)); // the encoder made it
        }
        QCOMPARE(names, (QStringList{"Nagranie z Kalvena (13.12.2026 04.30.00).mp3",
                                     "Nagranie z Kalvena (13.12.2026 04.30.00) (2).mp3",
                                     "Nagranie z Kalvena (13.12.2026 04.30.00) (3).mp3"}));
    }

    void aMissingDocumentsFolderIsMade() {
        Window w;
        QVERIFY(w.play(QStringLiteral("Ton")));
        QVERIFY(QDir(w.f.env.documents()).removeRecursively()); // a fresh account
        w.form().ui().tb_Rec->trigger();
        QVERIFY(w.form().Core().playback().recording());
        QTest::qWait(1500);
        w.form().ui().tb_Rec->trigger();
        QCOMPARE(w.recordings().size(), 1);
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("INFORMACJA"));
    }

    void aRecordingThatCannotStartIsReported() {
        Window w;
        QVERIFY(w.play(QStringLiteral("Ton")));
        // No folder to write into: where the documents folder should be lies a file.
        QVERIFY(QDir(w.f.env.documents()).removeRecursively());
        QFile blocker(w.f.env.documents());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w.form().ui().tb_Rec->trigger();
        QVERIFY(!w.form().ui().tb_Rec->isChecked());
        QVERIFY(!w.form().Core().playback().recording());
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("BŁĄD !!!"));
        QVERIFY2(
            w.f.boxes.boxes[0].text.startsWith(QStringLiteral("Nie mogę rozpocząć nagrywania")),
            qPrintable(w.f.boxes.boxes[0].text));
        QTest::qWait(100);
        QVERIFY(w.form().ui().l_Recording->text().isEmpty());
    }

    // A recording whose file cannot go on is told at once, with the path and what was saved:
    // the clock stops, the button goes up, and what was written stays a playable file.
    void aRecordingThatBreaksOffIsReportedAtOnce_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("fileKept");
        QTest::newRow("disk full") << QStringLiteral("full") << true;
        QTest::newRow("encoder killed") << QStringLiteral("kill") << true;
        QTest::newRow("folder removed") << QStringLiteral("remove") << false;
    }
    void aRecordingThatBreaksOffIsReportedAtOnce() {
        QFETCH(QString, fault);
        QFETCH(bool, fileKept);
        Window w;
        std::unique_ptr<SmallDisk> disk;
        if (fault == QStringLiteral("full")) {
            // Fills in about four seconds of a 128 kb/s recording.
            disk = std::make_unique<SmallDisk>(w.f.env.documents(), 64 * 1024);
            if (!disk->mounted())
                QSKIP("mounting a tmpfs needs root");
        }
        QVERIFY(w.play(QStringLiteral("Ton")));
        auto& ui = w.form().ui();
        ui.tb_Rec->trigger();
        QVERIFY(w.form().Core().playback().recording());
        const QString path = w.form().Core().playback().recordingFile().path();
        QTest::qWait(2500);
        if (fault == QStringLiteral("kill"))
            QVERIFY(killChildNamed("lame"));
        else if (fault == QStringLiteral("remove"))
            QVERIFY(QDir(w.f.env.documents()).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(w.f.boxes.boxes.size(), 1, 20000);
        const auto& box = w.f.boxes.boxes[0];
        QCOMPARE(box.caption, QStringLiteral("BŁĄD !!!"));
        QVERIFY2(box.text.startsWith(QStringLiteral("Nagrywanie zostało przerwane")) &&
                     box.text.contains(path),
                 qPrintable(box.text));
        QVERIFY(!ui.tb_Rec->isChecked());
        QVERIFY(!w.form().Core().playback().recording());
        QVERIFY(ui.l_Recording->isHidden());
        QVERIFY(ui.tb_Play->isChecked()); // the station plays on
        if (fileKept) {
            QVERIFY2(box.text.contains(QStringLiteral("Zapisana część nagrania (około 0:0")),
                     qPrintable(box.text));
            const double seconds = mp3Seconds(path);
            QVERIFY2(seconds > 1, qPrintable(QString::number(seconds)));
        } else {
            QVERIFY2(box.text.contains(QStringLiteral("Pliku nagrania nie ma już")),
                     qPrintable(box.text));
        }
        // Releasing nothing more: a later Stop announces no file.
        ui.tb_Stop->trigger();
        QCOMPARE(w.f.boxes.boxes.size(), 1);
    }

    void theSpectrumShowsTheToneWhereItBelongs() {
        Window w;
        QVERIFY(w.play(QStringLiteral("Ton")));
        TSpectrum& spectrum = w.form().Spectrum();
        // 1 kHz is bin 23 of the 1024-sample FFT: band 9 of the bars (bins 5, 7, 9, ...).
        QTRY_VERIFY_WITH_TIMEOUT(spectrum.Levels[9] > 10, 10000);
        const int loud = spectrum.Levels[9];
        for (int band : {0, 3, 20, 60, 120})
            QVERIFY2(spectrum.Levels[band] < loud / 2, qPrintable(QString::number(band)));
        const int x = 1 + 9 * (spectrum.BarWidth + 1);
        const auto barShown = [&] {
            const QImage frame = w.form().ui().PaintFrame->frame();
            return frame.pixelColor(x, frame.height() - 2) == QColor(255, 0, 0);
        };
        QTRY_VERIFY(barShown());

        // Hidden, the strip is no longer drawn: its last frame stays as it was.
        w.form().ui().tb_Wizualizator->trigger();
        const QImage last = w.form().ui().PaintFrame->frame();
        QTest::qWait(300);
        QCOMPARE(w.form().ui().PaintFrame->frame(), last);

        // Shown again and stopped: bars and peaks fall all the way, and the strip ends black.
        w.form().ui().tb_Wizualizator->trigger();
        w.form().tb_StopClick();
        // The strip moves on, so its step alone draws the falling bars.
        QVERIFY(w.form().ui().tmr_RunScroll->isActive());
        QVERIFY(!w.form().ui().tmr_Render->isActive());
        const auto black = [&] {
            const QImage shown = w.form().ui().PaintFrame->frame();
            for (int row = 0; row < shown.height(); ++row)
                for (int column = 0; column < shown.width(); ++column)
                    if (shown.pixelColor(column, row) != QColor(Qt::black))
                        return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(black(), 8000);
        QVERIFY(spectrum.AtRest());
    }
};

QTEST_MAIN(TestRecording)
#include "test_recording.moc"
