#include "shell/MainFormOnline.h"

namespace kalvena {

MainFormOnline::MainFormOnline(Tf_MainForm& form) : form_(form) {
}

MainFormOnline::~MainFormOnline() = default;

} // namespace kalvena
