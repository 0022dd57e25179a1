// The About window on its own: its layout, the year, the job labels, the update button,
// the kind of build (a distribution's build never checks for updates), help, Escape, the
// contact links and the hidden function, against a server on loopback.
#include "LocalHttpServer.h"
#include "MarkupAudit.h"
#include "TestEnvironment.h"
#include "online/AccessPhrase.h"
#include "online/OnlineServices.h"
#include "online/WebAddresses.h"
#include "online/view/TF_About.h"
#include "presentation/ClickableLabel.h"
#include "settings/TOpcje.h"
#include "settings/U_WspolneFunkcje.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

using namespace kalvena;

namespace {

const QByteArray kList = "<list><group description=\"Rock\"><station def_url=\"http://a/s\" "
                         "name=\"Alfa\" program=\"\"/></group></list>";

int rightOf(const QWidget* w) {
    return w->x() + w->width();
}
int bottomOf(const QWidget* w) {
    return w->y() + w->height();
}

// One About window with its online state, the server it talks to and what it opened.
struct Bench {
    explicit Bench(bool online = true, BuildKind kind = BuildKind::Standalone) : reachable(online) {
        server.serve("/version.ini", {200, "text/plain", QByteArray()});
        server.serve("/rss.xml", {404, "text/plain", "nie ma"});
        setAddress(QStringLiteral("UpdateInfo"), server.url("/version.ini"));
        setAddress(QStringLiteral("NewsFeed"), server.url("/rss.xml"));
        setAddress(QStringLiteral("DefaultStationList"), server.url("/stacje.isr"));
        services = std::make_unique<OnlineServices>();
        AboutDependencies deps;
        deps.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        deps.isReachable = [this](const QUrl&) {
            return reachable;
        };
        deps.askSecret = [this](QWidget*, const QString& caption, const QString& prompt,
                                const QString& placeholder) -> std::optional<QString> {
            asked.append(caption + u'|' + prompt + u'|' + placeholder);
            return answer;
        };
        deps.today = [this] {
            return today;
        };
        deps.helpFile = [this] {
            return helpFile;
        };
        deps.makersListPath = dir.filePath(QStringLiteral("stacje.isr"));
        deps.restartProgram = [this] {
            ++restarts;
        };
        deps.applicationTitle = QStringLiteral("Kalvena - Internetowe radio na Twoim komputerze");
        deps.buildKind = kind;
        about = std::make_unique<TF_About>(*services, std::move(deps));
    }
    static void setAddress(const QString& name, const QString& url) {
        RegWriteString(HKEY_CURRENT_USER, kAddressesKey, name, url);
    }
    void offer(const QByteArray& ini) { server.serve("/version.ini", {200, "text/plain", ini}); }
    // Shows the window and waits until the update file it asked for has been read.
    bool showAndRead() {
        QSignalSpy read(services.get(), &OnlineServices::versionInfoRead);
        about->ShowAbout();
        return read.wait(10000);
    }

    test::TestEnvironment env;
    test::LocalHttpServer server;
    QTemporaryDir dir;
    bool reachable;
    std::optional<QString> answer;
    QDate today{2026, 5, 17};
    QString helpFile;
    QStringList asked;
    QList<QUrl> opened;
    int restarts = 0;
    std::unique_ptr<OnlineServices> services;
    std::unique_ptr<TF_About> about;
};

} // namespace

class TestAboutWindow : public QObject {
    Q_OBJECT
private slots:
    void layoutFollowsTheRulesForAnyFont_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("small font") << 11;
        QTest::newRow("large font") << 22;
    }
    void layoutFollowsTheRulesForAnyFont() {
        QFETCH(int, pixelSize);
        Bench b(false);
        QFont font = b.about->font();
        font.setPixelSize(pixelSize);
        b.about->setFont(font);
        b.about->ShowAbout();
        TF_About& a = *b.about;
        QCOMPARE(a.a_l_2->fontInfo().pixelSize(), pixelSize);
        QCOMPARE(a.l_Version->fontInfo().pixelSize(), pixelSize); // bold, same size
        QVERIFY(a.l_Version->font().bold());

        const QWidget* P = a.img_About;
        QCOMPARE(P->geometry(), QRect(16, 16, 400, 160));
        QCOMPARE(a.secretLabel->pos(), QPoint(16 + 283, 16 + 66));
        const QList<QPair<QLabel*, QLabel*>> rows = {{a.a_l_1, nullptr}, {a.a_l_2, a.a_l_3},
                                                     {a.a_l_4, a.a_l_5}, {a.a_l_6, a.a_l_7},
                                                     {a.a_l_8, a.a_l_9}, {a.a_l_10, nullptr}};
        int top = bottomOf(P);
        for (const auto& [caption, link] : rows) {
            QCOMPARE(caption->pos(), QPoint(16, top));
            QCOMPARE(caption->size(), caption->sizeHint()); // sized to its text
            int rowBottom = bottomOf(caption);
            if (link) {
                QCOMPARE(link->pos(), QPoint(rightOf(caption) + 10, top));
                rowBottom = qMax(rowBottom, bottomOf(link));
            }
            top = rowBottom + 4;
        }
        QCOMPARE(a.imgGL->pos(), QPoint(rightOf(a.a_l_10) + 5, a.a_l_10->y() - 2));
        QCOMPARE(a.img_Money->pos(), QPoint(rightOf(a.imgGL) + 4, a.a_l_10->y() - 2));
        QCOMPARE(a.img_FB->pos(), QPoint(rightOf(a.img_Money) + 4, a.a_l_10->y() - 2));
        QCOMPARE(a.l_Version->y(), bottomOf(P));
        QCOMPARE(rightOf(a.l_Version), rightOf(P) - 20);
        QCOMPARE(a.l_BuildKind->y(), a.a_l_2->y()); // under the version
        QCOMPARE(rightOf(a.l_BuildKind), rightOf(P) - 20);
        QCOMPARE(a.l_BuildKind->size(), a.l_BuildKind->sizeHint());
        QCOMPARE(a.l_SzukamPracy->y(), a.a_l_10->y());
        QCOMPARE(rightOf(a.l_SzukamPracy), rightOf(P));
        QCOMPARE(a.l_SzukamPracy2->geometry(), a.l_SzukamPracy->geometry());

        const int buttons = bottomOf(a.a_l_10) + 16;
        for (QToolButton* button : {a.sb_OK, a.sb_Pomoc, a.sb_DownUpdate})
            QCOMPARE(button->y(), buttons);
        QCOMPARE(rightOf(a.sb_OK), a.width() - 16);
        QCOMPARE(rightOf(a.sb_Pomoc), a.sb_OK->x() - 16);
        QCOMPARE(a.sb_DownUpdate->x(), 8);
        QCOMPARE(rightOf(a.sb_DownUpdate), a.sb_Pomoc->x() - 8);
        QCOMPARE(a.width(), 420);
        QCOMPARE(a.height(), bottomOf(a.sb_OK) + 32);
        // Every row is as tall as its font needs: a larger font makes a taller window.
        QVERIFY(a.height() > 160 + 6 * pixelSize + 16);
    }

    void yearFollowsTheClock() {
        Bench b(false);
        b.today = QDate(2031, 12, 31);
        b.about->ShowAbout();
        QCOMPARE(b.about->a_l_1->text(), TF_About::kMakerLine + QStringLiteral("2031"));
        QVERIFY(b.about->a_l_1->text().endsWith(QStringLiteral("-2031")));
        b.about->close();
        b.today = QDate(2032, 1, 1);
        b.about->ShowAbout();
        QCOMPARE(b.about->a_l_1->text(), TF_About::kMakerLine + QStringLiteral("2032"));
        QCOMPARE(b.about->l_Version->text(), QStringLiteral("v ") + FileVersionText());
        QCOMPARE(b.about->windowTitle(), QStringLiteral("O programie ..."));
    }

    void saysWhichKindOfBuildItIs_data() {
        QTest::addColumn<bool>("distribution");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::newRow("standalone") << false << "Wersja samodzielna"
                                    << "Program sam sprawdza, czy jest dostępna nowa wersja";
        QTest::newRow("distribution") << true << "Wersja z pakietu dystrybucji"
                                      << "Nowe wersje instaluje menedżer pakietów systemu";
    }
    void saysWhichKindOfBuildItIs() {
        QFETCH(bool, distribution);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        Bench b(false, distribution ? BuildKind::Distribution : BuildKind::Standalone);
        b.about->ShowAbout();
        TF_About& a = *b.about;
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        QVERIFY(a.l_BuildKind->isVisible());
        QCOMPARE(a.l_BuildKind->text(), text);
        QCOMPARE(a.l_BuildKind->toolTip(), hint);
        QCOMPARE(a.l_Version->text(), QStringLiteral("v ") + FileVersionText());
        // In the window's own font the line stands clear of the e-mail link beside it.
        QVERIFY(!a.l_BuildKind->geometry().intersects(a.a_l_3->geometry()));
        QVERIFY(a.l_BuildKind->geometry().intersects(QRect(0, 0, a.width(), a.height())));
        // This build's own kind is the default.
        QCOMPARE(AboutDependencies{}.buildKind, kThisBuildKind);
    }

    void distributionBuildNeverChecksForUpdates() {
        Bench b(true, BuildKind::Distribution);
        b.offer("[Kalvena]\nversion=99.0.0.0\nurl=https://velmoor.example/setup.exe\n"
                "[dane]\nOSHomePage=https://home.example/\n");
        b.server.serve("/rss.xml", {200, "application/rss+xml", QByteArray()});
        QSignalSpy news(b.services.get(), &OnlineServices::newsFeedFetched);
        b.about->ShowAbout();
        // Connected: the programme news is fetched as in any copy, the update file is not.
        QVERIFY(news.wait(10000));
        QTest::qWait(100);
        TF_About& a = *b.about;
        QCOMPARE(b.server.requestCount("/rss.xml"), 1);
        QCOMPARE(b.server.requestCount("/version.ini"), 0);
        QVERIFY(!b.services->Update().VersionFetched());
        QVERIFY(!a.sb_DownUpdate->isVisible());
        QVERIFY(!a.l_SzukamPracy->isVisible());
        // The maker's page is still a click away.
        QTest::mouseClick(a.a_l_9, Qt::LeftButton);
        QCOMPARE(b.opened, QList<QUrl>{QUrl(WebAddressOf(WebAddress::HomePage))});
        // Even an update file read on another path offers nothing.
        b.services->FetchVersionInfo();
        QSignalSpy read(b.services.get(), &OnlineServices::versionInfoRead);
        QVERIFY(read.wait(10000));
        QVERIFY(b.services->Update().IsNewerVersion(FileVersionText()));
        QVERIFY(!a.sb_DownUpdate->isVisible());
        a.close();
        a.ShowAbout();
        QVERIFY(!a.sb_DownUpdate->isVisible());
        QCOMPARE(b.server.requestCount("/version.ini"), 1); // only the call above
    }

    void jobLabelsFollowTheDocumentLink_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("opens"); // empty: nothing
        QTest::newRow("link") << QByteArray("[dane]\nCV_File=https://velmoor.example/cv.pdf\n")
                              << true << "https://velmoor.example/cv.pdf";
        QTest::newRow("empty link") << QByteArray("[dane]\nCV_File=\n") << false << "";
        QTest::newRow("no key") << QByteArray("[dane]\nOSHomePage=https://h.example/\n") << false
                                << "";
        QTest::newRow("no file") << QByteArray() << false << "";
        QTest::newRow("local file")
            << QByteArray("[dane]\nCV_File=file:///etc/passwd\n") << true << "";
    }
    void jobLabelsFollowTheDocumentLink() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, shown);
        QFETCH(QString, opens);
        Bench b;
        if (ini.isNull())
            b.server.serve("/version.ini", {404, "text/plain", "nie ma"});
        else
            b.offer(ini);
        QVERIFY(b.showAndRead());
        TF_About& a = *b.about;
        QCOMPARE(a.Timer_SzukamPracy->isActive(), shown);
        QCOMPARE(a.l_SzukamPracy2->isVisible(), shown);
        if (!shown) {
            QVERIFY(!a.l_SzukamPracy->isVisible());
            return;
        }
        QCOMPARE(a.l_SzukamPracy->text(), QStringLiteral("(SZUKAM PRACY)"));
        QCOMPARE(a.l_SzukamPracy2->toolTip(), QStringLiteral("POMÓŻ MI - KLIKNIJ I PRZECZYTAJ"));
        // It blinks, and the place stays clickable while the text is away.
        const bool before = a.l_SzukamPracy->isVisible();
        QTRY_COMPARE_WITH_TIMEOUT(a.l_SzukamPracy->isVisible(), !before, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(a.l_SzukamPracy->isVisible(), before, 2000);
        QVERIFY(a.l_SzukamPracy2->isVisible());
        QTest::mouseClick(a.l_SzukamPracy2, Qt::LeftButton);
        QCOMPARE(b.opened, opens.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opens)});
    }

    void updateButtonOffersANewerVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("opens");
        QTest::newRow("newer with address")
            << "99.0.0.0"
            << "https://velmoor.example/setup.exe" << true << "https://velmoor.example/setup.exe";
        QTest::newRow("newer without address") << "99.0.0.0"
                                               << "" << false << "";
        QTest::newRow("same version")
            << FileVersionText() << "https://velmoor.example/x" << false << "";
        QTest::newRow("newer, address of a program on this machine")
            << "99.0.0.0"
            << "file:///usr/bin/xterm" << true << "";
    }
    void updateButtonOffersANewerVersion() {
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(bool, offered);
        QFETCH(QString, opens);
        Bench b;
        b.offer("[Kalvena]\nversion=" + version.toUtf8() + "\nurl=" + url.toUtf8() +
                "\nnew=Szybsze łączenie\n[dane]\nOSHomePage=https://home.example/\n");
        QVERIFY(b.showAndRead());
        TF_About& a = *b.about;
        QCOMPARE(a.sb_DownUpdate->isVisible(), offered);
        QCOMPARE(a.sb_DownUpdate->text(), QStringLiteral("Dostępna jest nowa wersja programu"));
        QCOMPARE(a.sb_DownUpdate->toolTip(), QStringLiteral("Szybsze łączenie"));
        QCOMPARE(a.a_l_9->text(), QStringLiteral("https://home.example/"));
        if (offered) {
            QTest::mouseClick(a.sb_DownUpdate, Qt::LeftButton);
            QCOMPARE(b.opened, opens.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opens)});
        }
        // Shown again: the file is not fetched twice, the offer is judged again.
        a.close();
        a.ShowAbout();
        QCOMPARE(b.server.requestCount("/version.ini"), 1);
        QCOMPARE(a.sb_DownUpdate->isVisible(), offered);
    }

    void offlineTheWindowLeavesTheUpdateStateAlone() {
        Bench b(false);
        b.offer("[Kalvena]\nversion=99.0.0.0\nurl=https://velmoor.example/setup.exe\n");
        b.about->ShowAbout();
        QTest::qWait(100);
        QCOMPARE(b.server.requestCount("/version.ini"), 0);
        QCOMPARE(b.server.requestCount("/rss.xml"), 0);
        QVERIFY(!b.services->Update().VersionFetched());
        QVERIFY(!b.services->News().FeedFetched());
        QVERIFY(!b.about->sb_DownUpdate->isVisible());
        b.about->close();

        b.reachable = true;
        QVERIFY(b.showAndRead());
        QVERIFY(b.about->sb_DownUpdate->isVisible());
        QTRY_COMPARE(b.server.requestCount("/rss.xml"), 1); // the news, fetched once too
        b.about->close();

        // Offline again, with an older offer on the server: what was found stays.
        b.reachable = false;
        b.offer("[Kalvena]\nversion=0.0.0.1\n");
        b.about->ShowAbout();
        QVERIFY(b.about->sb_DownUpdate->isVisible());
        QCOMPARE(b.server.requestCount("/version.ini"), 1);
    }

    void helpButtonOnlyWithTheHelpFile() {
        Bench b(false);
        b.about->ShowAbout();
        QVERIFY(!b.about->sb_Pomoc->isVisible());
        b.about->close();
        const QString help = b.dir.filePath(QStringLiteral("kalvena.html"));
        QFile f(help);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        b.helpFile = help;
        b.about->ShowAbout();
        QVERIFY(b.about->sb_Pomoc->isVisible());
        QTest::mouseClick(b.about->sb_Pomoc, Qt::LeftButton);
        QCOMPARE(b.opened, QList<QUrl>{QUrl::fromLocalFile(help)});
    }

    void escapeAndOkClose() {
        Bench b(false);
        QSignalSpy closed(b.about.get(), &TF_About::closed);
        b.about->ShowAbout();
        QTest::keyClick(b.about.get(), Qt::Key_A);
        QVERIFY(b.about->isVisible());
        QTest::keyClick(b.about.get(), Qt::Key_Escape);
        QVERIFY(!b.about->isVisible());
        QCOMPARE(closed.count(), 1);
        b.about->ShowAbout();
        QTest::mouseClick(b.about->sb_OK, Qt::LeftButton);
        QVERIFY(!b.about->isVisible());
        QCOMPARE(closed.count(), 2);
    }

    void contactLinksOpenTheirAddresses() {
        Bench b(false);
        b.about->ShowAbout();
        TF_About& a = *b.about;
        for (ClickableLabel* link :
             {a.a_l_3, a.a_l_5, a.a_l_7, a.a_l_9, a.imgGL, a.img_Money, a.img_FB})
            QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(b.opened.size(), 7);
        const QUrl mail = b.opened[0];
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), a.a_l_3->text());
        const QUrlQuery query(mail);
        QCOMPARE(query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded),
                 QStringLiteral("Cześć"));
        QCOMPARE(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded),
                 QStringLiteral("Gratuluję zrobienia bardzo dobrego programu Kalvena - "
                                "Internetowe radio na Twoim komputerze."));
        QCOMPARE(b.opened[1], QUrl(QStringLiteral("callto:") + a.a_l_5->text()));
        QCOMPARE(b.opened[2], QUrl(QStringLiteral("gg:") + a.a_l_7->text()));
        QCOMPARE(b.opened[3], QUrl(WebAddressOf(WebAddress::HomePage)));
        QCOMPARE(b.opened[4], QUrl(WebAddressOf(WebAddress::AuthorProfile)));
        QCOMPARE(b.opened[5], QUrl(WebAddressOf(WebAddress::Donations)));
        QCOMPARE(b.opened[6], QUrl(WebAddressOf(WebAddress::Facebook)));
    }

    void homePageFromTheUpdateFileOpensOnlyAsAWebPage() {
        Bench b;
        b.offer("[dane]\nOSHomePage=javascript:alert(1)\n");
        QVERIFY(b.showAndRead());
        QCOMPARE(b.about->a_l_9->text(), QStringLiteral("javascript:alert(1)"));
        QTest::mouseClick(b.about->a_l_9, Qt::LeftButton);
        QVERIFY(b.opened.isEmpty());
    }

    // The update file is outside text: its home page, its document's name and its news of the
    // new version show as written, never as markup.
    void updateFileTextsShownAsWritten() {
        Bench b;
        const QByteArray picture = "<img src='file:///dev/zero'>";
        b.offer("[dane]\nOSHomePage=" + picture + "\nCV_File=" + picture +
                "\n[Kalvena]\nversion=99.0.0.0\nurl=https://velmoor.example/setup.exe\nnew=" +
                picture + "\n");
        QVERIFY(b.showAndRead());
        QCOMPARE(b.about->a_l_9->text(), QString::fromLatin1(picture));
        QVERIFY2(test::markupShown(*b.about, QStringLiteral("<img")).isEmpty(),
                 qPrintable(test::markupShown(*b.about, QStringLiteral("<img")).join(u'\n')));
    }

    void hiddenFunctionRestoresTheMakersList_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("answer"); // "<cancel>" for Cancel
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("right phrase") << true << "Fraza dla testu" << kList << true;
        QTest::newRow("wrong phrase") << true << "fraza dla testu" << kList << false;
        QTest::newRow("cancel") << true << "<cancel>" << kList << false;
        QTest::newRow("offline, not even asked") << false << "Fraza dla testu" << kList << false;
        QTest::newRow("right phrase, server sends a web page")
            << true << "Fraza dla testu" << QByteArray("<html><body>błąd</body></html>") << false;
    }
    void hiddenFunctionRestoresTheMakersList() {
        QFETCH(bool, online);
        QFETCH(QString, answer);
        QFETCH(QByteArray, served);
        QFETCH(bool, replaced);
        Bench b(online);
        RegWriteString(HKEY_CURRENT_USER, kSettingsKey,
                       TOpcje::StoredName(TOpcje::Key::AccessPhraseVerifier),
                       AccessPhrase::MakeVerifier(QStringLiteral("Fraza dla testu"), "sól", 1000));
        b.server.serve("/stacje.isr", {200, "application/xml", served});
        const QString list = b.dir.filePath(QStringLiteral("stacje.isr"));
        {
            QFile old(list);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("<list/>");
        }
        if (answer != u"<cancel>")
            b.answer = answer;
        b.about->ShowAbout();
        QSignalSpy fetched(b.services.get(), &OnlineServices::stationListFetched);
        QTest::mouseDClick(b.about->secretLabel, Qt::LeftButton);
        QCOMPARE(b.asked, online ? QStringList{QStringLiteral("Hasło|Podaj hasło:|Tu wpisz treść "
                                                              "hasła")}
                                 : QStringList{});
        const bool requested = online && answer == u"Fraza dla testu";
        if (requested)
            QVERIFY(fetched.wait(10000));
        else
            QTest::qWait(100);
        QCOMPARE(b.server.requestCount("/stacje.isr"), requested ? 1 : 0);
        QFile now(list);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), replaced ? kList : QByteArray("<list/>"));
        QCOMPARE(b.restarts, replaced ? 1 : 0);
        QVERIFY(b.opened.isEmpty());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
