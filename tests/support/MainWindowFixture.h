#pragma once
// The real main window in a private home, with message boxes and file dialogs that the
// test answers and web pages that are recorded instead of opened.

#include "RecordingMessageBoxes.h"
#include "ScriptedFileDialogs.h"
#include "TestEnvironment.h"
#include "shell/Tf_MainForm.h"

#include <QList>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <memory>

namespace kalvena::test {

class MainWindowFixture {
public:
    struct Options {
        QStringList arguments;
        bool tray = false;
        bool online = false;        // else only loopback addresses count as reachable
        bool installed = true;      // else this start is the program's first
        bool firstShowLater = true; // keep the first showing's work for show()
        bool noAudioDevice = false; // the output refuses to open until outputPresent is set
        std::chrono::milliseconds outputWaitLimit{30000}; // how long a missing one is awaited
        bool realOutput = false; // the system's default device instead of a null one
        BuildKind buildKind = BuildKind::Standalone; // whatever kind the build is
    };

    MainWindowFixture() = default;
    // A default list the window made beside the program (a first start without a list) goes
    // with the fixture, so that it is not the next test's list.
    ~MainWindowFixture();
    Tf_MainForm& create(const Options& options);
    Tf_MainForm& create() { return create(Options{}); }
    // Shows the window and waits until its first showing's work is done.
    bool showAndSettle(int timeoutMs = 30000);
    // Writes a list file into the home folder and makes it the remembered list.
    QString rememberList(const QString& name, const QByteArray& contents);
    static void setInt(const QString& name, int value);
    static void setString(const QString& name, const QString& value);

    TestEnvironment env;
    RecordingMessageBoxes boxes;
    ScriptedFileDialogs files;
    QList<QUrl> opened;
    // Whether the null output opens: cleared by noAudioDevice, set by a test as a sound
    // server that comes up. Read on the window's output attempts' threads.
    std::shared_ptr<std::atomic<bool>> outputPresent = std::make_shared<std::atomic<bool>>(true);
    std::unique_ptr<KalvenaCore> core; // made before the window, freed after it
    std::unique_ptr<Tf_MainForm> form;

private:
    QString madeDefaultList_;
};

} // namespace kalvena::test
