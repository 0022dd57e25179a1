// The real window's file dialogs for lists and playlists open in the current list's folder,
// then in the folder last used, which the program keeps across starts.
#include "MainWindowFixture.h"
#include "settings/TOpcje.h"
#include "shell/Tf_MainForm.h"
#include "shell/Tf_MainFormUi.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace kalvena;

namespace {

// A one-group list with a single station, written to disk so the window has a current list and so
// a folder for its dialogs.
const QByteArray kList = "<list><group description=\"Rock\">"
                         "<station def_url=\"http://a.example/stream\" name=\"Alfa\" "
                         "program=\"\"><url>http://a.example/stream</url></station>"
                         "</group></list>";

// Looks the command up by object name over the whole window; the result is null when no action has
// that name, which callers check before triggering it.
QAction* command(Tf_MainForm& form, const QString& name) {
    return form.findChild<QAction*>(name);
}

// Makes every missing folder on the way first, so a file under a new folder can be written; the
// result is true only when the folder exists, the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly) &&
           f.write(bytes) == bytes.size();
}

} // namespace

// Each test builds its own window through the fixture, which records the folder every file dialog
// opened in and what was shown in message boxes.
class TestListDialogs : public QObject {
    Q_OBJECT
private slots:
    // Each dialog the list menu opens; a cancel changes nothing.
    void aFirstDialogOpensInTheListsFolder_data() {
        // Each row names one menu action; all three must open their first dialog in the same
        // folder.
        QTest::addColumn<QString>("action");
        QTest::newRow("open a list") << "Otwrzlistodtwarzania1";
        QTest::newRow("save the list as") << "Zapiszlistodtwarzania1";
        QTest::newRow("import a playlist") << "Importuj1";
    }
    void aFirstDialogOpensInTheListsFolder() {
        QFETCH(QString, action);
        test::MainWindowFixture f;
        const QString folder = f.env.home() + QStringLiteral("/listy zażółć");
        QVERIFY(writeFile(folder + QStringLiteral("/radio.isr"), kList));
        test::MainWindowFixture::setString(QStringLiteral("DefStatLst"),
                                           folder + QStringLiteral("/radio.isr"));
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        QAction* a = command(form, action);
        QVERIFY(a);
        // One empty answer acts as a cancel, so the dialog comes up once and nothing is opened,
        // saved or imported.
        f.files.chosen = {QString()};
        a->trigger();
        // One recorded folder means exactly one dialog was shown.
        QCOMPARE(f.files.folders.size(), 1);
        QCOMPARE(f.files.folders.first(), folder);
        // A cancelled dialog stores no folder, so the remembered folder stays empty and the
        // current list's folder is what was used.
        QCOMPARE(form.Core().settings().ListFolder(), QString());
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    void theFolderUsedLastIsTheNextAndOutlivesTheProgram() {
        test::MainWindowFixture f;
        const QString home = f.env.home();
        const QString other = home + QStringLiteral("/inne");
        f.rememberList(QStringLiteral("radio.isr"), kList);
        QVERIFY(QDir().mkpath(other));
        Tf_MainForm& form = f.create();
        QVERIFY(f.showAndSettle());
        // A copy saved elsewhere: the list stays where it was, the dialogs follow the user.
        f.files.chosen = {other + QStringLiteral("/kopia.isr"), QString()};
        form.ui().Zapiszlistodtwarzania1->trigger();
        QVERIFY(QFile::exists(other + QStringLiteral("/kopia.isr")));
        // The save dialog still began in the current list's folder, as no folder had been used
        // before.
        QCOMPARE(f.files.folders.value(0), home);
        QCOMPARE(form.Core().settings().StationListPath(), home + QStringLiteral("/radio.isr"));
        form.ui().Otwrzlistodtwarzania1->trigger();
        // The open dialog now begins where the copy was saved.
        QCOMPARE(f.files.folders.value(1), other);

        // Closing through the command writes the settings; the window is then destroyed and
        // rebuilt, so the folder must come back from what was stored.
        form.ui().Zamknij1->trigger();
        f.form.reset();
        Tf_MainForm& again = f.create();
        QVERIFY(f.showAndSettle());
        QCOMPARE(again.ListDialogFolder(), other);
        // Gone since: the current list's folder takes over.
        QVERIFY(QDir(other).removeRecursively());
        QCOMPARE(again.ListDialogFolder(), home);
        QVERIFY(f.boxes.boxes.isEmpty());
    }
};

QTEST_MAIN(TestListDialogs)
#include "test_list_dialogs.moc"
