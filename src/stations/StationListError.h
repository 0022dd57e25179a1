#pragma once

#include "platform/UserError.h"

namespace kalvena {

// A station list file that could not be read or written. The text is the program's own
// message, ready to be shown to the user.
class StationListError : public UserError {
public:
    using UserError::UserError;
};

} // namespace kalvena
