// The X11 transfer setting is made only where the user made none.
#include "platform/ScreenTransfer.h"

#include <QTest>

using namespace kalvena;

class TestScreenTransfer : public QObject {
    Q_OBJECT
private slots:
    void setsSocketWritesUnlessTheUserChose_data() {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userValue");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing set") << false << QByteArray() << QByteArray("1");
        QTest::newRow("the user's value") << true << QByteArray("0") << QByteArray("0");
        QTest::newRow("set empty") << true << QByteArray() << QByteArray();
    }
    void setsSocketWritesUnlessTheUserChose() {
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userValue);
        QFETCH(QByteArray, expected);
        qunsetenv("QT_XCB_NO_MITSHM");
        if (userSet)
            qputenv("QT_XCB_NO_MITSHM", userValue);
        ScreenTransfer::preferSocketWrites();
        QVERIFY(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));
        QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), expected);
    }
};

QTEST_GUILESS_MAIN(TestScreenTransfer)
#include "test_screen_transfer.moc"
