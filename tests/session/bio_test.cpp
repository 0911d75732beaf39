#include "bio.h"
#include "fake_biometric_check.h"
#include "fake_secure_storage.h"
#include "notices.h"
#include "pin_settings.h"
#include "support/context_fixture.h"

#include <QSignalSpy>

using namespace tarnel;
using namespace tarnel::test;

namespace {

const QString kUnsupported = QStringLiteral("Unable to use authenticate. Unable to get storage.");

class BioTest : public ContextTest
{
protected:
    BioTest()
    {
        QSignalSpy ready(&context.settings(), &KeyValueStore::ready);
        EXPECT_TRUE(ready.wait(5000));
    }

    Bio &opened(std::optional<CanAuthenticate> answer = CanAuthenticate::Success)
    {
        check.answer = answer;
        bio.init();
        return bio;
    }

    std::optional<QString> readBack()
    {
        std::optional<QString> result = QStringLiteral("<no answer>");
        bio.read([&](std::optional<QString> value) { result = std::move(value); });
        return result;
    }

    FakeSecureStorage storage;
    FakeBiometricCheck check;
    PinSettings settings{context.settings()};
    Bio bio{QLatin1String(Bio::kDefaultName), storage, check, context.settings(), *fakes.clock};
};

} // namespace

// Only a machine that offers no check is told, in these words (tests/ui/pin_screen_test.cpp
// shows them as the red alert).
TEST_F(BioTest, EveryKnownAnswerButUnsupportedOpensTheEntry)
{
    using enum Bio::Opening;
    const std::tuple<std::optional<CanAuthenticate>, bool, Bio::Opening> cases[] = {
        {CanAuthenticate::Success, true, Opened},
        {CanAuthenticate::StatusUndetermined, true, Opened},
        {CanAuthenticate::HardwareUnavailable, true, Opened},
        {CanAuthenticate::NoBiometricsEnrolled, true, Opened},
        {CanAuthenticate::NoHardware, true, Opened},
        {CanAuthenticate::NoPasscodeSet, true, Opened},
        {CanAuthenticate::Unsupported, false, Unsupported},
        {std::nullopt, false, Unanswered},
    };
    for (const auto &[answer, opens, opening] : cases) {
        Bio fresh(QLatin1String(Bio::kDefaultName), storage, check, context.settings(),
                  *fakes.clock);
        check.answer = answer;
        std::optional<Bio::Opening> heard;
        fresh.init([&](Bio::Opening given) { heard = given; });
        EXPECT_EQ(fresh.isOpen(), opens);
        EXPECT_EQ(heard, opening);
        EXPECT_EQ(notices::ofBioOpening(opening),
                  answer == CanAuthenticate::Unsupported ? kUnsupported : QString());
    }
}

TEST_F(BioTest, ConfirmedWriteStoresThePinAndOffersTheButton)
{
    opened().write(QStringLiteral("1234"));
    EXPECT_EQ(storage.entries.value(QStringLiteral("tarnel-auth-default")), QStringLiteral("1234"));
    EXPECT_TRUE(settings.biometricsEnabled());
    EXPECT_EQ(check.prompts, QStringList{QStringLiteral("Unlock to save data")});

    // Later, past the 5 s in which one confirmation serves, reading asks again.
    fakes.clock->advance(6'000'000);
    EXPECT_EQ(readBack(), QStringLiteral("1234"));
    EXPECT_EQ(check.prompts.last(), QStringLiteral("Unlock to access data"));
}

TEST_F(BioTest, NothingIsStoredUnlessTheUserConfirms)
{
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"cancelled prompt", [&] { check.results = {Verification::UserCancel}; }},
        {"no match", [&] { check.results = {Verification::NoMatch}; }},
        {"no reader", [&] { check.results = {Verification::Failed}; }},
        {"keychain refused", [&] { storage.failNext = StorageStatus::Failed; }},
    };
    opened();
    for (const auto &[name, arrange] : cases) {
        arrange();
        bool stored = true;
        bio.write(QStringLiteral("1234"), [&](bool result) { stored = result; });
        EXPECT_FALSE(stored) << name;
        EXPECT_TRUE(storage.entries.isEmpty()) << name;
        EXPECT_FALSE(settings.biometricsEnabled()) << name;
    }

    // A closed entry stores nothing either, and reads the empty text.
    Bio closed(QLatin1String(Bio::kDefaultName), storage, check, context.settings(), *fakes.clock);
    closed.write(QStringLiteral("1234"));
    EXPECT_TRUE(storage.entries.isEmpty());
    EXPECT_FALSE(settings.biometricsEnabled());
}

TEST_F(BioTest, ReadOutcomes)
{
    opened();
    storage.entries.insert(QStringLiteral("tarnel-auth-default"), QStringLiteral("2468"));
    const std::tuple<const char *, std::function<void()>, std::optional<QString>> cases[] = {
        {"confirmed", [&] { check.results = {Verification::Confirmed}; }, QStringLiteral("2468")},
        {"cancelled", [&] { check.results = {Verification::UserCancel}; }, QString()},
        {"no match", [&] { check.results = {Verification::NoMatch}; }, std::nullopt},
        {"keychain cancelled", [&] { storage.failNext = StorageStatus::UserCancel; }, QString()},
        {"keychain failed", [&] { storage.failNext = StorageStatus::Failed; }, std::nullopt},
    };
    for (const auto &[name, arrange, expected] : cases) {
        fakes.clock->advance(6'000'000);
        arrange();
        EXPECT_EQ(readBack(), expected) << name;
    }

    storage.entries.clear();
    fakes.clock->advance(6'000'000);
    EXPECT_EQ(readBack(), QString());
}

// The screen that asked for a read ends it when it goes; the write of a registration goes on.
TEST_F(BioTest, CancelReadEndsOnlyAWaitingRead)
{
    opened();
    check.results = {std::nullopt};
    bool stored = false;
    bio.write(QStringLiteral("1234"), [&](bool result) { stored = result; });
    bio.cancelRead();
    ASSERT_TRUE(check.waiting());
    check.finish(Verification::Confirmed);
    EXPECT_TRUE(stored);

    // Cancelled by hand or by the end of its Bio: no answer comes, the check stops waiting.
    const std::pair<const char *, std::function<void(Bio &)>> ends[] = {
        {"cancelled", [](Bio &entry) { entry.cancelRead(); }},
        {"destroyed", [](Bio &) {}},
    };
    for (const auto &[name, end] : ends) {
        fakes.clock->advance(6'000'000);
        check.results = {std::nullopt};
        bool answered = false;
        {
            Bio screen(QLatin1String(Bio::kDefaultName), storage, check, context.settings(),
                       *fakes.clock);
            screen.init();
            screen.read([&](const std::optional<QString> &) { answered = true; });
            ASSERT_TRUE(check.waiting()) << name;
            end(screen);
        }
        EXPECT_FALSE(check.waiting()) << name;
        EXPECT_FALSE(answered) << name;
    }

    // The next read asks and answers as before.
    fakes.clock->advance(6'000'000);
    EXPECT_EQ(readBack(), QStringLiteral("1234"));
}
