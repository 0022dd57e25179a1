#pragma once

#include "platform/UserError.h"

namespace kalvena {

// A write the settings store could not carry out. The text is the program's own message.
class RegistryError : public UserError {
public:
    using UserError::UserError;
};

} // namespace kalvena
