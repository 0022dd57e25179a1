// Times the station list view in the real main window (offscreen) at 1 000, 10 000 and
// 100 000 stations (50 to a group, three addresses each): opening the list file with every
// group closed, the same with every group open, "Rozwiń wszystkie grupy" and
// "Zwiń wszystkie grupy". Prints a Markdown table for the README.
//   QT_QPA_PLATFORM=offscreen bench_list_view [stations ...]
#include "MainWindowFixture.h"
#include "settings/TOpcje.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kalvena;

namespace {

constexpr int kRepeats = 5;

QByteArray listOf(int stations) {
    QByteArray out = "<list>";
    for (int g = 0; g < stations / 50; ++g) {
        out += "<group description=\"Grupa " + QByteArray::number(g) + "\">";
        for (int s = 0; s < 50; ++s) {
            const QByteArray id = QByteArray::number(g) + "-" + QByteArray::number(s);
            out += "<station def_url=\"http://radio.example/" + id + "/a\" name=\"Stacja " + id +
                   "\" program=\"\"><url>http://radio.example/" + id +
                   "/b</url><url>http://radio.example/" + id +
                   "/c</url><url>http://radio.example/" + id + "/a</url></station>";
        }
        out += "</group>";
    }
    return out + "</list>";
}

double timedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents(); // the view lays out and paints what changed
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i)
        times.push_back(timedMs(work));
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};

    std::printf("| stations | open, groups closed | open, groups open | expand all groups | "
                "collapse all groups |\n");
    std::printf("|---:|---:|---:|---:|---:|\n");
    for (int n : sizes) {
        test::MainWindowFixture f;
        const QString path = f.rememberList(QStringLiteral("lista.isr"), listOf(n));
        Tf_MainForm& form = f.create();
        f.showAndSettle();
        const double closed = medianMs([&] { form.LoadList(path); });
        form.Core().settings().setExpandGroup(true);
        const double open = medianMs([&] { form.LoadList(path); });
        form.Core().settings().setExpandGroup(false);
        form.LoadList(path);
        std::vector<double> expands, collapses;
        for (int i = 0; i < kRepeats; ++i) {
            expands.push_back(timedMs([&] { form.ui().Rozwiwszystkiegrupy1->trigger(); }));
            collapses.push_back(timedMs([&] { form.ui().Zwiwszystkiegrupy1->trigger(); }));
        }
        const double expand = median(expands);
        const double collapse = median(collapses);
        std::printf("| %d | %.1f ms | %.1f ms | %.1f ms | %.1f ms |\n", n, closed, open, expand,
                    collapse);
        std::fflush(stdout);
    }
    return 0;
}
