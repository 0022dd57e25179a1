#include "ScreenshotWindow.h"

#include "audio/output/NullSink.h"
#include "platform/AppPaths.h"
#include "settings/U_WspolneFunkcje.h"

namespace kalvena::test {

ScreenshotWindow::ScreenshotWindow(const QString& listPath,
                                   const QList<QPair<QString, int>>& settings) {
    RegWriteString(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("Path"),
                   AppPaths::executablePath());
    RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("MinimizeToTry"), 0);
    for (const auto& [name, value] : settings)
        RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, name, value);
    deps_.boxes = &boxes_;
    deps_.files = &files_;
    deps_.arguments = {listPath};
    // Pictures need no sound device.
    deps_.makeSink = [] {
        return std::make_unique<audio::NullSink>();
    };
    core_ = std::make_unique<KalvenaCore>(
        [](const QUrl& url) { return url.host() == QStringLiteral("127.0.0.1"); });
}

} // namespace kalvena::test
