// Manual driver: pictures of the dialog "Wyszukaj stacje…" with the results of a search, the
// same dialog after a broken answer, and the main window with an empty list and its hint,
// from the directory's stand-in in a private home. Start the fixtures first, then run under
// Xvfb:
//   tests/fixtures/fixturectl.py --state S start icecast
//   tests/fixtures/fixturectl.py --state S start directory
//   xvfb-run -a build/tests/shell/directory_screenshots "$(sed -n 's/^DIRECTORY_URL=//p'
//       S/directory.env)" OUTDIR
#include "TestEnvironment.h"
#include "audio/output/NullSink.h"
#include "online/StationDirectory.h"
#include "online/WebAddresses.h"
#include "online/view/Tf_WyszukajStacje.h"
#include "platform/AppPaths.h"
#include "platform/view/QtFileDialogs.h"
#include "platform/view/QtMessageBoxes.h"
#include "settings/U_WspolneFunkcje.h"
#include "shell/KalvenaApplication.h"
#include "shell/MainFormDirectory.h"
#include "shell/Tf_MainForm.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

using namespace kalvena;

namespace {

// Runs the event loop until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: directory_screenshots DIRECTORY_URL OUTDIR\n");
        return 2;
    }
    KalvenaApplication app(argc, argv);
    test::TestEnvironment env;
    const QString directory = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]) + u'/';
    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("Path"),
                   AppPaths::executablePath());
    RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("MinimizeToTry"), 0);
    RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QStringLiteral("StationDirectory"),
                   directory + QStringLiteral("/screenshots/"));
    const QString list = env.home() + QStringLiteral("/pusta.isr");
    QFile empty(list);
    if (!empty.open(QIODevice::WriteOnly) || empty.write("<list/>") != 7)
        return 1;
    empty.close();
    QtMessageBoxes boxes;
    QtFileDialogs files;
    MainFormDependencies deps;
    deps.boxes = &boxes;
    deps.files = &files;
    deps.arguments = {list};
    deps.makeSink = [] {
        return std::make_unique<audio::NullSink>(audio::NullSinkOptions{});
    };
    KalvenaCore core([](const QUrl& url) { return url.host() == QStringLiteral("127.0.0.1"); });
    Tf_MainForm form(core, deps);
    form.show();
    bool ok = waitFor([&] { return form.FirstShowDone(); }, 10000);
    waitFor([] { return false; }, 800);
    ok = form.grab().save(out + QStringLiteral("empty-list-hint.png")) && ok;

    auto* glue = form.findChild<MainFormDirectory*>(QStringLiteral("MainFormDirectory"));
    form.findChild<QAction*>(QStringLiteral("Wyszukajstacje1"))->trigger();
    Tf_WyszukajStacje& dialog = glue->Dialog();
    dialog.e_Kraj->setText(QStringLiteral("Polska"));
    dialog.e_Grupa->setEditText(QStringLiteral("Polskie"));
    dialog.sb_Szukaj->click();
    ok = waitFor([&] { return dialog.lv_Wyniki->topLevelItemCount() > 0; }, 20000) && ok;
    dialog.lv_Wyniki->setCurrentItem(dialog.lv_Wyniki->topLevelItem(2));
    waitFor([] { return false; }, 500);
    ok = dialog.grab().save(out + QStringLiteral("station-search.png")) && ok;

    glue->Directory().setBaseAddress(
        QUrl(directory + QStringLiteral("/screenshots/hostile-types/")));
    dialog.e_Kraj->setText(QStringLiteral("Deutschland"));
    bool failed = false;
    QObject::connect(&glue->Directory(), &StationDirectory::searchFailed, [&] { failed = true; });
    dialog.sb_Szukaj->click();
    ok = waitFor([&] { return failed; }, 20000) && ok;
    waitFor([] { return false; }, 300);
    ok = dialog.grab().save(out + QStringLiteral("station-search-error.png")) && ok;
    dialog.close();
    return ok ? 0 : 1;
}
