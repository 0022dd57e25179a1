// libFuzzer target: whatever bytes a list file holds, Load either refuses them with
// StationListError or loads a list that saves and loads back unchanged. Anything else
// (a crash, a sanitizer report, another exception, a list that changes on the way through
// the file) stops the fuzzer.
#include "stations/StationListError.h"
#include "stations/TStacje.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kalvena;

namespace {

TStacje makeList() {
    return TStacje(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
}

// What survives a save: groups under their first spelling, recent stations without
// alternate addresses and up to RecentMax of them, the start station's name and address.
QString snapshot(const TStacje& list) {
    QString out;
    const auto station = [&out](const StationPtr& s, bool links) {
        out += s->Name() + u'\x1' + s->DefUrl() + u'\x1' + s->Program() + u'\x1';
        if (links)
            out += s->Links().join(u'\x2');
        out += u'\n';
    };
    for (const QString& group : list.GroupNames()) {
        out += QStringLiteral("group ") + group + u'\n';
        for (const StationPtr& s : list.StationsOfGroup(group))
            station(s, true);
    }
    out += QStringLiteral("recent\n");
    for (const StationPtr& s : list.RecentStations())
        station(s, false);
    if (const StationPtr start = list.StartStation())
        out += QStringLiteral("start ") + start->Name() + u'\x1' + start->DefUrl() + u'\n';
    return out;
}

[[noreturn]] void stop(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // tmpfs when there is one: every run writes two files and syncs them.
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/fuzz_isr-XXXXXX")
                                                       : QDir::tempPath() + "/fuzz_isr-XXXXXX");
    static const QString input = dir.path() + QStringLiteral("/input.isr");
    static const QString saved = dir.path() + QStringLiteral("/saved.isr");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            stop("cannot write the input file", input);
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    TStacje list = makeList();
    list.setRecentMax(100);
    try {
        list.Load(input);
    } catch (const StationListError&) {
        return 0;
    }
    const QString before = snapshot(list);
    TStacje again = makeList();
    again.setRecentMax(100);
    try {
        list.Save(saved);
        again.Load(saved);
    } catch (const StationListError& e) {
        stop("a loaded list did not save and load back", e.message());
    }
    const QString after = snapshot(again);
    if (after != before)
        stop("the list changed on its way through the file", before + "----\n" + after);
    return 0;
}
