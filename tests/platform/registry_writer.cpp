// Writes <count> values named <prefix><n> into the store at <file>, one change at a time,
// so that a test can run several writers against one file at once.
#include "platform/RegistryStore.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: registry_writer FILE PREFIX COUNT\n");
        return 2;
    }
    kalvena::RegistryStore store(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena");
    for (int i = 0; i < count; ++i)
        store.setValue(key, prefix + QString::number(i), kalvena::RegValue::fromDword(i));
    return 0;
}
