// Why a station could not be played, as the failure box says it.
#include "audio/AudioError.h"
#include "playback/ConnectFailure.h"

#include <QSet>
#include <QTest>

using namespace kalvena;
using audio::AudioError;

class TestConnectFailure : public QObject {
    Q_OBJECT
private slots:
    // Every number a connection can fail with has a cause of its own, so that a refused HTML
    // page, a dead list and a missing server are never told apart only by their numbers.
    void everyConnectionErrorHasItsOwnCause() {
        QSet<QString> causes;
        const QList<AudioError> errors{
            AudioError::Address,      AudioError::Connect,         AudioError::Timeout,
            AudioError::HttpStatus,   AudioError::Protocol,        AudioError::Redirect,
            AudioError::NotAudio,     AudioError::Codec,           AudioError::Playlist,
            AudioError::Tls,          AudioError::Device,          AudioError::ListCut,
            AudioError::ListTooLarge, AudioError::TooManyRequests, AudioError::DataTooLarge};
        for (const AudioError error : errors) {
            const QString cause = ConnectFailure::reason(int(error));
            QVERIFY2(cause.startsWith(QStringLiteral("Przyczyna: ")), qPrintable(cause));
            causes << cause;
        }
        QCOMPARE(causes.size(), errors.size());
        QCOMPARE(ConnectFailure::reason(int(AudioError::Unknown)),
                 ConnectFailure::reason(12345)); // a number from a newer library
    }

    void errorStatusIsNamed_data() {
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<QString>("named");
        QTest::newRow("http 404") << "HTTP/1.1 404 Not Found"
                                  << "(odpowiedź: 404 Not Found).";
        QTest::newRow("http/2") << "HTTP/2 403"
                                << "(odpowiedź: 403).";
        QTest::newRow("icy") << "ICY 401 Service Unavailable"
                             << "(odpowiedź: 401 Service Unavailable).";
        QTest::newRow("no status line") << "Ponowne łączenie…"
                                        << "strumienia.";
        QTest::newRow("nothing") << ""
                                 << "strumienia.";
    }
    void errorStatusIsNamed() {
        QFETCH(QString, statusLine);
        QFETCH(QString, named);
        const QString cause = ConnectFailure::reason(int(AudioError::HttpStatus), statusLine);
        QVERIFY2(cause.endsWith(named), qPrintable(cause));
    }

    // The box keeps its designed first sentence; the cause follows on a line of its own.
    void boxKeepsItsTextAndAddsTheCause() {
        const QString text = ConnectFailure::boxText(int(AudioError::NotAudio));
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Nie mogę nawiązać połączenia")));
        QVERIFY(lines[0].endsWith(QStringLiteral("!!!")));
        QVERIFY(lines[1].contains(QStringLiteral("nie ma strumienia radiowego")));
    }
};

QTEST_GUILESS_MAIN(TestConnectFailure)
#include "test_connect_failure.moc"
