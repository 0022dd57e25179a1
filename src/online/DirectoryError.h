#pragma once

#include "platform/UserError.h"

namespace kalvena {

// An answer of the station directory that cannot be used, or a request that failed. The
// text is the program's own message, ready to be shown to the user.
class DirectoryError : public UserError {
public:
    using UserError::UserError;
};

} // namespace kalvena
