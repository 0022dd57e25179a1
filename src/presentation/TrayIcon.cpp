#include "presentation/TrayIcon.h"

#include "presentation/ImageLists.h"
#include "presentation/PlainText.h"

#include <QSystemTrayIcon>
#include <QTimer>

namespace kalvena {

const QString TrayIcon::kDefaultHint =
    QStringLiteral("Velmoor Kalvena - Internetowe radio na Twoim komputerze");

TrayIcon::TrayIcon(bool desktopHasTray, QObject* parent)
    : QObject(parent), available_(desktopHasTray), icon_(new QSystemTrayIcon(this)),
      cycle_(new QTimer(this)) {
    setObjectName(QStringLiteral("TrayIcon"));
    cycle_->setInterval(kCycleIntervalMs);
    connect(cycle_, &QTimer::timeout, this, &TrayIcon::nextFrame);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Desktops differ: some report a single click where others report a double one.
        if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger)
            emit DblClick();
    });
    icon_->setIcon(ImageLists::applicationIcon());
    setHint(kDefaultHint);
}

void TrayIcon::setIconVisible(bool visible) {
    visible_ = visible && available_;
    icon_->setVisible(visible_);
}

bool TrayIcon::CycleIcons() const {
    return cycle_->isActive();
}

void TrayIcon::setCycleIcons(bool on) {
    if (on)
        cycle_->start();
    else
        cycle_->stop();
}

void TrayIcon::setIconIndex(int index) {
    iconIndex_ = index;
    icon_->setIcon(ImageLists::ImageTryList(index));
}

void TrayIcon::setIcon(const QIcon& icon) {
    icon_->setIcon(icon);
}

void TrayIcon::setHint(const QString& hint) {
    hint_ = hint;
    icon_->setToolTip(PlainText::toolTip(hint));
}

void TrayIcon::setPopupMenu(QMenu* menu) {
    icon_->setContextMenu(menu);
}

void TrayIcon::nextFrame() {
    setIconIndex((iconIndex_ + 1) % ImageLists::trayFrameCount());
}

} // namespace kalvena
