// Qt's own texts in Polish under a Polish locale, from the translations Debian installs: the
// standard buttons of a question box, key names as menus show them, and the file dialog,
// which also opens in the folder it is given. Run with LANG=pl_PL.UTF-8, as a Polish desktop
// starts the program.
#include "platform/QtTranslations.h"
#include "platform/view/QtFileDialogs.h"
#include "platform/view/QtMessageBoxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kalvena;

namespace {

QString withoutMnemonic(QString text) {
    return text.remove(u'&');
}

// Runs `inspect` on the first modal dialog of type T once it shows, while `open` waits in it.
template <typename T>
void whileOpen(const std::function<void()>& open, const std::function<void(T*)>& inspect) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        inspect(dialog);
    });
    poll.start();
    open();
    QVERIFY2(seen, "the dialog never showed");
}

} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The program's own call, with the locale the environment gives.
        QVERIFY2(QLocale::system().name() == QStringLiteral("pl_PL"),
                 "no pl_PL.UTF-8 locale: scripts/install-deps.sh generates it");
        QVERIFY2(QtTranslations::install(*qApp, QLocale::system()),
                 "no Polish Qt translations: scripts/install-deps.sh installs them");
    }

    void aLocaleWithoutTranslationsIsRefused() {
        QVERIFY(!QtTranslations::install(*qApp, QLocale::c()));
    }

    void aQuestionBoxAnswersTakOrNie_data() {
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Tak") << int(QMessageBox::Yes) << true;
        QTest::newRow("Nie") << int(QMessageBox::No) << false;
    }
    void aQuestionBoxAnswersTakOrNie() {
        QFETCH(int, press);
        QFETCH(bool, answer);
        QtMessageBoxes boxes;
        QString yes;
        QString no;
        bool answered = !answer;
        whileOpen<QMessageBox>(
            [&] {
                answered = boxes.ask(nullptr, QStringLiteral("UWAGA !!!"),
                                     QStringLiteral("Czy chcesz zastąpić plik?"));
            },
            [&](QMessageBox* box) {
                yes = withoutMnemonic(box->button(QMessageBox::Yes)->text());
                no = withoutMnemonic(box->button(QMessageBox::No)->text());
                box->button(QMessageBox::StandardButton(press))->click();
            });
        QCOMPARE(yes, QStringLiteral("Tak"));
        QCOMPARE(no, QStringLiteral("Nie"));
        QCOMPARE(answered, answer);
    }

    // The names the list's context menu shows beside its commands.
    void keyNamesArePolish_data() {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("polish");
        QTest::newRow("Space") << QKeyCombination(Qt::Key_Space) << "Spacja";
        QTest::newRow("Return") << QKeyCombination(Qt::Key_Return) << "Enter";
        QTest::newRow("Ctrl+Return") << (Qt::CTRL | Qt::Key_Return) << "Ctrl+Enter";
        QTest::newRow("Shift+Space") << (Qt::SHIFT | Qt::Key_Space) << "Shift+Spacja";
        // As Polish keyboards print it.
        QTest::newRow("Del") << QKeyCombination(Qt::Key_Delete) << "Del";
    }
    void keyNamesArePolish() {
        QFETCH(QKeyCombination, key);
        const QString shown = QKeySequence(key).toString(QKeySequence::NativeText);
        QTEST(shown, "polish");
    }

    // Opened in the folder given, with Polish labels and buttons; cancelled, it gives nothing.
    void theFileDialogIsPolishAndOpensInTheGivenFolder_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void theFileDialogIsPolishAndOpensInTheGivenFolder() {
        QFETCH(bool, save);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QtFileDialogs files;
        QString shownFolder;
        QString lookIn;
        QString accept;
        QString cancel;
        QString chosen = QStringLiteral("not asked");
        whileOpen<QFileDialog>(
            [&] {
                const QString filter =
                    QStringLiteral("Plik internetowych stacji radiowych (*.isr)");
                chosen =
                    save ? files.saveFile(nullptr, QStringLiteral("Zapisz"), filter, folder.path())
                         : files.openFile(nullptr, QStringLiteral("Otwórz"), filter, folder.path());
            },
            [&](QFileDialog* dialog) {
                shownFolder = dialog->directory().absolutePath();
                if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel")))
                    lookIn = label->text();
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                accept = withoutMnemonic(buttons->buttons().constFirst()->text());
                if (QPushButton* b = buttons->button(QDialogButtonBox::Cancel))
                    cancel = withoutMnemonic(b->text());
                dialog->reject();
            });
        QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
        QCOMPARE(lookIn, QStringLiteral("Szukaj w:"));
        QCOMPARE(accept, save ? QStringLiteral("Zachowaj") : QStringLiteral("Otwórz"));
        QCOMPARE(cancel, QStringLiteral("Anuluj"));
        QCOMPARE(chosen, QString());
    }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
