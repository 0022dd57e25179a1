// What a hostile station can make the library do with a body sent as "audio/mpeg": nothing
// beyond refusing it. Each body asks FFmpeg to open a local file, bind a UDP port or inflate
// an archive (tests/fixtures/hostile_bodies.py); the test watches the files with inotify, the
// ports in /proc/net and the process's peak memory.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kalvena::audio;
using kalvena::test::FixtureInfo;
using kalvena::test::NullEngine;

Q_DECLARE_METATYPE(AudioError)

namespace {
// Every open of, or read from, a file in one folder (not its subfolders).
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FolderWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool valid() const { return fd_ >= 0; }
    QStringList touched() const {
        QStringList names;
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                names << (event->len ? QString::fromLocal8Bit(event->name) : QStringLiteral("."));
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_ = -1;
};

int freeUdpPort() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

// Whether anything on this machine has the UDP port bound, over IPv4 or IPv6.
bool udpPortBound(int port) {
    const QString needle = QStringLiteral(":%1 ").arg(port, 4, 16, QChar(u'0')).toUpper();
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 1 && (QString::fromLatin1(fields[1]) + u' ').endsWith(needle))
                return true;
        }
    }
    return false;
}

qint64 peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}
} // namespace

class TestHostileStreams : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};
    QTemporaryDir secrets_;
    QString secret_;

private slots:
    void initTestCase() {
        QVERIFY2(faults_.isValid(), qPrintable(faults_.error()));
        QVERIFY(secrets_.isValid());
        // The file the bodies point at, by absolute name or relative to the working folder.
        secret_ = secrets_.filePath(QStringLiteral("secret.m4a"));
        QFile file(secret_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("private");
    }

    void refusedWithoutTouchingAnything_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<AudioError>("error");
        QTest::newRow("DASH manifest naming a local file") << "dash" << AudioError::NotAudio;
        QTest::newRow("ffconcat script") << "ffconcat" << AudioError::NotAudio;
        QTest::newRow("SDP naming a UDP port") << "sdp" << AudioError::NotAudio;
        QTest::newRow("gzip body, Content-Encoding: gzip") << "gzip" << AudioError::NotAudio;
        QTest::newRow("gzip body, unannounced") << "gzip-raw" << AudioError::NotAudio;
        QTest::newRow("HLS playlist with file: segments") << "hls-file" << AudioError::NotAudio;
        QTest::newRow("binaural-beat script") << "sbg" << AudioError::NotAudio;
    }

    void refusedWithoutTouchingAnything() {
        QFETCH(QString, kind);
        QFETCH(AudioError, error);
        NullEngine null;
        QVERIFY(null.started);
        const int port = freeUdpPort();
        const QString url = faults_.value(QStringLiteral("FAULT_URL")) +
                            QStringLiteral("/hostile/") + kind + QStringLiteral("?port=") +
                            QString::number(port) + QStringLiteral("&secret=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(secret_));
        const QString previousFolder = QDir::currentPath();
        QDir::setCurrent(secrets_.path()); // where relative names in the bodies lead
        const FolderWatch watch(secrets_.path());
        QVERIFY(watch.valid());
        const qint64 peakBefore = peakResidentKiB();

        auto opening = std::async(std::launch::async, [&] {
            const StreamHandle stream = null.engine->createUrl(url.toStdString(), 0);
            return std::make_pair(stream, AudioEngine::errorCode());
        });
        // Watched while the open runs: an SDP's socket would be bound only meanwhile.
        bool portSeen = false;
        while (opening.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            portSeen = portSeen || udpPortBound(port);
        const auto [stream, code] = opening.get();
        QDir::setCurrent(previousFolder);

        QCOMPARE(stream, StreamHandle(0));
        QCOMPARE(code, error);
        QCOMPARE(watch.touched(), QStringList());
        QVERIFY(!portSeen && !udpPortBound(port));
        const qint64 grown = peakResidentKiB() - peakBefore;
        QVERIFY2(grown < 100 * 1024, qPrintable(QStringLiteral("peak grew %1 KiB").arg(grown)));
    }
};

QTEST_GUILESS_MAIN(TestHostileStreams)
#include "test_hostile_streams.moc"
