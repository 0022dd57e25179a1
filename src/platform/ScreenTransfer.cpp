#include "platform/ScreenTransfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace kalvena::ScreenTransfer {

void preferSocketWrites() {
    static const char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";
    if (!qEnvironmentVariableIsSet(kNoSharedMemory))
        qputenv(kNoSharedMemory, QByteArrayLiteral("1"));
}

} // namespace kalvena::ScreenTransfer
