#pragma once
// What the screenshot drivers share: a private home with the settings a picture wants (the
// program's own path, no minimising to the tray, and any more the driver names), and the
// main window's dependencies: real boxes and file dialogs, a silent output, the station list
// given, and only loopback addresses reachable.

#include "TestEnvironment.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtMessageBoxes.h"
#include "shell/Tf_MainForm.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kalvena::test {

class ScreenshotWindow {
public:
    // settings: integer settings written before the window reads them.
    explicit ScreenshotWindow(const QString& listPath,
                              const QList<QPair<QString, int>>& settings = {});

    MainFormDependencies& deps() { return deps_; }

private:
    TestEnvironment env_;
    QtMessageBoxes boxes_;
    QtFileDialogs files_;
    MainFormDependencies deps_;
};

} // namespace kalvena::test
