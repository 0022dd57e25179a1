// The texts the user reads in the real window and its options dialog: Linux words, no typos,
// brackets that close. Read back from the widgets themselves, so a text built anywhere in
// the window counts.
#include "MainWindowFixture.h"
#include "playback/StatusTexts.h"
#include "presentation/TitleBand.h"
#include "settings/view/Tf_Opcje.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTest>

using namespace kalvena;

namespace {

// Every text a widget or action under `root` shows: captions, labels, hints.
QStringList textsUnder(QObject* root) {
    QStringList texts;
    const auto add = [&texts](const QString& t) {
        if (!t.isEmpty())
            texts.append(t);
    };
    for (QObject* o : root->findChildren<QObject*>()) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            add(w->toolTip());
            add(w->accessibleName());
            add(w->windowTitle());
        }
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            add(b->text());
        if (auto* l = qobject_cast<QLabel*>(o))
            add(l->text());
        if (auto* a = qobject_cast<QAction*>(o)) {
            add(a->text());
            add(a->toolTip());
        }
    }
    return texts;
}

// A ")" with no "(" before it, or the other way round.
bool bracketsClose(const QString& text) {
    int open = 0;
    for (const QChar c : text) {
        if (c == u'(')
            ++open;
        else if (c == u')' && --open < 0)
            return false;
    }
    return open == 0;
}

} // namespace

class TestUserTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        window_.rememberList(QStringLiteral("radio.isr"), "<list></list>");
        window_.create();
        QVERIFY(window_.showAndSettle());
        texts_ = textsUnder(window_.form.get()) + textsUnder(&window_.form->OpcjeDialog());
        texts_ << window_.form->Band().Text() << StatusTexts::kEmptyList
               << StatusTexts::kConnectFailed;
        QVERIFY(texts_.size() > 100); // the walk reached the menus and the dialog's pages
    }

    // Words of another system, and the misspellings users met.
    void noTextHasAWrongWord_data() {
        QTest::addColumn<QString>("wrong");
        for (const char* w : {"Windows", "komputera", "progrmu", "serwere ", "serwere,", "go grup",
                              "Otworz", "Wyłacz", "pusik", "obok zegarka"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void noTextHasAWrongWord() {
        QFETCH(QString, wrong);
        for (const QString& t : std::as_const(texts_))
            QVERIFY2(!t.contains(wrong, Qt::CaseInsensitive), qPrintable(t));
    }

    void everyBracketCloses() {
        for (const QString& t : std::as_const(texts_))
            QVERIFY2(bracketsClose(t), qPrintable(t));
    }

    // The mended texts where the user meets them.
    void mendedTextsAreShown_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("text");
        QTest::newRow("autostart") << "sb_AutoStart"
                                   << "&Startuj razem z systemem";
        QTest::newRow("one copy") << "cb_JednaKopiaProgramu"
                                  << "Pozwalaj na uruc&homienie tylko jednej kopii programu";
        QTest::newRow("sort stations") << "cb_SortItem"
                                       << "Wczy&tując pozycje (stacje) do grup sortuj je "
                                          "alfabetycznie";
        QTest::newRow("open folder") << "sb_OtworzFolder"
                                     << "&Otwórz folder";
        QTest::newRow("restart note") << "l_Info"
                                      << "Niektóre, z wprowadzonych tutaj zmian, widoczne będą "
                                         "dopiero po ponownym uruchomieniu programu";
    }
    void mendedTextsAreShown() {
        QFETCH(QString, widget);
        QFETCH(QString, text);
        auto* w = window_.form->OpcjeDialog().findChild<QWidget*>(widget);
        QVERIFY(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QCOMPARE(b->text(), text);
        else
            QCOMPARE(qobject_cast<QLabel*>(w)->text(), text);
    }

    void cleanupTestCase() { window_.form.reset(); }

private:
    test::MainWindowFixture window_;
    QStringList texts_;
};

QTEST_MAIN(TestUserTexts)
#include "test_user_texts.moc"
