#pragma once

#include <QString>
#include <stdexcept>

namespace kalvena {

// A write the settings store could not carry out. The text is the program's own message.
class RegistryError : public std::runtime_error {
public:
    explicit RegistryError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace kalvena
