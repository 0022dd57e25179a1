// A recording split by song names each file after its song: safely, never over another file,
// and tagged with that song.
#include "playback/SongRecordingFiles.h"
#include "playback/StreamMetadata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kalvena::SongRecordingFiles;
using kalvena::StreamMetadata;
using kalvena::audio::TagType;

class TestSongRecordingFiles : public QObject {
    Q_OBJECT
private slots:
    void namesAreSafe_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain, Polish letters")
            << QStringLiteral("Kult - Arahja, Łódź") << QStringLiteral("Kult - Arahja, Łódź");
        QTest::newRow("a path in the title") << QStringLiteral("AC/DC - ../../etc/passwd")
                                             << QStringLiteral("AC_DC - .._.._etc_passwd");
        QTest::newRow("what FAT refuses")
            << QStringLiteral("a\\b:c*d?e\"f<g>h|i") << QStringLiteral("a_b_c_d_e_f_g_h_i");
        QTest::newRow("control characters")
            << QStringLiteral("a\tb\nc\x7f") << QStringLiteral("a_b_c_");
        QTest::newRow("hidden, trailing dots")
            << QStringLiteral(" ..ukryty. . ") << QStringLiteral("ukryty");
        QTest::newRow("nothing left") << QStringLiteral(" . ") << QString();
    }
    void namesAreSafe() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(SongRecordingFiles::fileName(title), name);
    }

    // A file name holds at most 255 bytes: a long title is cut, never inside a letter.
    void aLongTitleIsCutToFit() {
        const QString name = SongRecordingFiles::fileName(
            QString(150, QChar(0x0142)) + QStringLiteral("\U0001F3B5").repeated(40));
        QVERIFY(name.toUtf8().size() <= 200);
        QVERIFY(name.toUtf8().size() > 190);
        QVERIFY(!name.back().isHighSurrogate());
    }

    // The same song twice gets " (2)"; a song without a title goes on in its file.
    void filesNeverOverwriteAndCarryTheirSong() {
        QTemporaryDir dir;
        SongRecordingFiles files(dir.path() + u'/', QStringLiteral("Radio Żółw"),
                                 QDate(2026, 12, 13));
        const auto first = files.fileFor(QStringLiteral("Wykonawca - Tytuł"));
        QVERIFY(first);
        QCOMPARE(QString::fromStdString(first->path),
                 dir.filePath(QStringLiteral("Wykonawca - Tytuł.mp3")));
        QCOMPARE(first->tags.artist, std::string("Wykonawca"));
        QCOMPARE(first->tags.title, std::string("Tytuł"));
        QCOMPARE(first->tags.station, std::string("Radio Żółw"));
        QCOMPARE(first->tags.year, 2026);
        QFile taken(QString::fromStdString(first->path));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QCOMPARE(QString::fromStdString(files.fileFor(QStringLiteral("Wykonawca - Tytuł"))->path),
                 dir.filePath(QStringLiteral("Wykonawca - Tytuł (2).mp3")));
        QCOMPARE(files.lastPath(), dir.filePath(QStringLiteral("Wykonawca - Tytuł (2).mp3")));
        QVERIFY(!files.fileFor(QString()));
        QCOMPARE(files.lastPath(), dir.filePath(QStringLiteral("Wykonawca - Tytuł (2).mp3")));
    }

    // What names a song, from each kind of tag change the library reports.
    void theSongOfATagChange_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("tags");
        QTest::addColumn<QString>("title");
        QTest::newRow("ICY") << int(TagType::Meta)
                             << QByteArray("StreamTitle='Wykonawca 1 - Piosenka 5';StreamUrl='';")
                             << QStringLiteral("Wykonawca 1 - Piosenka 5");
        QTest::newRow("ICY, no title")
            << int(TagType::Meta) << QByteArray("StreamUrl='x';") << QString();
        QTest::newRow("Ogg") << int(TagType::Ogg) << QByteArray("ARTIST=Kult\0TITLE=Arahja\0\0", 26)
                             << QStringLiteral("Kult - Arahja");
        QTest::newRow("ASF") << int(TagType::Wma)
                             << QByteArray("author=x\0title=Tom &amp; Jerry\0\0", 32)
                             << QStringLiteral("Tom & Jerry");
    }
    void theSongOfATagChange() {
        QFETCH(int, type);
        QFETCH(QByteArray, tags);
        QFETCH(QString, title);
        QCOMPARE(StreamMetadata::songTitle(TagType(type), tags.toStdString()), title);
    }
};

QTEST_GUILESS_MAIN(TestSongRecordingFiles)
#include "test_song_recording_files.moc"
