#pragma once
// The step of the scrolling title and the cursor positions of a drag, in screen pixels.

namespace kalvena {

class TPrzesuwanie {
public:
    int Step() const { return Step_; }
    int CurrentX() const { return CurrentX_; }
    void setCurrentX(int x) { CurrentX_ = x; }
    int PreviousX() const { return PreviousX_; }
    void setPreviousX(int x) { PreviousX_ = x; }
    int StartX() const { return StartX_; }
    void setStartX(int x) { StartX_ = x; }

private:
    int Step_ = 1;
    int CurrentX_ = 0;
    int PreviousX_ = 0; // kept across drags: a new drag compares with the last move of the old
    int StartX_ = 0;
};

} // namespace kalvena
