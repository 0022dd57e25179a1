#include "shell/SongNotifications.h"

#include "platform/view/DesktopNotifications.h"
#include "playback/SongNotice.h"
#include "settings/TOpcje.h"
#include "shell/Tf_MainForm.h"

#include <memory>

namespace kalvena::SongNotifications {

void follow(Tf_MainForm& form, DesktopNotifications& notifications) {
    auto notice = std::make_shared<SongNotice>();
    QObject::connect(
        &form, &Tf_MainForm::nowPlayingChanged, &notifications,
        [&form, &notifications, notice](const QString& station, const QString& title) {
            const bool inView = form.isVisible() && !form.isMinimized();
            if (notice->take(title, form.Core().settings().SongNotifications(), inView))
                notifications.show(station.isEmpty() ? QStringLiteral("Kalvena") : station,
                                   title.trimmed());
        });
}

} // namespace kalvena::SongNotifications
