// What a hostile station can make the library do: nothing beyond refusing it, saying why.
// Bodies sent as "audio/mpeg" ask FFmpeg to open a local file, bind a UDP port or inflate an
// archive (tests/fixtures/hostile_bodies.py); the test watches the files with inotify, the
// ports in /proc/net and the process's peak memory. Other sources try to wear the library out
// (tests/fixtures/exhausting_sources.py): a list of 40,000 dead entries, HLS playlists without
// end or rest, containers that hold memory before any sound; the test watches the process's
// threads, its peak memory and what the server was asked for.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <functional>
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

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// The peak starts again from what is resident now, so that a row's peak is its own.
void resetPeakResident() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// What a bounded open may add to the peak: a few times the bound of what is read, and
// ThreadSanitizer keeps shadow memory for every byte touched.
#if defined(__SANITIZE_THREAD__)
constexpr qint64 kBoundedGrowthKiB = 160 * 1024;
#else
constexpr qint64 kBoundedGrowthKiB = 64 * 1024;
#endif

qint64 peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}
struct WatchedOpen {
    StreamHandle stream = 0;
    AudioError code = AudioError::Ok;
    int threadsAdded = 0;    // at most, over those before the open
    qint64 peakGrownKiB = 0; // over what was resident before the open
};

// Opens url on another thread and watches the process meanwhile; `look` runs at each glance.
WatchedOpen openWatched(AudioEngine& engine, const std::string& url,
                        const std::function<void()>& look = {}) {
    resetPeakResident();
    const qint64 peakBefore = peakResidentKiB();
    const int threadsBefore = threadCount();
    WatchedOpen watched;
    auto opening = std::async(std::launch::async, [&] {
        const StreamHandle stream = engine.createUrl(url, 0);
        return std::make_pair(stream, AudioEngine::errorCode());
    });
    do {
        watched.threadsAdded = std::max(watched.threadsAdded, threadCount() - threadsBefore);
        if (look)
            look();
    } while (opening.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready);
    std::tie(watched.stream, watched.code) = opening.get();
    watched.peakGrownKiB = peakResidentKiB() - peakBefore;
    return watched;
}
} // namespace

class TestHostileStreams : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};
    QTemporaryDir secrets_;
    QString secret_;

    std::string url(const QString& path) const {
        return (faults_.value(QStringLiteral("FAULT_URL")) + path).toStdString();
    }
    // The targets the fault server was asked for that begin with `prefix`.
    QStringList requested(const QString& prefix) const {
        QFile log(faults_.value(QStringLiteral("REQUEST_LOG")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& line : log.readAll().split('\n'))
            if (line.startsWith(prefix.toUtf8()))
                out << QString::fromUtf8(line);
        return out;
    }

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

        // Watched while the open runs: an SDP's socket would be bound only meanwhile.
        bool portSeen = false;
        const WatchedOpen opened = openWatched(*null.engine, url.toStdString(),
                                               [&] { portSeen = portSeen || udpPortBound(port); });
        QDir::setCurrent(previousFolder);

        QCOMPARE(opened.stream, StreamHandle(0));
        QCOMPARE(opened.code, error);
        QCOMPARE(watch.touched(), QStringList());
        QVERIFY(!portSeen && !udpPortBound(port));
        QVERIFY2(opened.peakGrownKiB < 100 * 1024,
                 qPrintable(QStringLiteral("peak grew %1 KiB").arg(opened.peakGrownKiB)));
    }

    // Each entry's attempt ends, threads and all, before the next; the first hundred are tried.
    void deadEntriesTriedOneAtATimeThenCut() {
        NullEngine null;
        QVERIFY(null.started);
        const WatchedOpen opened = openWatched(*null.engine, url("/exhaust/dead40000.m3u"));
        QCOMPARE(opened.stream, StreamHandle(0));
        QCOMPARE(opened.code, AudioError::ListCut);
        // The open's own thread and one attempt's download thread, with a little to spare.
        QVERIFY2(opened.threadsAdded <= 4,
                 qPrintable(QStringLiteral("%1 threads more").arg(opened.threadsAdded)));
        QVERIFY2(opened.peakGrownKiB < kBoundedGrowthKiB,
                 qPrintable(QStringLiteral("peak grew %1 KiB").arg(opened.peakGrownKiB)));
    }

    void hlsFetchesBounded_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<AudioError>("error");
        QTest::addColumn<int>("maxRequests");
        const auto hls = [](const QString& name) {
            return QStringLiteral("/exhaust/hls/") + QUuid::createUuid().toString(QUuid::Id128) +
                   u'/' + name;
        };
        QTest::newRow("variant that never ends")
            << hls("master.m3u8?variant=huge") << AudioError::ListTooLarge << 2;
        QTest::newRow("variant of 30,000 segments")
            << hls("master.m3u8?variant=many") << AudioError::ListTooLarge << 2;
        QTest::newRow("master naming itself") << hls("self.m3u8") << AudioError::Playlist << 2;
        // The guard's burst of 40, the first reading of ours, and what FFmpeg asked at once.
        QTest::newRow("empty segments reloaded without pause")
            << hls("storm.m3u8") << AudioError::TooManyRequests << 45;
    }

    void hlsFetchesBounded() {
        QFETCH(QString, path);
        QFETCH(AudioError, error);
        QFETCH(int, maxRequests);
        NullEngine null;
        QVERIFY(null.started);
        const WatchedOpen opened = openWatched(*null.engine, url(path));
        QCOMPARE(opened.stream, StreamHandle(0));
        QCOMPARE(opened.code, error);
        QVERIFY2(opened.peakGrownKiB < kBoundedGrowthKiB,
                 qPrintable(QStringLiteral("peak grew %1 KiB").arg(opened.peakGrownKiB)));
        const int requests = int(requested(path.section(u'/', 0, 3)).size());
        QVERIFY2(requests <= maxRequests, qPrintable(QStringLiteral("%1 requests").arg(requests)));
    }

    // It played, then its playlist turned endless at a reload: the stream ends saying why,
    // rather than playing on over a growing playlist or reconnecting to it for minutes.
    void liveHlsThatTurnsEndlessEndsSayingWhy() {
        NullEngine null;
        QVERIFY(null.started);
        resetPeakResident();
        const qint64 peakBefore = peakResidentKiB();
        const QString path = QStringLiteral("/exhaust/hls/") +
                             QUuid::createUuid().toString(QUuid::Id128) +
                             QStringLiteral("/turns-endless.m3u8");
        const StreamHandle stream = null.engine->createUrl(url(path), 0);
        QVERIFY2(stream, errorName(AudioEngine::errorCode()));
        std::atomic<int> why{-1};
        QVERIFY(null.engine->setSync(
            stream, SyncType::End, 0,
            [&why](SyncHandle, StreamHandle, std::uint32_t data) { why = int(data); }));
        QVERIFY(null.engine->play(stream));
        QTRY_VERIFY_WITH_TIMEOUT(why != -1, 30000);
        QCOMPARE(AudioError(why.load()), AudioError::ListTooLarge);
        const qint64 grown = peakResidentKiB() - peakBefore;
        QVERIFY2(grown < kBoundedGrowthKiB,
                 qPrintable(QStringLiteral("peak grew %1 KiB").arg(grown)));
        QVERIFY(null.engine->freeStream(stream));
    }

    void containersBoundedBeforeSound_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("Matroska with a 250 MB attachment") << "/exhaust/mkv-attachment";
        QTest::newRow("Ogg whose first packet never ends") << "/exhaust/ogg-endless-packet";
    }

    void containersBoundedBeforeSound() {
        QFETCH(QString, path);
        NullEngine null;
        QVERIFY(null.started);
        const WatchedOpen opened = openWatched(*null.engine, url(path));
        QCOMPARE(opened.stream, StreamHandle(0));
        QCOMPARE(opened.code, AudioError::DataTooLarge);
        QVERIFY2(opened.peakGrownKiB < kBoundedGrowthKiB,
                 qPrintable(QStringLiteral("peak grew %1 KiB").arg(opened.peakGrownKiB)));
    }
};

QTEST_GUILESS_MAIN(TestHostileStreams)
#include "test_hostile_streams.moc"
