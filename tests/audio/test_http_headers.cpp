// Status lines and header lists as servers send them, SHOUTcast's "ICY 200 OK" included.
#include "audio/net/HttpResponseHeaders.h"
#include "audio/net/HttpStatusLine.h"

#include <QTest>

using namespace kalvena::audio;

class TestHttpHeaders : public QObject {
    Q_OBJECT
private slots:
    void statusLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("icy");
        QTest::newRow("ICY 200 OK") << "ICY 200 OK\r\n" << true << "ICY" << 200 << "OK" << true;
        QTest::newRow("HTTP/1.0 200 OK")
            << "HTTP/1.0 200 OK" << true << "HTTP/1.0" << 200 << "OK" << false;
        QTest::newRow("HTTP/1.1 302") << "HTTP/1.1 302\r\n"
                                      << true << "HTTP/1.1" << 302 << "" << false;
        QTest::newRow("HTTP/1.1 302 Found")
            << "HTTP/1.1 302 Found" << true << "HTTP/1.1" << 302 << "Found" << false;
        QTest::newRow("ICY 404 Resource Not Found")
            << "ICY 404 Resource Not Found" << true << "ICY" << 404 << "Resource Not Found" << true;
        QTest::newRow("HTTP/2 500") << "HTTP/2 500 " << true << "HTTP/2" << 500 << "" << false;
        QTest::newRow("header line") << "icy-name: Radio" << false << "" << 0 << "" << false;
        QTest::newRow("two-digit code") << "HTTP/1.1 20 OK" << false << "" << 0 << "" << false;
        QTest::newRow("four-digit code") << "HTTP/1.1 2000 OK" << false << "" << 0 << "" << false;
        QTest::newRow("garbage") << "\x7f\x45LF" << false << "" << 0 << "" << false;
        QTest::newRow("empty") << "" << false << "" << 0 << "" << false;
    }

    void statusLine() {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        const auto status = HttpStatusLine::parse(line.toStdString());
        QCOMPARE(status.has_value(), valid);
        if (!valid)
            return;
        QTEST(QString::fromStdString(status->protocol), "protocol");
        QTEST(status->code, "code");
        QTEST(QString::fromStdString(status->reason), "reason");
        QTEST(status->isIcy(), "icy");
    }

    // After a redirect only the last answer's headers count; names match in any case; the
    // values keep what the server sent.
    void keepsTheLastAnswer() {
        HttpResponseHeaders headers;
        QVERIFY(headers.addLine("HTTP/1.1 302 Found\r\n"));
        headers.addLine("Location: /next\r\n");
        headers.addLine("\r\n");
        QVERIFY(headers.complete());
        QVERIFY(headers.addLine("ICY 200 OK\r\n"));
        QVERIFY(!headers.complete());
        headers.addLine("icy-name: Radio Kalvena\r\n");
        headers.addLine("icy-br:128\r\n");
        headers.addLine("Content-Type: audio/mpeg\r\n");
        headers.addLine("\r\n");
        QVERIFY(headers.complete());
        QCOMPARE(headers.status()->code, 200);
        QVERIFY(headers.status()->isIcy());
        QCOMPARE(headers.value("ICY-NAME"), std::optional<std::string>("Radio Kalvena"));
        QCOMPARE(headers.value("content-type"), std::optional<std::string>("audio/mpeg"));
        QVERIFY(!headers.value("location"));
        const std::string expected("ICY 200 OK\0icy-name: Radio Kalvena\0icy-br:128\0"
                                   "Content-Type: audio/mpeg\0\0",
                                   72);
        QCOMPARE(headers.tagList(), expected);
    }

    void ignoresLinesBeforeAStatusLine() {
        HttpResponseHeaders headers;
        headers.addLine("icy-name: stray\r\n");
        headers.addLine("\r\n");
        QVERIFY(!headers.complete());
        QVERIFY(headers.lines().empty());
    }
};

QTEST_APPLESS_MAIN(TestHttpHeaders)
#include "test_http_headers.moc"
