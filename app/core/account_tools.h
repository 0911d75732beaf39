#pragma once

#include "app_context.h"
#include "account_store.h"
#include "envelope.h"

namespace tarnel {

// The envelope under the current password and the record operations on the context's account
// folder: what a screen that reads or writes accounts works with.
struct AccountTools
{
    explicit AccountTools(AppContext &context)
        : crypto(context.pin(), *context.services().notifier, *context.services().clock),
          records(context.documents(), crypto, *context.services().random,
                  *context.services().clock)
    {}

    Envelope crypto;
    AccountStore records;
};

} // namespace tarnel
