#pragma once

#include "account_store.h"
#include "app_context.h"
#include "envelope.h"
#include "fake_services.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace tarnel::test {

// A clean application context over fakes in a temporary documents folder, unlocked with a PIN.
class ContextTest : public ::testing::Test
{
protected:
    static constexpr auto kPin = "1234";
    // 2023-11-14 22:13:20.123456 UTC
    static constexpr qint64 kNow = 1700000000123456;

    ContextTest()
    {
        fakes.clock->set(kNow);
        context.pin().setPin(QString::fromLatin1(kPin));
    }

    [[nodiscard]] QString documentsPath() const { return fakes.folder.path(); }
    [[nodiscard]] QString accountFolder() const
    {
        return documentsPath() + QStringLiteral("/tarnel_auth");
    }

    [[nodiscard]] AccountRecord record(const QString &id,
                                       const QString &issuer = QStringLiteral("GitHub")) const
    {
        return AccountRecord::create(id, QStringLiteral("JBSWY3DPEHPK3PXP"), issuer,
                                     QStringLiteral("me@example.com"), kNow);
    }

    FakeServices fakes;
    AppContext context{fakes.services()};
    const Envelope &crypto = context.envelope();
    AccountStore &records = context.accountStore();
};

} // namespace tarnel::test
