// The window with the keyboard alone and through a screen reader: Tab reaches every toolbar
// button, play, mute and record answer their keys (shown in the hints and on the help page),
// and every button that shows only an icon has a name and a description to be read out.
// Read back from the real window, playing the test's icecast station.
#include "FixtureInfo.h"
#include "MainWindowFixture.h"
#include "PlayerReports.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "stations/view/StationListWidget.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace kalvena;

namespace {

QString icecastMp3() {
    const test::FixtureInfo info(QStringLiteral("icecast"));
    return info.value(QStringLiteral("ICECAST_URL")) + info.value(QStringLiteral("ICECAST_MP3"));
}

struct Window {
    Window() {
        f.rememberList(QStringLiteral("lista.isr"),
                       QStringLiteral("<list><group description=\"Test\">"
                                      "<station def_url=\"%1\" name=\"Ton\" "
                                      "program=\"http://127.0.0.1/ramowka\"/>"
                                      "</group></list>")
                           .arg(icecastMp3())
                           .toUtf8());
        test::MainWindowFixture::setInt(QStringLiteral("ShowLastSelected"), 0);
        test::MainWindowFixture::setInt(QStringLiteral("ExpandGroup"), 1);
        f.create();
        settled = f.showAndSettle();
        reports = std::make_unique<QSignalSpy>(&form().Reports(), &PlayerReportChannel::received);
        QTreeWidget* view = form().ui().lv_Stacje;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            if (view->topLevelItem(i)->text(0) == QStringLiteral("Ton"))
                view->setCurrentItem(view->topLevelItem(i));
        }
        form().activateWindow();
        active = QTest::qWaitForWindowActive(&form());
        view->setFocus();
    }
    Tf_MainForm& form() { return *f.form; }
    void press(const QKeySequence& keys) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form();
        QTest::keySequence(target, keys);
    }
    // The stream's first sound, not just a connection begun.
    bool playing() {
        return QTest::qWaitFor([this] { return test::reported(*reports, INFO_PLAYING); }, 20000);
    }
    // Each control Tab gives the focus to, once round the window.
    QList<QWidget*> tabStops() {
        QList<QWidget*> stops;
        for (int i = 0; i < 200; ++i) {
            QWidget* now = QApplication::focusWidget();
            if (!now || stops.contains(now))
                break;
            stops << now;
            QTest::keyClick(now, Qt::Key_Tab);
        }
        return stops;
    }
    QStringList recordings() const {
        return QDir(f.env.documents()).entryList({QStringLiteral("*.mp3")}, QDir::Files);
    }
    QList<QWidget*> toolbarButtons() {
        QList<QWidget*> buttons;
        for (QToolBar* bar : form().findChildren<QToolBar*>()) {
            for (QAction* a : bar->actions())
                buttons << bar->widgetForAction(a);
        }
        return buttons;
    }

    test::MainWindowFixture f;
    bool settled = false;
    bool active = false;
    std::unique_ptr<QSignalSpy> reports;
};

enum class Effect { Playing, Muted, Recording };

bool effectOn(Tf_MainForm& form, Effect effect) {
    switch (effect) {
    case Effect::Playing:
        return form.Core().playback().active() && form.ui().tb_Play->isChecked();
    case Effect::Muted:
        return form.Core().playback().muted() && form.ui().tb_Mute->isChecked();
    case Effect::Recording:
        return form.Core().playback().recording() && form.ui().tb_Rec->isChecked();
    }
    return false;
}

// The help page as shipped: the keys it lists are the keys the window answers.
QString helpPage() {
    QFile page(QStringLiteral(KALVENA_HELP_PAGE));
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

// "Ctrl+P" as the help page writes it: <kbd>Ctrl</kbd>+<kbd>P</kbd>.
QString asKbd(const QKeySequence& keys) {
    QStringList parts = keys.toString(QKeySequence::PortableText).split(u'+');
    for (QString& p : parts)
        p = QStringLiteral("<kbd>") + p + QStringLiteral("</kbd>");
    return parts.join(u'+');
}

bool iconOnly(const QAbstractButton* b) {
    if (auto* tool = qobject_cast<const QToolButton*>(b); tool && !tool->icon().isNull())
        return tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->text().isEmpty();
    return b->text().isEmpty() && !b->icon().isNull();
}

} // namespace

Q_DECLARE_METATYPE(Effect)

class TestKeyboardAccess : public QObject {
    Q_OBJECT
private slots:
    void tabReachesEveryToolbarButton() {
        Window w;
        QVERIFY(w.settled);
        QVERIFY(w.active);
        // Playing, so that the record button is enabled and takes the focus too.
        w.press(QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(w.playing());
        QTRY_VERIFY(w.form().ui().tb_Rec->isEnabled());
        const QList<QWidget*> stops = w.tabStops();
        const QList<QWidget*> buttons = w.toolbarButtons();
        QVERIFY(buttons.size() >= 10);
        for (QWidget* b : buttons)
            QVERIFY2(stops.contains(b), qPrintable(b->objectName()));
    }

    void shortcutsDoWhatTheyShow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<Effect>("effect");
        QTest::newRow("play and stop")
            << "tb_Play" << QKeySequence(Qt::CTRL | Qt::Key_P) << Effect::Playing;
        QTest::newRow("mute") << "tb_Mute" << QKeySequence(Qt::CTRL | Qt::Key_M) << Effect::Muted;
        QTest::newRow("record") << "tb_Rec" << QKeySequence(Qt::CTRL | Qt::Key_R)
                                << Effect::Recording;
    }
    void shortcutsDoWhatTheyShow() {
        QFETCH(QString, action);
        QFETCH(QKeySequence, keys);
        QFETCH(Effect, effect);
        Window w;
        QVERIFY(w.settled);
        QVERIFY(w.active);
        auto* a = w.form().findChild<QAction*>(action);
        QVERIFY(a);
        QCOMPARE(a->shortcut(), keys);
        QVERIFY2(a->toolTip().endsWith(u'(' + keys.toString(QKeySequence::NativeText) + u')'),
                 qPrintable(a->toolTip()));
        QVERIFY2(helpPage().contains(asKbd(keys)), qPrintable(asKbd(keys)));

        if (effect != Effect::Playing) {
            w.press(QKeySequence(Qt::CTRL | Qt::Key_P));
            QVERIFY(w.playing());
            QTRY_VERIFY(a->isEnabled());
        }
        QVERIFY(!effectOn(w.form(), effect));
        w.press(keys);
        QTRY_VERIFY(effectOn(w.form(), effect));
        if (effect == Effect::Playing)
            QVERIFY(w.playing());
        if (effect == Effect::Recording) {
            // A second of sound in the file, so that there is a file to announce.
            QLabel* clock = w.form().ui().l_Recording;
            QTRY_VERIFY_WITH_TIMEOUT(clock->text().startsWith(QStringLiteral("Czas nagrania")) &&
                                         !clock->text().endsWith(QStringLiteral("00:00:00")),
                                     20000);
        }
        w.press(keys);
        QTRY_VERIFY(!effectOn(w.form(), effect));
        if (effect == Effect::Recording) {
            // Released by its key, the file is finished and announced as by the button.
            const QStringList files = w.recordings();
            QCOMPARE(files.size(), 1);
            QCOMPARE(w.f.boxes.boxes.size(), 1);
            QVERIFY(w.f.boxes.boxes[0].text.endsWith(files[0]));
        }
        QVERIFY(w.f.boxes.boxes.size() <= 1);
    }

    // Walks every button of the window, so that a new one without them fails.
    void iconOnlyButtonsHaveAPolishNameAndDescription_data() {
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<bool>("muted");
        QTest::newRow("at rest") << false << false;
        QTest::newRow("editor open") << true << false;
        QTest::newRow("muted") << false << true;
    }
    void iconOnlyButtonsHaveAPolishNameAndDescription() {
        QFETCH(bool, editorOpen);
        QFETCH(bool, muted);
        Window w;
        QVERIFY(w.settled);
        if (editorOpen)
            w.form().sb_EdytujClick();
        if (muted)
            w.form().tb_MuteClick();
        QCOMPARE(w.form().ui().panel_DodajEdytuj->isVisible(), editorOpen);
        QCOMPARE(w.form().Core().playback().muted(), muted);
        int checked = 0;
        for (QAbstractButton* b : w.form().findChildren<QAbstractButton*>()) {
            if (!iconOnly(b))
                continue;
            ++checked;
            const QString who = b->objectName() + u' ' + b->metaObject()->className();
            const QString name = b->accessibleName();
            const QString description = b->accessibleDescription();
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(who));
            QVERIFY2(!description.trimmed().isEmpty(), qPrintable(who));
            // Not the internal caption ("PLAY", "Wiz") a reader would fall back to.
            QVERIFY2(name != b->text(), qPrintable(who));
            QVERIFY2(description != name, qPrintable(who));
            // What the desktop's accessibility bus is handed.
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(b);
            QVERIFY2(spoken, qPrintable(who));
            QCOMPARE(spoken->text(QAccessible::Name), name);
            QCOMPARE(spoken->text(QAccessible::Description), description);
        }
        QVERIFY(checked >= 15); // ten on the toolbars, five in the list's panels
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboard_access.moc"
