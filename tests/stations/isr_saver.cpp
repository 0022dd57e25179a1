// A process that saves a station list, for the tests that kill it or fill its disk.
//   isr_saver loop FILE         loads FILE, then keeps adding a station named "k-<count>"
//                               (each Add saves) and prints "saved <count>" after each save
//   isr_saver fill FILE BYTES NAME_LENGTH
//                               loads FILE, limits the size of the files it writes to BYTES
//                               and adds a station with a name that long; prints the error
//                               and exits 3 when the save fails, as on a full disk
#include "stations/StationListError.h"
#include "stations/TStacje.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

using namespace kalvena;

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "fill") == 0 && argc != 5)) {
        std::fprintf(stderr, "usage: isr_saver loop FILE | isr_saver fill FILE BYTES LENGTH\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    TStacje list(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
    list.setRecentMax(10);
    try {
        list.Load(path);
        if (std::strcmp(argv[1], "fill") == 0) {
            const rlimit limit{rlim_t(std::atoll(argv[3])), rlim_t(std::atoll(argv[3]))};
            std::signal(SIGXFSZ, SIG_IGN); // report EFBIG like ENOSPC instead of dying
            setrlimit(RLIMIT_FSIZE, &limit);
            const TStacja big(0, QString(std::atoi(argv[4]), u'x'), QStringLiteral("Big"),
                              QStringLiteral("http://big"), QString());
            list.Add(&big);
            return 0;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) {
            const QString name = QStringLiteral("k-%1").arg(list.Count() + 1);
            const TStacja station(0, name, QStringLiteral("Loop"), QStringLiteral("http://k"),
                                  QString());
            list.Add(&station);
            std::printf("saved %d\n", list.Count());
            std::fflush(stdout);
        }
    } catch (const StationListError& e) {
        std::printf("%s\n", e.message().toUtf8().constData());
        return 3;
    }
}
