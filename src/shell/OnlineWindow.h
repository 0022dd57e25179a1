#pragma once
// What the window's online part (MainFormOnline) may use of the window: its widgets, its
// boxes, the core, web pages, and the two commands it ends in (the programme page, closing).

#include "stations/TStacja.h"

class QUrl;
class QWidget;

namespace kalvena {

class KalvenaCore;
class MessageBoxes;
struct Tf_MainFormUi;

class OnlineWindow {
public:
    // The window itself: the boxes' owner, disabled while the About window is open.
    virtual QWidget& Owner() = 0;
    virtual Tf_MainFormUi& ui() = 0;
    virtual MessageBoxes& Boxes() = 0;
    virtual KalvenaCore& Core() = 0;
    virtual bool OpenUrl(const QUrl& url) = 0;
    virtual bool IsReachable(const QUrl& url) = 0;
    virtual const StationPtr& CurrentStation() const = 0;
    virtual void tb_OprogClick() = 0;
    virtual void Zamknij1Click() = 0;

protected:
    ~OnlineWindow() = default;
};

} // namespace kalvena
