// Saves the settings <count> times, as closing the window does, with the window's place and
// height all set to <base> + n on the n-th save; prints "done" at the end. The user's
// settings file is found through XDG_CONFIG_HOME, so that a test can run several copies
// against one file.
//   settings_saver BASE COUNT
#include "settings/TOpcje.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: settings_saver BASE COUNT\n");
        return 2;
    }
    const int base = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    kalvena::TOpcje settings;
    settings.Load();
    for (int n = 0; n < count; ++n) {
        settings.setX(base + n);
        settings.setY(base + n);
        settings.setHeight(base + n);
        settings.Save();
    }
    std::printf("done\n");
    return 0;
}
