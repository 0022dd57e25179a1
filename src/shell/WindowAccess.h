#pragma once
// What every part of the main window that lives apart from it (MainFormOnline,
// MainFormDirectory) may use of it: the window itself as the owner of what they show, its
// widgets and boxes, the core, web pages and the network's state. Each part's own interface
// adds what only it needs.

class QUrl;
class QWidget;

namespace kalvena {

class KalvenaCore;
class MessageBoxes;
struct Tf_MainFormUi;

class WindowAccess {
public:
    // The window itself: the owner of boxes, dialogs and the part.
    virtual QWidget& Owner() = 0;
    virtual Tf_MainFormUi& ui() = 0;
    virtual MessageBoxes& Boxes() = 0;
    virtual KalvenaCore& Core() = 0;
    virtual bool OpenUrl(const QUrl& url) = 0;
    virtual bool IsReachable(const QUrl& url) = 0;

protected:
    ~WindowAccess() = default;
};

} // namespace kalvena
