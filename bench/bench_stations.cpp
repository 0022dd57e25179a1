// Times the station list at 1 000, 10 000 and 100 000 stations (50 to a group, three
// addresses each): Load, Save, and GroupNames followed by StationsOfGroup for every group,
// which is what rebuilding the list view asks for. Also how long the loader takes to
// refuse hostile files. Prints Markdown tables for the README.
//   bench_stations [stations ...]
// Each size runs in a child process of its own, so that its peak memory is its own.
#include "stations/IsrReader.h"
#include "stations/IsrWriter.h"
#include "stations/StationListError.h"
#include "stations/TStacje.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalvena;

namespace {

constexpr int kRepeats = 5;
const QString kRecent = QStringLiteral("Ostatnio wybierane");
const QString kDefault = QStringLiteral("Domyślna stacja");

double medianMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QByteArray listOf(int stations) {
    IsrDocument doc;
    const int groups = std::max(1, stations / 50);
    for (int g = 0; g < groups; ++g)
        doc.groups.append({QStringLiteral("Grupa %1 – Łódź").arg(g), {}});
    for (int i = 0; i < stations; ++i) {
        const QString url = QStringLiteral("http://stream-%1.radio.example:8000/live").arg(i);
        doc.groups[i % groups].stations.append({QStringLiteral("Radio %1 Zażółć").arg(i),
                                                url,
                                                QStringLiteral("http://radio.example/%1").arg(i),
                                                {url + "/aac", url + "/mp3", url}});
    }
    doc.recent = IsrGroup{kRecent, doc.groups[0].stations.mid(0, 10)};
    doc.defaultStation = doc.groups[0].stations[0];
    return IsrWriter::write(doc);
}

long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void measure(int stations) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/stacje.isr");
    const QByteArray bytes = listOf(stations);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    std::unique_ptr<TStacje> list;
    const auto fresh = [&] {
        list = std::make_unique<TStacje>(kRecent, kDefault);
        list->setRecentMax(10);
    };
    const double load = medianMs(fresh, [&] { list->Load(path); });
    const double save = medianMs([] {}, [&] { list->Save(path); });
    qsizetype seen = 0;
    const double groups = medianMs(
        [&] {
            fresh();
            list->Load(path);
        },
        [&] {
            for (const QString& g : list->GroupNames())
                seen += list->StationsOfGroup(g).size();
        });
    if (seen != qsizetype(stations) * kRepeats)
        std::abort();
    std::printf("| %d | %lld | %.1f | %.1f | %.1f | %ld |\n", stations,
                static_cast<long long>(list->GroupNames().size()), load, save, groups,
                peakRssKb() / 1024);
    std::fflush(stdout);
}

QByteArray junk(qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator rng(1);
    for (char& c : out)
        c = char(rng.bounded(256));
    return out;
}

void measureRefusals() {
    QTemporaryDir dir;
    QByteArray bomb = "<!DOCTYPE list [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 10; ++i)
        bomb += QStringLiteral("<!ENTITY a%1 \"%2\">")
                    .arg(i)
                    .arg(QStringLiteral("&a%1;")
                             .arg(i == 1 ? QString() : QString::number(i - 1))
                             .repeated(10))
                    .toUtf8();
    bomb += "]><list><group description=\"&a9;\"/></list>";
    const QList<QPair<const char*, QByteArray>> files = {
        {"entity expansion bomb", bomb},
        {"50 MB of random bytes", junk(50 * 1024 * 1024)},
        {"100 000 nested elements", "<list>" + QByteArray("<a>").repeated(100000) +
                                        QByteArray("</a>").repeated(100000) + "</list>"},
        {"a group name of 10 MB",
         "<list><group description=\"" + QByteArray(10 * 1024 * 1024, 'x') +
             "\"><station def_url=\"http://a\" name=\"A\"/></group></list>"},
        {"an address of 10 MB", "<list><group description=\"G\"><station def_url=\"http://a\" "
                                "name=\"A\"><url>" +
                                    QByteArray(10 * 1024 * 1024, 'x') +
                                    "</url></station></group></list>"},
    };
    std::printf("\n| Refused file | Load until refused, ms |\n|---|---|\n");
    for (const auto& [name, bytes] : files) {
        const QString path = dir.path() + QStringLiteral("/bad.isr");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            std::abort();
        file.close();
        bool refused = true;
        const double ms = medianMs([] {},
                                   [&] {
                                       TStacje list(kRecent, kDefault);
                                       try {
                                           list.Load(path);
                                           refused = false;
                                       } catch (const StationListError&) {
                                       }
                                   });
        if (!refused)
            std::abort();
        std::printf("| %s | %.1f |\n", name, ms);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    std::printf("| Stations | Groups | Load, ms | Save, ms | GroupNames + StationsOfGroup, ms | "
                "Peak memory, MB |\n|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (int stations : sizes) {
        const pid_t child = fork();
        if (child == 0) {
            measure(stations);
            std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 1;
    }
    measureRefusals();
    return 0;
}
