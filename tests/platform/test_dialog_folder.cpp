// Where the file dialogs open: the folder used last while it exists, else the current
// list's folder while it exists, else the home folder.
#include "platform/DialogFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kalvena;

class TestDialogFolder : public QObject {
    Q_OBJECT
private slots:
    void start_data() {
        // Paths below a temporary folder holding used/ and lists/radio.isr; "~" is home.
        QTest::addColumn<QString>("lastUsed");
        QTest::addColumn<QString>("currentFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last used wins") << "used"
                                        << "lists/radio.isr"
                                        << "used";
        QTest::newRow("last used with a trailing slash") << "used/"
                                                         << "lists/radio.isr"
                                                         << "used";
        QTest::newRow("last used gone") << "gone"
                                        << "lists/radio.isr"
                                        << "lists";
        QTest::newRow("last used is a file") << "lists/radio.isr"
                                             << "lists/radio.isr"
                                             << "lists";
        QTest::newRow("nothing used yet") << ""
                                          << "lists/radio.isr"
                                          << "lists";
        QTest::newRow("list not written yet") << ""
                                              << "lists/new.isr"
                                              << "lists";
        QTest::newRow("list's folder gone") << ""
                                            << "gone/radio.isr"
                                            << "~";
        QTest::newRow("no list, nothing used") << ""
                                               << ""
                                               << "~";
        QTest::newRow("both gone") << "gone"
                                   << "gone/radio.isr"
                                   << "~";
    }
    void start() {
        QFETCH(QString, lastUsed);
        QFETCH(QString, currentFile);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("used")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("lists")));
        QFile list(root.filePath(QStringLiteral("lists/radio.isr")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.close();
        const auto under = [&](const QString& p) {
            return p.isEmpty() ? p : root.filePath(p);
        };
        const QString want =
            expected == QStringLiteral("~") ? QDir::homePath() : root.filePath(expected);
        QCOMPARE(DialogFolder::start(under(lastUsed), under(currentFile)), want);
    }

    void of_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancelled") << ""
                                   << "";
        QTest::newRow("a file") << "/srv/listy/radio.isr"
                                << "/srv/listy";
        QTest::newRow("Polish letters") << "/home/zażółć/gęślą.isr"
                                        << "/home/zażółć";
        QTest::newRow("at the root") << "/radio.isr"
                                     << "/";
    }
    void of() {
        QFETCH(QString, chosen);
        QTEST(DialogFolder::of(chosen), "expected");
    }
};

QTEST_MAIN(TestDialogFolder)
#include "test_dialog_folder.moc"
