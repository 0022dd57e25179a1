#pragma once
// What the main window keeps for its online services.

namespace kalvena {

class Tf_MainForm;

class MainFormOnline {
public:
    explicit MainFormOnline(Tf_MainForm& form);
    ~MainFormOnline();

private:
    Tf_MainForm& form_;
};

} // namespace kalvena
