#pragma once
// The one kind of error the user must be told about: a failure of something the user relies
// on (the settings store, a station list file), carrying the program's own Polish message,
// ready to be shown. Libraries below the program report error numbers instead; the program's
// code throws these at the boundaries and the window's handlers catch them in one place
// (Tf_MainForm::Guarded), which shows the message and keeps the program running.

#include <QString>
#include <stdexcept>

namespace kalvena {

class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace kalvena
