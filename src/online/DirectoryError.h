#pragma once

#include <QString>
#include <stdexcept>

namespace kalvena {

// An answer of the station directory that cannot be used, or a request that failed. The
// text is the program's own message, ready to be shown to the user.
class DirectoryError : public std::runtime_error {
public:
    explicit DirectoryError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace kalvena
