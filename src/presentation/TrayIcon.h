#pragma once
// The notification-area icon with what the program asks of it: visibility, the minimise-
// and close-to-tray marks, the cycling animation, the hint and the menu. Where the desktop
// has no notification area the icon never shows and the marks stay off, so minimising and
// closing behave as without the icon. Main thread only.

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace kalvena {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(bool desktopHasTray, QObject* parent = nullptr);

    static const QString kDefaultHint;

    bool Available() const { return available_; }
    bool IconVisible() const { return visible_; }
    void setIconVisible(bool visible);
    bool MinimizeToTray() const { return minimizeToTray_; }
    void setMinimizeToTray(bool on) { minimizeToTray_ = on && available_; }
    // The close-to-tray mark: 1 = closing the window hides it instead.
    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = available_ ? tag : 0; }

    bool CycleIcons() const;
    void setCycleIcons(bool on);
    int IconIndex() const { return iconIndex_; }
    void setIconIndex(int index);
    void setIcon(const QIcon& icon);
    QString Hint() const { return hint_; }
    void setHint(const QString& hint);
    void setPopupMenu(QMenu* menu);

    static constexpr int kCycleIntervalMs = 500;

signals:
    void DblClick();

private:
    void nextFrame();

    bool available_;
    bool visible_ = false;
    bool minimizeToTray_ = false;
    int tag_ = 0;
    int iconIndex_ = 0;
    QString hint_;
    QSystemTrayIcon* icon_;
    QTimer* cycle_;
};

} // namespace kalvena
