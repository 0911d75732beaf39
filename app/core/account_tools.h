#pragma once

#include "app_context.h"
#include "ext_authdata.h"
#include "crypto.h"

namespace tarnel {

// The envelope under the current password and the record operations on the context's account
// folder: what a screen that reads or writes accounts works with.
struct AccountTools
{
    explicit AccountTools(AppContext &context)
        : crypto(context.password(), *context.services().notifier, *context.services().clock),
          records(context.documents(), crypto, *context.services().random,
                  *context.services().clock)
    {}

    Crypto crypto;
    ExtAuthData records;
};

} // namespace tarnel
