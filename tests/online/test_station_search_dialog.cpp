// The dialog "Wyszukaj stacje…" on its own, against the directory's stand-in: what it shows
// (plain text, popular first, broken stations only when asked), its pages, what its buttons
// hand on, and that a broken answer leaves a message and the results as they were.
#include "DirectoryFixture.h"
#include "MarkupAudit.h"
#include "online/StationDirectory.h"
#include "online/view/Tf_WyszukajStacje.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kalvena;
using test::DirectoryFixture;

namespace {

// Bench builds a fixture, a StationDirectory at the fixture's base address, and a shown dialog
// whose four dependencies only record what they are handed. Members are initialized in declaration
// order, so fixture exists before directory reads fixture.base(). They are destroyed in reverse
// order, so the dialog goes first. The lambdas capture this, so the recorded lists are the ones on
// this Bench.
struct Bench {
    // An empty scenario gives the fixture's default answers. A named one picks other answers, as
    // "slow-2" does below.
    explicit Bench(const QString& scenario = {})
        : fixture(scenario), directory(nullptr, fixture.base()) {
        WyszukajStacjeDependencies deps;
        deps.listen = [this](const DirectoryStation& s) {
            listened << s.name;
        };
        // Records "group/name/address". The returned "dodano" is later expected in l_Status, which
        // shows that the dialog puts add's answer on its status label.
        deps.add = [this](const DirectoryStation& s, const QString& group) {
            added << group + u'/' + s.name + u'/' + s.address;
            return QStringLiteral("dodano");
        };
        // Two groups. After an add, buttonsHandOnTheSelectedStation expects e_Grupa to hold these
        // two again.
        deps.groups = [] {
            return QStringList{"Rock", "Wiadomości"};
        };
        deps.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        dialog = std::make_unique<Tf_WyszukajStacje>(directory, std::move(deps));
        dialog->show();
    }

    // Clicks "Szukaj" and waits for the answer; false when none came.
    bool search() {
        // The spies exist before the click, so an answer emitted during the click itself is still
        // counted. Either signal ends the wait, so true only means an answer came within 30 s, not
        // that it was a success.
        QSignalSpy found(&directory, &StationDirectory::stationsFound);
        QSignalSpy failed(&directory, &StationDirectory::searchFailed);
        dialog->sb_Szukaj->click();
        return QTest::qWaitFor([&] { return found.size() + failed.size() > 0; }, 30000);
    }
    // Same wait as search(), for any button that asks the directory, such as the page buttons.
    bool click(QPushButton* button) {
        QSignalSpy found(&directory, &StationDirectory::stationsFound);
        QSignalSpy failed(&directory, &StationDirectory::searchFailed);
        button->click();
        return QTest::qWaitFor([&] { return found.size() + failed.size() > 0; }, 30000);
    }
    // Returns the text of column c for every top-level row, top to bottom. It is empty when there
    // are no results.
    QStringList column(int c) const {
        QStringList out;
        for (int i = 0; i < dialog->lv_Wyniki->topLevelItemCount(); ++i)
            out << dialog->lv_Wyniki->topLevelItem(i)->text(c);
        return out;
    }
    // Every row is compared, so with duplicate names the last match becomes current. With no
    // match, the current item stays as it was.
    void select(const QString& name) {
        for (int i = 0; i < dialog->lv_Wyniki->topLevelItemCount(); ++i) {
            if (dialog->lv_Wyniki->topLevelItem(i)->text(0) == name)
                dialog->lv_Wyniki->setCurrentItem(dialog->lv_Wyniki->topLevelItem(i));
        }
    }

    DirectoryFixture fixture;
    StationDirectory directory;
    std::unique_ptr<Tf_WyszukajStacje> dialog;
    QStringList listened;
    QStringList added;
    QList<QUrl> opened;
};

} // namespace

class TestStationSearchDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Stops the whole run early, with the fixture's own error text, when the local directory
        // fixture cannot start.
        QVERIFY2(DirectoryFixture().isValid(), qPrintable(DirectoryFixture().error()));
    }

    void resultsShowWhatMattersMostPopularFirst() {
        Bench b;
        b.dialog->e_Kraj->setText(QStringLiteral("Polska"));
        QVERIFY(b.search());
        // "Jedynka, Trójka, Dwójka" is not name order, since Dwójka would sort first by name. The
        // order comes from popularity.
        QCOMPARE(
            b.column(0).mid(0, 3),
            (QStringList{"Radio Testowe Jedynka", "Radio Testowe Trójka", "Radio Testowe Dwójka"}));
        QTreeWidgetItem* trojka = b.dialog->lv_Wyniki->topLevelItem(1);
        QCOMPARE(trojka->text(1), QStringLiteral("PL"));
        QCOMPARE(trojka->text(2), QStringLiteral("AAC"));
        QCOMPARE(trojka->text(3), QStringLiteral("96"));
        QCOMPARE(trojka->text(4), QStringLiteral("rock, pop, alternative"));
        // Built with QLocale() so the expected text uses the running locale's digit grouping,
        // whatever separator that is.
        QCOMPARE(trojka->text(5), QLocale().toString(3900));
        // With cb_Niedzialajace left unchecked, the broken station is not among the rows.
        QVERIFY(!b.column(0).contains(QStringLiteral("Radio Zepsute PL")));
        // A station without a web address is never offered.
        QVERIFY(!b.column(0).contains(QStringLiteral("Radio Lokalny Plik")));
        // The count is of rows shown on this page.
        QCOMPARE(b.dialog->l_Status->text(),
                 QStringLiteral("Znalezionych stacji na tej stronie: 13."));
    }

    void markupFromTheDirectoryIsShownAsText() {
        Bench b;
        b.dialog->e_Nazwa->setText(QStringLiteral("Pogrubione"));
        QVERIFY(b.search());
        // The directory's markup reaches the column as literal characters, unchanged.
        QCOMPARE(b.column(0), QStringList{"<b>Radio Pogrubione</b>"});
        QCOMPARE(b.column(4), QStringList{"<img src=x onerror=alert(1)>, pop"});
        // Texts with the station's name go to plain-text labels only.
        b.select(QStringLiteral("<b>Radio Pogrubione</b>"));
        // Calls the slot directly rather than clicking, then checks the status label that names
        // the station.
        b.dialog->sb_SluchajClick();
        QCOMPARE(b.dialog->l_Status->textFormat(), Qt::PlainText);
        QCOMPARE(b.dialog->l_Status->text(),
                 QStringLiteral("Łączę ze stacją „<b>Radio Pogrubione</b>”…"));
        // Checks every QLabel in the dialog, not only l_Status.
        for (QLabel* label : b.dialog->findChildren<QLabel*>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->text()));
        // Any place test::markupShown reports for the tag fails the test, and the list is printed.
        for (const QString& tag : {QStringLiteral("<b>"), QStringLiteral("<img")})
            QVERIFY2(test::markupShown(*b.dialog, tag).isEmpty(),
                     qPrintable(test::markupShown(*b.dialog, tag).join(u'\n')));
    }

    void brokenStationsOnlyWhenAsked() {
        Bench b;
        b.dialog->e_Kraj->setText(QStringLiteral("PL"));
        // Checking this box is what turns the query's hidebroken into "false", as checked below.
        b.dialog->cb_Niedzialajace->setChecked(true);
        QVERIFY(b.search());
        QCOMPARE(b.column(0).first(), QStringLiteral("Radio Zepsute PL"));
        QTreeWidgetItem* broken = b.dialog->lv_Wyniki->topLevelItem(0);
        QCOMPARE(broken->toolTip(0),
                 QStringLiteral("Stacja nie działała przy ostatnim sprawdzeniu przez katalog."));
        // Only the broken row carries a tooltip; a working one has none.
        QVERIFY(b.dialog->lv_Wyniki->topLevelItem(1)->toolTip(0).isEmpty());
        const QList<QJsonObject> searches =
            b.fixture.requestsTo(QStringLiteral("json/stations/search"));
        // Exactly one request was made, so filling the country and ticking the box did not search
        // on their own.
        QCOMPARE(searches.size(), 1);
        const QJsonObject query = searches[0].value(QStringLiteral("query")).toObject();
        // The fixture records query values as strings, hence the string comparisons.
        QCOMPARE(query.value(QStringLiteral("hidebroken")).toString(), QStringLiteral("false"));
        QCOMPARE(query.value(QStringLiteral("order")).toString(), QStringLiteral("clickcount"));
        QCOMPARE(query.value(QStringLiteral("countrycode")).toString(), QStringLiteral("PL"));
    }

    void resultsComeInPages() {
        Bench b;
        // Every working station: 68 in the directory's pages, one of them without a web
        // address and so not shown.
        QVERIFY(b.search());
        // The offsets below step by 50. So the first page holds 50 stations, one without a web
        // address, which leaves kPageSize - 1 rows. The second page holds the remaining 68 - 50 =
        // 18.
        QCOMPARE(b.column(0).size(), Tf_WyszukajStacje::kPageSize - 1);
        QCOMPARE(b.dialog->l_Strona->text(), QStringLiteral("strona 1"));
        // On page 1, Previous is off and Next is on, because the page came back full.
        QVERIFY(!b.dialog->sb_Poprzednia->isEnabled());
        QVERIFY(b.dialog->sb_Nastepna->isEnabled());
        const QString lastOfFirst = b.column(0).last();
        QVERIFY(b.click(b.dialog->sb_Nastepna));
        QCOMPARE(b.column(0).size(), 18);
        QVERIFY(!b.column(0).contains(lastOfFirst));
        QCOMPARE(b.dialog->l_Strona->text(), QStringLiteral("strona 2"));
        QCOMPARE(b.dialog->l_Status->text(),
                 QStringLiteral("Znalezionych stacji na tej stronie: 18."));
        QVERIFY(b.dialog->sb_Poprzednia->isEnabled());
        // A page of 18, fewer than a full page, turns Next off.
        QVERIFY(!b.dialog->sb_Nastepna->isEnabled());
        // Going back asks the directory again rather than reusing rows: the third request has
        // offset 0 once more.
        QVERIFY(b.click(b.dialog->sb_Poprzednia));
        QCOMPARE(b.column(0).last(), lastOfFirst);
        const QList<QJsonObject> searches =
            b.fixture.requestsTo(QStringLiteral("json/stations/search"));
        QCOMPARE(searches.size(), 3);
        QStringList offsets;
        for (const QJsonObject& s : searches)
            offsets << s.value(QStringLiteral("query"))
                           .toObject()
                           .value(QStringLiteral("offset"))
                           .toString();
        QCOMPARE(offsets, (QStringList{"0", "50", "0"}));
    }

    void buttonsHandOnTheSelectedStation() {
        Bench b;
        b.dialog->e_Nazwa->setText(QStringLiteral("Radio Testowe"));
        QVERIFY(b.search());
        b.select(QStringLiteral("Radio Testowe Dwójka"));
        b.dialog->sb_Sluchaj->click();
        QCOMPARE(b.listened, QStringList{"Radio Testowe Dwójka"});
        // A double click, or Enter, listens too.
        QTreeWidgetItem* jedynka = b.dialog->lv_Wyniki->topLevelItem(0);
        // Emitting itemActivated directly stands for a double click or Enter on that row.
        emit b.dialog->lv_Wyniki->itemActivated(jedynka, 0);
        QCOMPARE(b.listened.last(), QStringLiteral("Radio Testowe Jedynka"));

        // An empty group name turns the add button off; any text turns it back on.
        b.dialog->e_Grupa->setEditText(QString());
        QVERIFY(!b.dialog->sb_DodajDoListy->isEnabled());
        b.dialog->e_Grupa->setEditText(QStringLiteral("Polskie"));
        QVERIFY(b.dialog->sb_DodajDoListy->isEnabled());
        // The entry added names Jedynka, the row last activated, not Dwójka, which was selected
        // before it.
        b.dialog->sb_DodajDoListy->click();
        const test::FixtureInfo icecast(QStringLiteral("icecast"));
        // The expected address is built from the icecast fixture's values plus "?station=0".
        QCOMPARE(b.added, QStringList{"Polskie/Radio Testowe Jedynka/" +
                                      icecast.value(QStringLiteral("ICECAST_URL")) +
                                      icecast.value(QStringLiteral("ICECAST_MP3")) + "?station=0"});
        QCOMPARE(b.dialog->l_Status->text(), QStringLiteral("dodano"));
        QCOMPARE(b.dialog->e_Grupa->count(), 2); // the list's groups, offered again

        // Opens the web page of the current station, Jedynka, through openUrl.
        b.dialog->sb_StronaWWW->click();
        QCOMPARE(b.opened, QList<QUrl>{QUrl(QStringLiteral("https://radio0.example/"))});
    }

    void enterDoesWhatItsFieldIsFor() {
        Bench b;
        // Activates the window and focuses the field so that the key click below lands in e_Nazwa.
        b.dialog->activateWindow();
        b.dialog->e_Nazwa->setFocus();
        b.dialog->e_Nazwa->setText(QStringLiteral("Testfunk"));
        QSignalSpy found(&b.directory, &StationDirectory::stationsFound);
        // Return in the name field starts a search.
        QTest::keyClick(b.dialog->e_Nazwa, Qt::Key_Return);
        QVERIFY(found.wait(20000));
        QCOMPARE(b.column(0), (QStringList{"Testfunk Eins", "Testfunk Klassik"}));
        b.dialog->e_Grupa->setEditText(QStringLiteral("Niemieckie"));
        // Return in the group box's line edit adds a station. With no select call, it is Testfunk
        // Eins, the first row, that gets added.
        QTest::keyClick(b.dialog->e_Grupa->lineEdit(), Qt::Key_Return);
        QCOMPARE(b.added.size(), 1);
        QVERIFY(b.added[0].startsWith(QStringLiteral("Niemieckie/Testfunk Eins/")));
        // Gives a search wrongly started by the second Return 300 ms to reach the fixture before
        // requests are counted.
        QTest::qWait(300);
        // One search for the name, none for the group box.
        QCOMPARE(b.fixture.requestsTo(QStringLiteral("json/stations/search")).size(), 1);
        // Neither Return closed the dialog.
        QVERIFY(b.dialog->isVisible());
    }

    void aHomepageThatIsNoWebPageNeverOpens() {
        Bench b;
        b.dialog->e_Nazwa->setText(QStringLiteral("Złośliwa"));
        QVERIFY(b.search());
        QCOMPARE(b.column(0), QStringList{"Radio Strona Złośliwa"});
        QVERIFY(!b.dialog->sb_StronaWWW->isEnabled());
        // The slot is called while its button is disabled and still opens nothing, so the check
        // lives in the slot, not only in the button's state.
        b.dialog->sb_StronaWWWClick();
        QVERIFY(b.opened.isEmpty());
    }

    void aBrokenAnswerLeavesAMessageAndTheResults_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong types") << "hostile-types"
                                     << "Odpowiedź katalogu stacji radiowych ma nieoczekiwaną "
                                        "postać i została odrzucona.";
        QTest::newRow("50 MB") << "hostile-flood"
                               << "Odpowiedź katalogu stacji radiowych jest zbyt duża (ponad 4 MB) "
                                  "i została odrzucona.";
    }
    // The first search, against the default fixture, yields 2 CZ rows. Then only the base address
    // is switched to the broken scenario, with the same dialog and directory. After the second
    // search the status shows the row's message in the color checked below, while rows, selection
    // and page stay as they were.
    void aBrokenAnswerLeavesAMessageAndTheResults() {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        Bench b;
        b.dialog->e_Kraj->setText(QStringLiteral("CZ"));
        QVERIFY(b.search());
        const QStringList before = b.column(0);
        QCOMPARE(before.size(), 2);
        b.select(before.last());
        b.directory.setBaseAddress(DirectoryFixture(scenario).base());
        QVERIFY(b.search());
        QCOMPARE(b.dialog->l_Status->text(), message);
        QCOMPARE(b.dialog->l_Status->palette().color(QPalette::WindowText), QColor(0xb0, 0, 0x20));
        QCOMPARE(b.column(0), before);
        QCOMPARE(b.dialog->selectedStation()->name, before.last());
        QCOMPARE(b.dialog->l_Strona->text(), QStringLiteral("strona 1"));
        // Neither a failed answer nor the selection passed anything to listen or add.
        QVERIFY(b.listened.isEmpty() && b.added.isEmpty());
    }

    void theDialogStaysResponsiveWhileTheDirectoryThinks() {
        // The "slow-2" scenario makes the answer come late enough for the timer below to tick.
        Bench b(QStringLiteral("slow-2"));
        int ticks = 0;
        // Ticks every 50 ms while the answer is awaited. Ten ticks mean the event loop ran for
        // about 500 ms.
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(50);
        QSignalSpy found(&b.directory, &StationDirectory::stationsFound);
        b.dialog->sb_Szukaj->click();
        // The status is set at the click, before any answer arrives.
        QCOMPARE(b.dialog->l_Status->text(), QStringLiteral("Szukam stacji w katalogu…"));
        // Nothing was found during the click itself, so the answer comes asynchronously.
        QVERIFY(found.isEmpty());
        QVERIFY(found.wait(20000));
        // The event loop turned all the while the answer was awaited.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        // Once the answer arrives, the page is the same kPageSize - 1 rows as an unfiltered first
        // search.
        QCOMPARE(b.column(0).size(), Tf_WyszukajStacje::kPageSize - 1);
    }
};

// Creates the application object and runs the private slots in order, with each _data slot feeding
// its test.
QTEST_MAIN(TestStationSearchDialog)
#include "test_station_search_dialog.moc"
