/*
 * Builds the real main window for a test, in a private home, with answered message boxes and file
 * dialogs, recorded web pages and, unless asked otherwise, an output that plays nowhere. create
 * writes the settings the options call for, then makes the core and the window from the collected
 * dependencies, so it must come before showAndSettle. The destructor frees the window before the
 * core and removes a default list file that was absent when create ran.
 */
#include "MainWindowFixture.h"

#include "audio/output/NullSink.h"
#include "platform/AppPaths.h"
#include "settings/U_WspolneFunkcje.h"

#include <QFile>
#include <QSignalSpy>

namespace kalvena::test {

MainWindowFixture::~MainWindowFixture() {
    // The window is made from the core, so it is freed first.
    form.reset();
    core.reset();
    if (!madeDefaultList_.isEmpty())
        QFile::remove(madeDefaultList_);
}

Tf_MainForm& MainWindowFixture::create(const Options& options) {
    const QString defaultList = AppPaths::programFolder() + QStringLiteral("/stacje.isr");
    // Remembered only if absent before the window starts, so a list that was already there is
    // never removed.
    if (!QFile::exists(defaultList))
        madeDefaultList_ = defaultList;
    if (options.installed)
        setString(QStringLiteral("Path"), AppPaths::executablePath());
    if (options.firstShowLater)
        setInt(QStringLiteral("MinimizeToTry"), 0);
    MainFormDependencies deps;
    deps.boxes = &boxes;
    deps.files = &files;
    deps.arguments = options.arguments;
    deps.desktopHasTray = options.tray;
    deps.buildKind = options.buildKind;
    // Addresses are recorded in opened, and every one is reported as opened.
    deps.openUrl = [this](const QUrl& url) {
        opened.append(url);
        return true;
    };
    // Sound goes to an ideal device that plays nowhere.
    outputPresent->store(!options.noAudioDevice);
    deps.outputWaitLimit = options.outputWaitLimit;
    if (!options.realOutput) {
        // The shared flag is captured by value and read each time a sink is made, so a test can
        // set it later, from its own thread, to let the output open.
        deps.makeSink = [present = outputPresent] {
            audio::NullSinkOptions sink;
            sink.failOpen = !present->load();
            return std::make_unique<audio::NullSink>(sink);
        };
    }
    const bool online = options.online;
    core = std::make_unique<KalvenaCore>(
        [online](const QUrl& url) { return online || url.host() == QStringLiteral("127.0.0.1"); });
    form = std::make_unique<Tf_MainForm>(*core, deps);
    return *form;
}

bool MainWindowFixture::showAndSettle(int timeoutMs) {
    // The spy is made before show, so a signal sent during show is not missed.
    QSignalSpy finished(form.get(), &Tf_MainForm::firstShowFinished);
    form->show();
    // FirstShowDone covers a first showing that had already finished, when no signal may come
    // later.
    return form->FirstShowDone() || finished.wait(timeoutMs);
}

QString MainWindowFixture::rememberList(const QString& name, const QByteArray& contents) {
    const QString path = env.home() + u'/' + name;
    QFile f(path);
    // On a failed open the path comes back empty and the remembered list is not changed.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(contents);
    f.close();
    setString(QStringLiteral("DefStatLst"), path);
    return path;
}

void MainWindowFixture::setInt(const QString& name, int value) {
    // Settings go through the shared registry-style functions under the current user's settings
    // key.
    RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, name, value);
}

void MainWindowFixture::setString(const QString& name, const QString& value) {
    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, name, value);
}

} // namespace kalvena::test
