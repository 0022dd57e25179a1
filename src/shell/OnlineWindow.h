#pragma once
// What the window's online part (MainFormOnline) may use of the window beyond WindowAccess:
// the station chosen, and the two commands it ends in (the programme page, closing).

#include "shell/WindowAccess.h"
#include "stations/TStacja.h"

namespace kalvena {

class OnlineWindow : public WindowAccess {
public:
    virtual const StationPtr& CurrentStation() const = 0;
    virtual void tb_OprogClick() = 0;
    virtual void Zamknij1Click() = 0;

protected:
    ~OnlineWindow() = default;
};

} // namespace kalvena
