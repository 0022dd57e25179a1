#pragma once

#include <QString>
#include <stdexcept>

namespace kalvena {

// A station list file that could not be read or written. The text is the program's own
// message, ready to be shown to the user.
class StationListError : public std::runtime_error {
public:
    explicit StationListError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace kalvena
