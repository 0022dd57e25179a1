// Times reading the settings at start-up (TOpcje::Load, one read of every setting) from a
// settings file as the program writes it, and from the same file with one hostile 3 MB
// line in it; then saving them after the window moved (TOpcje::Save: the file is synced to
// the disk). Prints a Markdown table for the README.
//   bench_settings
#include "platform/RegistryStore.h"
#include "settings/TOpcje.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kalvena;

namespace {

constexpr int kRepeats = 5;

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

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    QCoreApplication app(argc, argv);
    const QString path = RegistryStore::userFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());

    TOpcje settings;
    settings.Load();
    settings.Save();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray plain = file.readAll();
    file.close();
    const QByteArray hostile = plain + "\"Junk\"=\"" + QByteArray(3 * 1024 * 1024, 'x') + "\"\n";

    std::printf("| Settings file | Load (every setting), ms | Save, ms |\n|---|---|---|\n");
    for (const auto& [name, bytes] :
         {std::pair{"as the program writes it", plain}, std::pair{"with one 3 MB line", hostile}}) {
        const auto reset = [&path, &bytes = bytes] {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        };
        // Written anew before each run, as a program starting finds a file it has not read.
        const double load = medianMs(reset, [] {
            TOpcje t;
            t.Load();
        });
        TOpcje t;
        t.Load();
        // As closing the window does: a new position and height, then every setting.
        const double save = medianMs([] {},
                                     [&t] {
                                         t.setX(t.X() + 1);
                                         t.setY(t.Y() + 1);
                                         t.setHeight(t.Height() + 1);
                                         t.Save();
                                     });
        std::printf("| %s (%lld bytes) | %.1f | %.1f |\n", name, qlonglong(bytes.size()), load,
                    save);
    }
    return 0;
}
