#pragma once
// What the screenshot drivers share: a private home with the settings a picture wants (the
// program's own path, no minimising to the tray, and any more the driver names), and the
// main window's dependencies: real boxes and file dialogs, a silent output, the station list
// given, and only loopback addresses reachable.

#include "TestEnvironment.h"
#include "platform/view/QtFileDialogs.h"
#include "platform/view/QtMessageBoxes.h"
#include "shell/Tf_MainForm.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace kalvena::test {

class ScreenshotWindow {
public:
    // settings: integer settings written before the window reads them.
    explicit ScreenshotWindow(const QString& listPath,
                              const QList<QPair<QString, int>>& settings = {});

    MainFormDependencies& deps() { return deps_; }
    KalvenaCore& core() { return *core_; }

private:
    TestEnvironment env_;
    QtMessageBoxes boxes_;
    QtFileDialogs files_;
    MainFormDependencies deps_;
    std::unique_ptr<KalvenaCore> core_;
};

} // namespace kalvena::test
