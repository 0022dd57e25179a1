// Spectrum data: the FFT's maths on synthetic signals, then the engine's call on a playing
// tone stream, from several threads at once.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "ToneMeter.h"
#include "audio/analysis/SpectrumAnalyzer.h"

#include <QTest>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <numbers>

using namespace kalvena::audio;
using kalvena::test::FixtureInfo;
using kalvena::test::NullEngine;
using kalvena::test::ToneMeter;

namespace {
constexpr double kRate = 44100.0;
using Bins = std::array<float, kSpectrumBins>;

Bins analyse(double frequency, double amplitude, double offset) {
    std::array<float, kSpectrumSamples> samples{};
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(
            offset + amplitude * std::sin(2 * std::numbers::pi * frequency * double(n) / kRate));
    SpectrumAnalyzer analyzer;
    Bins out{};
    analyzer.compute(samples, out);
    return out;
}

std::size_t peakBin(const Bins& bins) {
    return std::size_t(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

// Largest magnitude further than `guard` bins from `bin`.
float largestAwayFrom(const Bins& bins, std::size_t bin, std::size_t guard) {
    float largest = 0;
    for (std::size_t k = 0; k < bins.size(); ++k)
        if (k + guard < bin || k > bin + guard)
            largest = std::max(largest, bins[k]);
    return largest;
}
} // namespace

class TestSpectrumData : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};

private slots:
    void analyzer_data() {
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("peak");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        const double bin23 = 23 * kRate / 1024;
        QTest::newRow("1 kHz full scale: bin 23") << 1000.0 << 1.0 << 0.0 << 23 << 0.4 << 0.5;
        QTest::newRow("1 kHz at -6 dB: half") << 1000.0 << 0.5 << 0.0 << 23 << 0.2 << 0.25;
        QTest::newRow("full scale on bin 23") << bin23 << 1.0 << 0.0 << 23 << 0.499 << 0.501;
        QTest::newRow("full scale on bin 400")
            << 400 * kRate / 1024 << 1.0 << 0.0 << 400 << 0.499 << 0.501;
        QTest::newRow("DC at half scale: bin 0") << 0.0 << 0.0 << 0.5 << 0 << 0.499 << 0.501;
    }

    // A tone peaks at its bin with half its amplitude, and leaks into a few neighbours only.
    void analyzer() {
        QFETCH(double, frequency);
        QFETCH(double, amplitude);
        QFETCH(double, offset);
        QFETCH(int, peak);
        QFETCH(double, low);
        QFETCH(double, high);
        const Bins bins = analyse(frequency, amplitude, offset);
        QCOMPARE(peakBin(bins), std::size_t(peak));
        QVERIFY2(bins[std::size_t(peak)] >= low && bins[std::size_t(peak)] <= high,
                 qPrintable(QString::number(bins[std::size_t(peak)])));
        QVERIFY2(largestAwayFrom(bins, std::size_t(peak), 3) < 0.01 * bins[std::size_t(peak)],
                 qPrintable(QString::number(largestAwayFrom(bins, std::size_t(peak), 3))));
    }

    void analyzerSilenceIsZero() {
        const Bins bins = analyse(0, 0, 0);
        QVERIFY(std::all_of(bins.begin(), bins.end(), [](float v) { return v == 0.0f; }));
    }

    // What is being played shows: the tone's bin, at half the level the sink received, and
    // independent of the volume; nothing unless the stream plays.
    void streamSpectrum() {
        QVERIFY2(faults_.isValid(), qPrintable(faults_.error()));
        NullEngine null;
        QVERIFY(null.started);
        AudioEngine& engine = *null.engine;
        const StreamHandle stream =
            engine.createUrl((faults_.value("FAULT_URL") + "/media/tone1k.mp3").toStdString(), 0);
        QVERIFY(stream);
        Bins bins;
        bins.fill(1.0f);
        QVERIFY(!engine.spectrum(stream, bins));
        QCOMPARE(AudioEngine::errorCode(), AudioError::NotAvailable);
        QCOMPARE(*std::max_element(bins.begin(), bins.end()), 0.0f);

        QVERIFY(engine.play(stream));
        QVERIFY(QTest::qWaitFor([&] { return engine.isActive(stream) == ActiveState::Playing; },
                                10000));
        QTest::qWait(300);
        // The level of the last tenth of a second played: the capture began in silence.
        const auto captured = null.sink->captured();
        const std::vector<float> recent(captured.end() - 2 * 4410, captured.end());
        const double amplitude = ToneMeter(recent, 2, 44100).rms() * std::sqrt(2.0);
        QVERIFY(amplitude > 0.01);
        QVERIFY(engine.spectrum(stream, bins));
        QCOMPARE(peakBin(bins), std::size_t(23));
        // 1000 Hz lies a fifth of a bin off 23: the Hann window shows about 93 % of A / 2.
        const double expected = amplitude / 2 * 0.93;
        QVERIFY2(std::abs(bins[23] - expected) < 0.15 * expected,
                 qPrintable(QStringLiteral("%1 vs %2").arg(bins[23]).arg(expected)));

        QVERIFY(engine.setVolume(stream, 0.1f));
        QTest::qWait(300);
        QVERIFY(engine.spectrum(stream, bins));
        QVERIFY(std::abs(bins[23] - expected) < 0.15 * expected);

        // Any thread may ask, while the output thread feeds it.
        std::atomic<int> peaksAt23{0};
        std::vector<std::future<void>> askers;
        for (int t = 0; t < 3; ++t)
            askers.push_back(std::async(std::launch::async, [&] {
                for (int i = 0; i < 50; ++i) {
                    Bins mine{};
                    if (engine.spectrum(stream, mine) && peakBin(mine) == 23)
                        ++peaksAt23;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }));
        for (auto& a : askers)
            a.get();
        QCOMPARE(peaksAt23.load(), 150);

        QVERIFY(engine.stop(stream));
        QVERIFY(!engine.spectrum(stream, bins));
        QCOMPARE(*std::max_element(bins.begin(), bins.end()), 0.0f);
        QVERIFY(engine.freeStream(stream));
        QVERIFY(!engine.spectrum(stream, bins));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Handle);
    }
};

QTEST_GUILESS_MAIN(TestSpectrumData)
#include "test_spectrum_data.moc"
