// The radio directory and playlists in the real main window, offscreen, against the
// directory's stand-in and icecast: the entry points, a search whose station plays through
// the window's playback and is counted once, adding to a group (never the same address
// twice), broken answers that change nothing, the first start's offer of the popular
// stations, and playlists imported and exported again.
#include "DirectoryFixture.h"
#include "MainWindowFixture.h"
#include "online/StationDirectory.h"
#include "online/WebAddresses.h"
#include "online/view/Tf_WyszukajStacje.h"
#include "platform/AppPaths.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StatusTexts.h"
#include "playback/StreamPlayer.h"
#include "presentation/ClickableLabel.h"
#include "presentation/TitleBand.h"
#include "settings/U_WspolneFunkcje.h"
#include "shell/KalvenaApplication.h"
#include "shell/MainFormDirectory.h"
#include "stations/PlaylistImport.h"
#include "stations/TStacje.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"
#include "stations/view/TGroupItem.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kalvena;
using Options = test::MainWindowFixture::Options;
using test::DirectoryFixture;

namespace {

const QString kMyList = QStringLiteral(
    "<list><group description=\"Rock\"><station def_url=\"http://a.example/1\" name=\"Alfa\" "
    "program=\"\"><url>http://a.example/1</url></station></group></list>");

// The station list kept in the program folder. The first-start tests expect the window to settle
// on it, and init and cleanup delete it so that no test starts with one left behind.
QString programList() {
    return AppPaths::programFolder() + QStringLiteral("/stacje.isr");
}

// Reads a whole file. A file that cannot be opened gives an empty array, so a missing list
// compares equal to an empty one.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The address the stand-in gives its station number `index` on icecast's MP3 mount.
QString icecastMp3(int index) {
    const test::FixtureInfo info(QStringLiteral("icecast"));
    return info.value(QStringLiteral("ICECAST_URL")) + info.value(QStringLiteral("ICECAST_MP3")) +
           QStringLiteral("?station=%1").arg(index);
}

// Stores the directory's base address under the addresses key, where the window looks for it.
// Tests call this before the window is created.
void useDirectory(const QUrl& base) {
    RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QStringLiteral("StationDirectory"),
                   base.toString());
}

struct Window {
    // A window on `list` (empty: none at all) whose directory is the stand-in's `scenario`.
    explicit Window(const QString& list = kMyList, const QString& scenario = {})
        : directory(scenario) {
        // The directory address and both settings are written before f.create(), so the window
        // starts with them: recent stations hidden and groups expanded.
        useDirectory(directory.base());
        test::MainWindowFixture::setInt(QStringLiteral("ShowLastSelected"), 0);
        test::MainWindowFixture::setInt(QStringLiteral("ExpandGroup"), 1);
        // An empty `list` leaves no list file at all, and `path` stays empty.
        if (!list.isEmpty())
            path = f.rememberList(QStringLiteral("lista.isr"), list.toUtf8());
        // The spy is made only after the window exists, so reports from its creation are not in
        // `reports`.
        f.create();
        // Every test's playingReports() count starts here.
        reports = std::make_unique<QSignalSpy>(&form().Reports(), &PlayerReportChannel::received);
    }
    Tf_MainForm& form() { return *f.form; }
    // The directory's glue object, found by its object name. It is dereferenced at once, so the
    // window must have one.
    MainFormDirectory& glue() {
        return *form().findChild<MainFormDirectory*>(QStringLiteral("MainFormDirectory"));
    }
    // Null until a search has been opened; tests use that to check that no dialog is shown yet.
    Tf_WyszukajStacje* dialog() { return form().findChild<Tf_WyszukajStacje*>(); }
    QAction* action(const char* name) {
        return form().findChild<QAction*>(QString::fromLatin1(name));
    }
    // Searches in the open dialog; false when no answer came.
    bool search(const QString& country) {
        // Both spies are made before the click, so an answer that comes at once is not missed. A
        // failed search also returns true; the caller reads l_Status to tell the two apart.
        dialog()->e_Kraj->setText(country);
        QSignalSpy found(&glue().Directory(), &StationDirectory::stationsFound);
        QSignalSpy failed(&glue().Directory(), &StationDirectory::searchFailed);
        dialog()->sb_Szukaj->click();
        return QTest::qWaitFor([&] { return found.size() + failed.size() > 0; }, 30000);
    }
    // Picks the result row by its first column. The loop does not stop, so with two equal names
    // the last one is current; with none, the selection stays as it was.
    void select(const QString& name) {
        QTreeWidget* rows = dialog()->lv_Wyniki;
        for (int i = 0; i < rows->topLevelItemCount(); ++i) {
            if (rows->topLevelItem(i)->text(0) == name)
                rows->setCurrentItem(rows->topLevelItem(i));
        }
    }
    // The first column of every result row, in the order shown.
    QStringList resultNames() {
        QStringList out;
        for (int i = 0; i < dialog()->lv_Wyniki->topLevelItemCount(); ++i)
            out << dialog()->lv_Wyniki->topLevelItem(i)->text(0);
        return out;
    }
    // Counts only the reports whose code is INFO_PLAYING, so a second listen raises the count from
    // 1 to 2.
    int playingReports() const {
        int n = 0;
        for (const QList<QVariant>& r : *reports)
            n += r[0].value<PlayerReport>().code == INFO_PLAYING;
        return n;
    }
    // Top-level rows of the station list, group headers and stations alike, as in {"Rock",
    // "Alfa"}.
    QStringList rowTexts() {
        QStringList out;
        StationListWidget* view = form().ui().lv_Stacje;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            out << view->topLevelItem(i)->text(0);
        return out;
    }
    // Like select(), the last row with this text becomes current.
    void selectRow(const QString& text) {
        StationListWidget* view = form().ui().lv_Stacje;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            if (view->topLevelItem(i)->text(0) == text)
                view->setCurrentItem(view->topLevelItem(i));
        }
    }

    DirectoryFixture directory;
    test::MainWindowFixture f;
    QString path;
    std::unique_ptr<QSignalSpy> reports;
};

} // namespace

class TestDirectoryWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(DirectoryFixture().isValid(), qPrintable(DirectoryFixture().error()));
    }
    void init() { QFile::remove(programList()); }
    void cleanup() { QFile::remove(programList()); }

    // Each row names an action (triggered) or a clickable label (clicked), found by object name.
    void everyEntryPointOpensTheSearch_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("the list's menu") << "Wyszukajstacje1";
        QTest::newRow("the list's context menu") << "Wyszukajstacje2";
        QTest::newRow("the editor") << "WyszukajStacjeLabel";
        QTest::newRow("the empty list's hint") << "EmptyListHintLink";
    }
    void everyEntryPointOpensTheSearch() {
        QFETCH(QString, entry);
        // The empty list's hint shows only on a list with no stations, so that row starts from
        // "<list/>".
        const bool empty = entry == u"EmptyListHintLink";
        Window w(empty ? QStringLiteral("<list/>") : kMyList);
        QVERIFY(w.f.showAndSettle());
        QVERIFY(!w.dialog());
        // Both action names begin with "Wyszukajstacje". The remaining rows are labels, which must
        // be visible to be clicked.
        if (entry.startsWith(u"Wyszukajstacje")) {
            w.action(entry.toLatin1().constData())->trigger();
        } else {
            // The editor's link is on show only while the editor is open.
            if (entry == u"WyszukajStacjeLabel")
                w.form().sb_DodajClick(); // the editor open
            auto* link = w.form().findChild<ClickableLabel*>(entry);
            QVERIFY(link);
            QVERIFY(link->isVisible());
            QTest::mouseClick(link, Qt::LeftButton);
        }
        QVERIFY(w.dialog());
        QVERIFY(w.dialog()->isVisible());
        QCOMPARE(w.dialog()->windowTitle(),
                 QStringLiteral("Wyszukaj stacje w katalogu radio-browser.info"));
    }

    void entryPointsSitWhereTheyBelong() {
        Window w;
        QVERIFY(w.f.showAndSettle());
        const Tf_MainFormUi& ui = w.form().ui();
        const QList<QAction*> list = ui.pm_Lista->actions();
        // The search must be the first command of the list menu.
        QCOMPARE(list.first(), w.action("Wyszukajstacje1"));
        QCOMPARE(list.first()->text(), QStringLiteral("Wyszukaj stacje…"));
        QVERIFY(list.contains(w.action("Importuj1")));
        QCOMPARE(w.action("Importuj1")->text(), QStringLiteral("Importuj…"));
        QCOMPARE(w.action("Eksportujgrupe1")->text(), QStringLiteral("Eksportuj grupę…"));
        const QList<QAction*> rows = ui.pm_Pozycje->actions();
        // The context menu's search sits right after the add command.
        QCOMPARE(rows.indexOf(w.action("Wyszukajstacje2")), rows.indexOf(ui.Dodaj1) + 1);
        // Beside "Znajdź stacje w Internecie", on its line.
        w.form().sb_DodajClick();
        auto* link = w.form().findChild<ClickableLabel*>(QStringLiteral("WyszukajStacjeLabel"));
        QVERIFY(link->isVisible());
        // Same parent and same y put it on the label's line. A right edge left of the label's x
        // puts it before the label.
        QCOMPARE(link->parentWidget(), ui.AMHSensitiveLabel1->parentWidget());
        QCOMPARE(link->y(), ui.AMHSensitiveLabel1->y());
        QVERIFY(link->geometry().right() < ui.AMHSensitiveLabel1->x());
        // A list with stations has no hint; one emptied by "Nowa lista" shows it.
        auto* hint = w.form().findChild<QWidget*>(QStringLiteral("EmptyListHint"));
        // With "Alfa" in the list the hint is hidden. Nowalista1Click() empties the list, checked
        // by Count() being 0, and then the hint shows.
        QVERIFY(!hint->isVisible());
        w.form().Nowalista1Click();
        QCOMPARE(w.form().Core().stations().Count(), 0);
        QVERIFY(hint->isVisible());
    }

    void aStationFoundPlaysAndIsCountedOnce() {
        Window w;
        QVERIFY(w.f.showAndSettle());
        w.action("Wyszukajstacje1")->trigger();
        QVERIFY(w.search(QStringLiteral("PL")));
        w.select(QStringLiteral("Radio Testowe Jedynka"));
        w.dialog()->sb_Sluchaj->click();
        // The first INFO_PLAYING report can take a while for the stream to open, hence the 20 s
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(w.playingReports(), 1, 20000);
        QVERIFY(w.form().ui().tb_Play->isChecked());
        // The bitrate and the name come from the icecast stream itself, not from the directory's
        // entry.
        QCOMPARE(w.form().ui().labBitrate->text(), QStringLiteral("128 kb/s"));
        QCOMPARE(w.form().ui().l_NazwaStacji->text(), QStringLiteral("Kalvena MP3"));
        // A second listen plays again but is not counted again.
        w.dialog()->sb_Sluchaj->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.playingReports(), 2, 20000);
        // The directory is told of one listen per station, by its uuid, however many times it is
        // played.
        const QList<QJsonObject> clicks = w.directory.requestsTo(
            QStringLiteral("json/url/") + w.dialog()->selectedStation()->uuid);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(w.directory.requestsTo(QStringLiteral("json/url/")).size(), 0); // only that one
        // The station went to the recently selected ones, as every station started does, and
        // the dialog says that it plays; the list's own groups did not change.
        QCOMPARE(w.dialog()->l_Status->text(),
                 QStringLiteral("Odtwarzam stację „Radio Testowe Jedynka”."));
        // Playing it puts it first among recent stations, but the list keeps one station in
        // "Rock".
        QCOMPARE(w.form().Core().stations().RecentStations().first()->Name(),
                 QStringLiteral("Radio Testowe Jedynka"));
        QCOMPARE(w.form().Core().stations().StationsOfGroup(QStringLiteral("Rock")).size(), 1);
        QCOMPARE(w.form().Core().stations().Count(), 1);
    }

    void aStationIsAddedOnceToAGroupWhilePlaybackGoesOn() {
        // Playback is started before adding, so the test can check that adding leaves the same
        // stream playing.
        Window w;
        QVERIFY(w.f.showAndSettle());
        w.action("Wyszukajstacje1")->trigger();
        QVERIFY(w.search(QStringLiteral("PL")));
        w.select(QStringLiteral("Radio Testowe Dwójka"));
        w.dialog()->sb_Sluchaj->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.playingReports(), 1, 20000);
        const audio::StreamHandle playing = w.form().Player().currentStream();

        // A group name that does not exist yet; adding to it creates it at the end of the list.
        w.dialog()->e_Grupa->setEditText(QStringLiteral("Polskie"));
        w.dialog()->sb_DodajDoListy->click();
        QCOMPARE(w.dialog()->l_Status->text(),
                 QStringLiteral("Dodano stację „Radio Testowe Dwójka” do grupy „Polskie”."));
        // Only the new group's header appears as a top-level row, after Rock and its station Alfa.
        QCOMPARE(w.rowTexts(), (QStringList{"Rock", "Alfa", "Polskie"}));
        QCOMPARE(w.form().Core().stations().Count(), 2);
        // A fresh TStacje loaded from the file, so what is checked was really saved, not only held
        // in memory.
        TStacje reread(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
        reread.Load(w.path);
        const QList<StationPtr> added = reread.StationsOfGroup(QStringLiteral("Polskie"));
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0]->Name(), QStringLiteral("Radio Testowe Dwójka"));
        QCOMPARE(added[0]->DefUrl(), icecastMp3(1));
        QCOMPARE(added[0]->Program(), QStringLiteral("https://radio1.example/"));
        // What played plays on.
        QVERIFY(w.form().ui().tb_Play->isChecked());
        QCOMPARE(w.form().Player().currentStream(), playing);
        // The title counts the list's stations, now 2.
        QCOMPARE(w.form().windowTitle(), QStringLiteral("Velmoor Kalvena [lista - 2 stacje]"));

        // The same address again, in the group's own letters or others: refused politely.
        const QByteArray before = bytesOf(w.path);
        // "POLSKIE" differs from "Polskie" only in letter case and still counts as the same group.
        w.dialog()->e_Grupa->setEditText(QStringLiteral("POLSKIE"));
        w.dialog()->sb_DodajDoListy->click();
        const QString refusal = QStringLiteral("Stacja „Radio Testowe Dwójka” jest już w grupie "
                                               "„Polskie” (pod tym samym adresem) - nie dodano jej "
                                               "drugi raz.");
        // Exactly one box, an information box rather than an error. Its text is also shown in the
        // dialog's status line.
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("INFORMACJA"));
        QCOMPARE(w.f.boxes.boxes[0].text, refusal);
        QCOMPARE(w.f.boxes.boxes[0].icon, MessageBoxes::Icon::Information);
        QCOMPARE(w.dialog()->l_Status->text(), refusal);
        QCOMPARE(bytesOf(w.path), before);
        QCOMPARE(w.form().Core().stations().Count(), 2);

        // The recently selected group fills itself.
        w.dialog()->e_Grupa->setEditText(QStringLiteral("Ostatnio wybierane"));
        w.dialog()->sb_DodajDoListy->click();
        QCOMPARE(w.dialog()->l_Status->text(),
                 QStringLiteral("Do grupy „Ostatnio wybierane” stacje trafiają same - wybierz lub "
                                "wpisz inną grupę."));
        QCOMPARE(bytesOf(w.path), before);
    }

    void brokenAnswersChangeNothing_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << "hostile-invalid"
                                  << "Odpowiedź katalogu stacji radiowych jest uszkodzona (to nie "
                                     "jest poprawny JSON) i została odrzucona.";
        QTest::newRow("50 MB") << "hostile-huge"
                               << "Odpowiedź katalogu stacji radiowych jest zbyt duża (ponad 4 MB) "
                                  "i została odrzucona.";
        QTest::newRow("wrong types") << "hostile-types"
                                     << "Odpowiedź katalogu stacji radiowych ma nieoczekiwaną "
                                        "postać i została odrzucona.";
        QTest::newRow("never ending") << "hostile-endless"
                                      << "Katalog stacji radiowych nie odpowiedział w ciągu 3 s. "
                                         "Spróbuj ponownie później.";
    }
    void brokenAnswersChangeNothing() {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        Window w;
        QVERIFY(w.f.showAndSettle());
        w.action("Wyszukajstacje1")->trigger();
        // A good search first, so there are results (two for CZ) that a broken answer must not
        // replace.
        QVERIFY(w.search(QStringLiteral("CZ")));
        const QStringList shown = w.resultNames();
        QCOMPARE(shown.size(), 2);
        w.glue().Directory().setBaseAddress(DirectoryFixture(scenario).base());
        // Shortens the wait so the endless answer ends within the test.
        w.glue().Directory().setTimeoutMs(3000);
        // true here means only that searchFailed came; the status text tells which failure it was.
        QVERIFY(w.search(QStringLiteral("PL")));
        QCOMPARE(w.dialog()->l_Status->text(), message);
        // The earlier results stay, and neither the list, the view, the boxes nor the playback
        // changed.
        QCOMPARE(w.resultNames(), shown);
        QCOMPARE(bytesOf(w.path), kMyList.toUtf8());
        QCOMPARE(w.rowTexts(), (QStringList{"Rock", "Alfa"}));
        QVERIFY(w.f.boxes.boxes.isEmpty());
        QCOMPARE(w.playingReports(), 0);
    }

    // `answer` is how the question box is answered; `asked` is whether it must appear; `stations`
    // is how many end up in the list.
    void theFirstStartOffersThePopularStations_data() {
        QTest::addColumn<QString>("scenario"); // "unreachable": an address off this machine
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("stations");
        QTest::newRow("taken") << "" << true << true << 13;
        QTest::newRow("declined") << "" << false << true << 0;
        // On a broken answer or no network there is no question, and the list stays empty.
        QTest::newRow("a broken answer: empty, as before")
            << "hostile-invalid" << true << false << 0;
        QTest::newRow("no network: empty, as before") << "unreachable" << true << false << 0;
    }
    void theFirstStartOffersThePopularStations() {
        QFETCH(QString, scenario);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(int, stations);
        DirectoryFixture directory(scenario == u"unreachable" ? QString() : scenario);
        test::MainWindowFixture f;
        useDirectory(scenario == u"unreachable" ? QUrl(QStringLiteral("https://katalog.example/"))
                                                : directory.base());
        // The answer given to the first question box shown.
        f.boxes.answers = {answer};
        // No list anywhere, the maker's list out of reach, the loopback directory in reach.
        Tf_MainForm& form = f.create(Options{{}, false, false, true, false});
        // A Polish locale makes the offer ask for country PL, named "Polska" in the question.
        form.findChild<MainFormDirectory*>(QStringLiteral("MainFormDirectory"))
            ->setLocale(QLocale(QStringLiteral("pl_PL")));
        // The first start waits for the maker's list and the directory, hence the longer settle.
        QVERIFY(f.showAndSettle(60000));
        QCOMPARE(f.boxes.boxes.size(), asked ? 1 : 0);
        if (asked) {
            // The offer's box carries the application's title and is a question, not a message.
            QCOMPARE(f.boxes.boxes[0].caption, kApplicationTitle);
            QVERIFY(f.boxes.boxes[0].question);
            QCOMPARE(f.boxes.boxes[0].text,
                     QStringLiteral("Nie udało się pobrać listy stacji przygotowanej przez autora "
                                    "programu.\n\nCzy wypełnić nową listę najpopularniejszymi "
                                    "stacjami z kraju: Polska (z katalogu radio-browser.info, "
                                    "liczba stacji: 13)?"));
            // Exactly one search was sent. Its query asks for PL, sorted by click count, most
            // first, with broken stations hidden.
            const QList<QJsonObject> searches =
                directory.requestsTo(QStringLiteral("json/stations/search"));
            QCOMPARE(searches.size(), 1);
            const QJsonObject query = searches[0].value(QStringLiteral("query")).toObject();
            QCOMPARE(query.value(QStringLiteral("countrycode")).toString(), QStringLiteral("PL"));
            QCOMPARE(query.value(QStringLiteral("order")).toString(), QStringLiteral("clickcount"));
            QCOMPARE(query.value(QStringLiteral("reverse")).toString(), QStringLiteral("true"));
            QCOMPARE(query.value(QStringLiteral("hidebroken")).toString(), QStringLiteral("true"));
        }
        // Whatever happened, the window uses the program folder's list. The count is checked both
        // in memory and in the file read back.
        QCOMPARE(form.Core().stations().FileName(), programList());
        QCOMPARE(form.Core().stations().Count(), stations);
        TStacje reread(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
        reread.Load(programList());
        QCOMPARE(reread.Count(), stations);
        if (stations > 0) {
            // By a first tag two or more share, else in the country's group; most popular
            // first.
            QCOMPARE(reread.GroupNames(), (QStringList{"Polska", "Rock", "Classical", "Pop"}));
            QCOMPARE(reread.StationsOfGroup(QStringLiteral("Rock")).first()->Name(),
                     QStringLiteral("Radio Testowe Trójka"));
            QCOMPARE(form.windowTitle(), QStringLiteral("Velmoor Kalvena [stacje - 13 stacji]"));
        }
        QVERIFY(form.ui().tmr_Reklama->isActive()); // the first showing ended
    }

    void aSearchDuringTheFirstStartLeavesItsOfferAlone() {
        DirectoryFixture directory(QStringLiteral("slow-1"));
        test::MainWindowFixture f;
        useDirectory(directory.base());
        // The same first start as above: no list, the maker's list out of reach.
        Tf_MainForm& form = f.create(Options{{}, false, false, true, false});
        form.findChild<MainFormDirectory*>(QStringLiteral("MainFormDirectory"))
            ->setLocale(QLocale(QStringLiteral("pl_PL")));
        // The spy is made before show() so the signal cannot be missed.
        QSignalSpy finished(&form, &Tf_MainForm::firstShowFinished);
        form.show();
        // The new empty list shows its hint while the popular stations are on their way.
        QVERIFY(!form.FirstShowDone());
        auto* link = form.findChild<ClickableLabel*>(QStringLiteral("EmptyListHintLink"));
        QVERIFY(link->isVisible());
        QTest::mouseClick(link, Qt::LeftButton);
        auto* dialog = form.findChild<Tf_WyszukajStacje*>();
        QVERIFY(dialog);
        dialog->e_Kraj->setText(QStringLiteral("CZ"));
        // The user's CZ search is sent while the popular stations are still being fetched.
        dialog->sb_Szukaj->click();
        // After the first showing ends, the offer still stands on its own 13 stations, taken with
        // the default answer to the box.
        QVERIFY(finished.wait(30000));
        QCOMPARE(f.boxes.boxes.size(), 1);
        QVERIFY2(f.boxes.boxes[0].text.endsWith(QStringLiteral("liczba stacji: 13)?")),
                 qPrintable(f.boxes.boxes[0].text));
        QCOMPARE(form.Core().stations().Count(), 13);
        // The user's search still gets its two CZ results; column 1 shows the country code.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->lv_Wyniki->topLevelItemCount(), 2, 20000);
        QCOMPARE(dialog->lv_Wyniki->topLevelItem(0)->text(1), QStringLiteral("CZ"));
    }

    // Stations added from the directory to an empty list: the strip stops saying that the
    // list is empty.
    void addingToAnEmptyListLeavesTheEmptyListsText() {
        // An empty list makes the band show the empty-list text until a station is added.
        Window w(QStringLiteral("<list></list>"));
        QVERIFY(w.f.showAndSettle());
        QCOMPARE(w.form().Band().Text(), StatusTexts::kEmptyList);
        w.action("Wyszukajstacje1")->trigger();
        QVERIFY(w.search(QStringLiteral("PL")));
        w.select(QStringLiteral("Radio Testowe Jedynka"));
        w.dialog()->e_Grupa->setEditText(QStringLiteral("Polskie"));
        w.dialog()->sb_DodajDoListy->click();
        QCOMPARE(w.form().Core().stations().Count(), 1);
        // Once a station exists, the band asks for a station to be chosen.
        QCOMPARE(w.form().Band().Text(), StatusTexts::kChooseStation);
    }

    void aPlaylistIsImportedIntoAGroupAndExportedAgain() {
        Window w;
        QVERIFY(w.f.showAndSettle());
        // The chooser below records what it was offered. It answers with `answer`, captured by
        // reference, so setting it later changes the second import.
        QStringList offered;
        QString suggested;
        // Lower case on purpose: it still lands in the existing group "Rock".
        QString answer = QStringLiteral("rock");
        // Replaces the group question, so the test needs no dialog.
        w.glue().setGroupChooser([&](QWidget*, const QStringList& groups, const QString& s) {
            offered = groups;
            suggested = s;
            return std::optional<QString>(answer);
        });
        // The playlist is written in the fixture's private home.
        const QString folder = w.f.env.home();
        const QString m3u = folder + QStringLiteral("/ulubione.m3u");
        QFile file(m3u);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Four entries. "Alfa znowu" has Alfa's address with the host in capitals and is skipped
        // as a duplicate. The local file is left out without being counted. Beta and Gamma are
        // added.
        file.write("#EXTM3U\n#EXTINF:-1,Alfa znowu\nhttp://A.example/1\n#EXTINF:-1,Beta\n"
                   "http://b.example/2\n#EXTINF:-1,Plik\n/home/ja/a.mp3\n#EXTINF:-1,Gamma\n"
                   "https://c.example/3\n");
        file.close();
        // The file the next open dialog returns.
        w.f.files.chosen = {m3u};
        w.action("Importuj1")->trigger();
        // Only the list's own groups are offered, not the recent stations group. The suggestion is
        // the file's name without extension.
        QCOMPARE(offered, QStringList{"Rock"});
        QCOMPARE(suggested, QStringLiteral("ulubione"));
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].text,
                 QStringLiteral("Do grupy „Rock” dodano stacji: 2. Pominięto stacji: 1 - ich "
                                "adresy były już w tej grupie."));
        // The existing station keeps its name; the two new ones follow it in the group.
        QCOMPARE(w.rowTexts(), (QStringList{"Rock", "Alfa", "Beta", "Gamma"}));

        // The group, chosen by one of its stations, goes out as M3U and comes back whole.
        w.selectRow(QStringLiteral("Beta"));
        // Given without an extension, the file is written as rock.m3u.
        w.f.files.chosen = {folder + QStringLiteral("/rock")};
        w.action("Eksportujgrupe1")->trigger();
        const QString exported = folder + QStringLiteral("/rock.m3u");
        QVERIFY(QFile::exists(exported));
        QList<ImportedStation> back = PlaylistImport::readFile(exported);
        QStringList backShown;
        for (const ImportedStation& s : back)
            backShown << s.name + u'=' + s.address;
        // Read back with the same importer, the group comes out in order, with Alfa under its own
        // name and address.
        QCOMPARE(backShown, (QStringList{"Alfa=http://a.example/1", "Beta=http://b.example/2",
                                         "Gamma=https://c.example/3"}));
        answer = QStringLiteral("Kopia");
        w.f.files.chosen = {exported};
        // Importing the exported file into a new group adds all three, with no duplicates to skip.
        w.action("Importuj1")->trigger();
        QCOMPARE(w.f.boxes.boxes.last().text, QStringLiteral("Do grupy „Kopia” dodano stacji: 3."));
        QCOMPARE(w.form().Core().stations().StationsOfGroup(QStringLiteral("Kopia")).size(), 3);
    }

    void aPlaylistWithoutStationsChangesNothing() {
        Window w;
        QVERIFY(w.f.showAndSettle());
        bool chooserAsked = false;
        w.glue().setGroupChooser([&](QWidget*, const QStringList&, const QString&) {
            chooserAsked = true;
            return std::optional<QString>(QStringLiteral("Rock"));
        });
        const QString m3u = w.f.env.home() + QStringLiteral("/pliki.m3u");
        QFile file(m3u);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only a bare path and a file: URL, neither http nor https.
        file.write("/home/ja/a.mp3\nfile:///home/ja/b.mp3\n");
        file.close();
        w.f.files.chosen = {m3u};
        w.action("Importuj1")->trigger();
        QVERIFY(!chooserAsked);
        QCOMPARE(w.f.boxes.boxes.size(), 1);
        QCOMPARE(w.f.boxes.boxes[0].caption, QStringLiteral("BŁĄD !!!"));
        QCOMPARE(w.f.boxes.boxes[0].text,
                 QStringLiteral("Nie można zaimportować pliku „pliki.m3u”: nie zawiera żadnego "
                                "adresu stacji internetowej (http lub https)."));
        // The list file is left byte for byte as written.
        QCOMPARE(bytesOf(w.path), kMyList.toUtf8());

        // Export with no group chosen says what to do, and writes nothing.
        w.form().ui().lv_Stacje->setCurrentItem(nullptr);
        w.form().lv_StacjeChanging(nullptr);
        w.f.files.chosen = {w.f.env.home() + QStringLiteral("/nic.m3u")};
        w.action("Eksportujgrupe1")->trigger();
        QCOMPARE(w.f.boxes.boxes.last().text,
                 QStringLiteral("Zaznacz na liście grupę (albo stację z tej grupy), którą chcesz "
                                "wyeksportować."));
        // The export was refused before any file was opened.
        QVERIFY(!QFile::exists(w.f.env.home() + QStringLiteral("/nic.m3u")));
    }
};

QTEST_MAIN(TestDirectoryWindow)
#include "test_directory_window.moc"
