#pragma once

#include "fake_clock.h"
#include "fake_notifier.h"
#include "fake_random.h"
#include "harness.h"
#include "models/ext_authdata.h"
#include "modules/crypto/crypto.h"
#include "singleton/password_singleton.h"
#include "store/document_store.h"
#include "store/documents_folder.h"

namespace tarnel::fuzz {

// An account folder of the harness's own under the PIN "1234", with the record operations on it.
struct RecordsWorld
{
    RecordsWorld() { current.setPassword(QStringLiteral("1234")); }

    PasswordSingleton current;
    test::FakeNotifier notifier;
    test::FakeClock clock{1700000000123456};
    test::FakeRandom random;
    Crypto crypto{current, notifier, clock};
    DocumentsFolder folder{scratchFolder()};
    DocumentStore store{folder};
    ExtAuthData records{store, crypto, random, clock};
};

} // namespace tarnel::fuzz
