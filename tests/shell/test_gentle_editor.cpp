// The station editor in the real window, with the test's icecast station playing: opening it
// leaves the visualizer its height, saving goes on with the sound and shows the saved
// station, an address the player cannot open is refused naming its field with nothing lost,
// and the editor's commands look like buttons.
#include "FixtureInfo.h"
#include "PlayerReports.h"
#include "StationListWindow.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StreamPlayer.h"
#include "presentation/SpectrumView.h"
#include "stations/view/TGroupItem.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kalvena;
using test::StationListWindow;

namespace {

// The icecast fixture's base address joined with the value of the given mount key.
QString icecast(const char* key) {
    const test::FixtureInfo info(QStringLiteral("icecast"));
    return info.value(QStringLiteral("ICECAST_URL")) + info.value(QString::fromLatin1(key));
}

// Test: Ton (the fixture's MP3 stream), Drugi (its AAC stream); Inna: Trzeci.
QByteArray fixtureList() {
    // Built with the test helpers' XML for groups and stations. Trzeci's address on port 9 is not
    // a stream that plays.
    return "<list>" +
           test::groupXml("Test", test::stationXml("Ton", icecast("ICECAST_MP3")) +
                                      test::stationXml("Drugi", icecast("ICECAST_AAC"))) +
           test::groupXml("Inna", test::stationXml("Trzeci", "http://127.0.0.1:9/t")) + "</list>";
}

// Groups start closed and the recent stations group is hidden, so each test opens or selects what
// it needs.
const QList<QPair<QString, int>> kClosedGroups{{QStringLiteral("ExpandGroup"), 0},
                                               {QStringLiteral("ShowLastSelected"), 0}};

// Waits up to 20 s for both an INFO_PLAYING report and the controller's Playing state. A report
// alone would not prove that the controller agrees.
bool waitForSound(Tf_MainForm& form, QSignalSpy& reports) {
    return QTest::qWaitFor(
        [&] {
            return test::reported(reports, INFO_PLAYING) &&
                   form.Core().playback().state() == PlaybackController::State::Playing;
        },
        20000);
}

// How much of a widget is on show: what its parents leave of it, not its own height.
int seen(QWidget* widget) {
    // The bounding height of the visible region. A widget pushed partly out of its parent gives
    // less than height().
    return widget->visibleRegion().boundingRect().height();
}

// Layout first, then pending events, so the geometry read next reflects the last change.
void settle(QWidget& form) {
    form.layout()->activate();
    QCoreApplication::processEvents();
}

// How much of a button's edge is drawn in something else than what is behind it.
double edgeDrawn(QWidget* button) {
    // Pixels equal to the parent's window colour count as not drawn.
    const QImage image = button->grab().toImage();
    const QRgb behind = button->parentWidget()->palette().color(QPalette::Window).rgb();
    int drawn = 0, all = 0;
    // The top and bottom rows take in the corners; the side loop starts at y = 1 and stops before
    // the last row, so no corner is counted twice. A 10×4 button gives 20 + 4 = 24 edge pixels.
    const auto look = [&](int x, int y) {
        ++all;
        drawn += image.pixel(x, y) != behind;
    };
    for (int x = 0; x < image.width(); ++x) {
        look(x, 0);
        look(x, image.height() - 1);
    }
    for (int y = 1; y + 1 < image.height(); ++y) {
        look(0, y);
        look(image.width() - 1, y);
    }
    // An image with no edge pixels gives 0 instead of dividing by zero.
    return all ? double(drawn) / all : 0;
}

} // namespace

class TestGentleEditor : public QObject {
    Q_OBJECT
private slots:
    void theVisualizerKeepsItsHeight_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("smallest");
        QTest::newRow("adding") << false << false;
        QTest::newRow("editing") << true << false;
        QTest::newRow("adding, the window at its smallest") << false << true;
        QTest::newRow("editing, the window at its smallest") << true << true;
    }
    // The four rows cross adding with editing and the normal size with the smallest one, where the
    // editor has the least room.
    void theVisualizerKeepsItsHeight() {
        QFETCH(bool, editing);
        QFETCH(bool, smallest);
        StationListWindow w(fixtureList(), kClosedGroups);
        QVERIFY(w.settled);
        if (smallest)
            w.form().resize(w.form().minimumSize());
        // Opens group "Test" so that "Drugi" has a row to select.
        w.open(QStringLiteral("Test"));
        QVERIFY(w.select(QStringLiteral("Drugi")));
        settle(w.form());
        // The top box's height and the visible height of the painting frame, measured before the
        // editor opens.
        const int top = w.ui().gb_Gora->height();
        const int spectrum = seen(w.ui().PaintFrame);
        // At least 20 pixels must show, so that an equal height afterwards is a real check.
        QVERIFY2(spectrum >= 20, qPrintable(QString::number(spectrum)));
        if (editing)
            w.form().sb_EdytujClick();
        else
            w.form().sb_DodajClick();
        settle(w.form());
        QVERIFY(w.ui().panel_DodajEdytuj->isVisible());
        QCOMPARE(seen(w.ui().PaintFrame), spectrum);
        QCOMPARE(w.ui().gb_Gora->height(), top);
        // The editor is whole too: its fields are not squeezed to nothing either.
        QVERIFY(w.ui().lb_Add_Linki->height() >= 30);
        QVERIFY(w.ui().lv_Stacje->height() >= 30);
    }

    void savingWhilePlayingKeepsTheSound_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::newRow("a new station in a closed group") << true << "Inna"
                                                         << "Nowa";
        QTest::newRow("another station edited") << false << "Test"
                                                << "Drugi zmieniony";
    }
    // Ton plays from a double click. A new station is then added, or Drugi is edited, and saved
    // while Ton goes on playing.
    void savingWhilePlayingKeepsTheSound() {
        QFETCH(bool, adding);
        QFETCH(QString, group);
        QFETCH(QString, name);
        StationListWindow w(fixtureList(), kClosedGroups);
        QVERIFY(w.settled);
        QSignalSpy reports(&w.form().Reports(), &PlayerReportChannel::received);
        w.open(QStringLiteral("Test"));
        QVERIFY(w.select(QStringLiteral("Ton")));
        w.form().lv_StacjeDblClick();
        QVERIFY(waitForSound(w.form(), reports));
        // The connection id at the start of playback; an unchanged id shows that no reconnect
        // happened.
        const std::uint64_t connection = w.form().Player().currentConnection();
        // Made once playback is running, so only state changes from here on are seen.
        QSignalSpy states(&w.form().Core().playback(), &PlaybackController::stateChanged);

        if (adding) {
            // The group to add to is selected after this call.
            w.form().Zwiwszystkiegrupy1Click();
            QVERIFY(w.select(group));
            w.form().sb_DodajClick();
            // A new station needs an address; an edited one keeps Drugi's own.
            w.ui().e_Add_URL->setText(QStringLiteral("http://127.0.0.1:9/nowa"));
        } else {
            QVERIFY(w.select(QStringLiteral("Drugi")));
            w.form().sb_EdytujClick();
        }
        w.ui().e_Add_Name->setText(name);
        // Either save button will do; the test calls the handler directly.
        QVERIFY(w.ui().sb_OK->isEnabled() || w.ui().sb_OK2->isEnabled());
        w.form().sb_OKClick();

        // No box of any kind, not even a warning.
        QVERIFY2(w.f.boxes.boxes.isEmpty(), qPrintable(w.f.boxes.boxes.value(0).text));
        QVERIFY(w.ui().panel_DodajEdytuj->isHidden());
        // Saved: in the file, current in the view, its group open.
        QVERIFY(test::readBack(w.path)->ExistsInGroup(name, group));
        QVERIFY(w.view()->currentItem());
        QCOMPARE(w.view()->currentItem()->text(0), name);
        QVERIFY(test::rowsOfGroup(w.view(), group).contains(name));
        QVERIFY(StationListRows::groupOf(test::findRow(w.view(), group))->Expanded());
        QCOMPARE(w.form().CurrentStation()->Name(), name);
        // The sound went on: the same connection, never stopped.
        QCOMPARE(w.form().Player().currentConnection(), connection);
        QCOMPARE(w.form().Core().playback().state(), PlaybackController::State::Playing);
        // No state change during the save was Stopped, even for a moment.
        for (const QList<QVariant>& s : states)
            QVERIFY(s[0].value<PlaybackController::State>() != PlaybackController::State::Stopped);
        QVERIFY(w.ui().tb_Play->isChecked());
    }

    void theAddressIsCheckedWhenSaving_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("alternate");
        // An empty value means the station must be saved.
        QTest::addColumn<QString>("refusedField"); // empty: saved
        const QString main = QStringLiteral("Domyślny link");
        QTest::newRow("not a url") << "not a url"
                                   << "" << main;
        QTest::newRow("ftp") << "ftp://x"
                             << "" << main;
        QTest::newRow("a scheme without a host") << "http://"
                                                 << "" << main;
        QTest::newRow("a local file") << "file:///etc/passwd"
                                      << "" << main;
        QTest::newRow("a host without a scheme") << "radio.example.pl/stream"
                                                 << "" << main;
        QTest::newRow("a bad alternate address")
            << "http://radio.example.pl/a"
            << "ftp://alt" << QStringLiteral("Linki alternatywne");
        QTest::newRow("http") << "http://radio.example.pl/stream"
                              << ""
                              << "";
        QTest::newRow("https in capitals, an alternate") << "HTTPS://radio.example.pl/a"
                                                         << "http://zapas.example.pl/b"
                                                         << "";
        QTest::newRow("spaces around it") << "  http://radio.example.pl:8000/  "
                                          << ""
                                          << "";
    }
    void theAddressIsCheckedWhenSaving() {
        QFETCH(QString, address);
        QFETCH(QString, alternate);
        QFETCH(QString, refusedField);
        StationListWindow w(fixtureList(), kClosedGroups);
        QVERIFY(w.settled);
        // With "Inna" selected, the new station goes into that group.
        QVERIFY(w.select(QStringLiteral("Inna")));
        w.form().sb_DodajClick();
        w.ui().e_Add_Name->setText(QStringLiteral("Sprawdzana"));
        w.ui().e_Add_URL->setText(address);
        // An alternate address goes into the link list directly, without the editor's add command.
        if (!alternate.isEmpty())
            w.ui().lb_Add_Linki->addItem(alternate);
        QVERIFY(w.ui().sb_OK->isEnabled());
        w.form().sb_OKClick();
        // Checked in the file, so a refusal leaves no trace there.
        const bool inFile = test::readBack(w.path)->ExistsInGroup(QStringLiteral("Sprawdzana"),
                                                                  QStringLiteral("Inna"));
        if (refusedField.isEmpty()) {
            QVERIFY2(w.f.boxes.boxes.isEmpty(), qPrintable(w.f.boxes.boxes.value(0).text));
            QVERIFY(inFile);
            const StationPtr saved = test::readBack(w.path)->StationsOfGroup("Inna").last();
            QCOMPARE(saved->DefUrl(), address.trimmed());
            return;
        }
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        const QString text = w.f.boxes.boxes[0].text;
        QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("BŁĄD !!!"));
        // The message names the refused field in „…” and quotes the address at fault: the
        // alternate one if given, else the main one.
        QVERIFY2(text.contains(QStringLiteral("„") + refusedField + QStringLiteral("”")),
                 qPrintable(text));
        QVERIFY2(text.contains(alternate.isEmpty() ? address : alternate), qPrintable(text));
        // Refused: nothing written, and what was typed is still there to be mended.
        QVERIFY(!inFile);
        QVERIFY(w.ui().panel_DodajEdytuj->isVisible());
        // The address is kept exactly as typed, spaces included, and so are the name and the link
        // list.
        QCOMPARE(w.ui().e_Add_URL->text(), address);
        QCOMPARE(w.ui().e_Add_Name->text(), QStringLiteral("Sprawdzana"));
        QCOMPARE(w.ui().lb_Add_Linki->count(), alternate.isEmpty() ? 0 : 1);
    }

    // Measured against the list strip's buttons, which stay flat on purpose.
    void theEditorsCommandsLookLikeButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("raised");
        QTest::newRow("save") << "sb_OK" << true;
        QTest::newRow("leave the editor") << "sb_Cancel" << true;
        QTest::newRow("the strip's add, flat") << "sb_Dodaj" << false;
    }
    // Each command's border is measured with a valid name and address filled in, so both editor
    // buttons are visible and enabled.
    void theEditorsCommandsLookLikeButtons() {
        QFETCH(QString, button);
        QFETCH(bool, raised);
        StationListWindow w(fixtureList(), kClosedGroups);
        QVERIFY(w.settled);
        QVERIFY(w.select(QStringLiteral("Inna")));
        w.form().sb_DodajClick();
        w.ui().e_Add_Name->setText(QStringLiteral("N"));
        w.ui().e_Add_URL->setText(QStringLiteral("http://n/"));
        auto* b = w.form().findChild<QToolButton*>(button);
        QVERIFY(b && b->isVisible() && b->isEnabled());
        // Above 0.5 counts as a drawn, raised border; below 0.1 counts as flat.
        const double edge = edgeDrawn(b);
        if (raised)
            QVERIFY2(edge > 0.5, qPrintable(QString::number(edge)));
        else
            QVERIFY2(edge < 0.1, qPrintable(QString::number(edge)));
    }
};

QTEST_MAIN(TestGentleEditor)
#include "test_gentle_editor.moc"
