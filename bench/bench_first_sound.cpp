// Time from the user's double click on a station to the first audible sample at the sound
// server, against the audio library's own time from opening the same stream to its first
// sample, side by side and alternating. Run through bench/first_sound.sh, which starts the
// PulseAudio null sink and the loopback icecast and exports their addresses.
#include "MainWindowFixture.h"
#include "audio/AudioEngine.h"
#include "playback/StreamPlayer.h"
#include "stations/view/StationListWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSlider>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace kalvena;

namespace {

constexpr int kRounds = 7;

// Listens at the sink's monitor and notes when sound first arrives after arm().
class FirstSound {
public:
    explicit FirstSound(const QString& sink) {
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                      QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                      QStringLiteral("--latency-msec=10")});
        parec_.waitForStarted();
    }
    ~FirstSound() {
        parec_.kill();
        parec_.waitForFinished();
    }
    void arm() {
        drain();
        clock_.start();
    }
    // Milliseconds from arm() to the first loud sample, or -1 after the time-out.
    double wait(int timeoutMs) {
        while (clock_.elapsed() < timeoutMs) {
            if (!parec_.waitForReadyRead(50))
                QApplication::processEvents();
            const QByteArray data = parec_.readAll();
            const auto* samples = reinterpret_cast<const qint16*>(data.constData());
            for (qsizetype i = 0; i < data.size() / 2; ++i) {
                if (std::abs(samples[i]) > 1000)
                    return double(clock_.nsecsElapsed()) / 1e6;
            }
            QApplication::processEvents();
        }
        return -1;
    }
    void drain() {
        QApplication::processEvents();
        parec_.readAll();
    }

private:
    QProcess parec_;
    QElapsedTimer clock_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString url = qEnvironmentVariable("ICECAST_URL") + qEnvironmentVariable("ICECAST_MP3");
    const QString sink = qEnvironmentVariable("KALVENA_TEST_SINK");
    if (url.isEmpty() || sink.isEmpty()) {
        std::fprintf(stderr, "run through bench/first_sound.sh\n");
        return 2;
    }

    test::MainWindowFixture f;
    f.rememberList(QStringLiteral("lista.isr"),
                   QStringLiteral("<list><group description=\"Test\"><station def_url=\"%1\" "
                                  "name=\"Ton\" program=\"\"/></group></list>")
                       .arg(url)
                       .toUtf8());
    test::MainWindowFixture::setInt(QStringLiteral("ShowLastSelected"), 0);
    test::MainWindowFixture::setInt(QStringLiteral("ExpandGroup"), 1);
    test::MainWindowFixture::Options options;
    options.realOutput = true;
    Tf_MainForm& form = f.create(options);
    f.showAndSettle();
    auto* view = form.ui().lv_Stacje;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (view->topLevelItem(i)->text(0) == QStringLiteral("Ton"))
            view->setCurrentItem(view->topLevelItem(i));
    }

    // Full volume, as the library alone plays: at the window's first-run third the tone
    // hardly reaches the level that counts as sound.
    form.ui().sb_Glos->setValue(100);

    // The library alone: the window's own engine, set up as the program sets it up, driven
    // directly while the window plays nothing.
    audio::AudioEngine& library = form.Core().engine();

    FirstSound sound(sink);
    std::vector<double> window, alone;
    for (int round = 0; round < kRounds; ++round) {
        sound.arm();
        form.lv_StacjeDblClick();
        window.push_back(sound.wait(20000));
        form.tb_StopClick();
        settle(1500);

        sound.arm();
        const audio::StreamHandle s =
            library.createUrl(url.toStdString(), audio::StreamBlock | audio::StreamStatus);
        library.play(s);
        alone.push_back(sound.wait(20000));
        library.freeStream(s);
        settle(1500);
    }
    std::printf("| path | first audible sample (median of %d) |\n|---|---:|\n", kRounds);
    std::printf("| double click in the window | %.0f ms |\n", median(window));
    std::printf("| the audio library alone (open + play) | %.0f ms |\n", median(alone));
    std::printf("| difference | %.0f ms |\n", median(window) - median(alone));
    for (const auto& [name, times] : {std::pair{"window", &window}, std::pair{"library", &alone}}) {
        std::printf("\n%s, each round:", name);
        for (double ms : *times)
            std::printf(" %.0f", ms);
    }
    std::printf(" ms\n");
    return 0;
}
