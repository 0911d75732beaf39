#include "pin_screen_qml.h"

#include "app_context.h"
#include "bio.h"
#include "notices.h"
#include "pin_settings.h"
#include "qml_context.h"

#include <QPointer>
#include <memory>

namespace tarnel {

PinScreenQml::PinScreenQml(QObject *parent) : ContextElement(parent) {}

PinScreenQml::~PinScreenQml()
{
    // A read asks on behalf of this screen alone.
    if (_bio)
        _bio->cancelRead();
}

void PinScreenQml::classBegin()
{
    ContextElement::classBegin();
    if (_context == nullptr)
        return;
    // Loading starts with the first user of the store; the panel follows every change.
    connect(&_context->settings(), &KeyValueStore::changed, this, &PinScreenQml::settingsChanged);
    const PlatformServices &services = _context->services();
    _bio = std::make_shared<Bio>(QLatin1String(Bio::kDefaultName), *services.secureStorage,
                                 *services.biometrics, _context->settings(), *services.clock);
}

void PinScreenQml::componentComplete()
{
    if (!_bio)
        return;
    // The answer can come after this screen is gone, while a registration's write keeps the
    // entry.
    _bio->init([notifier = std::weak_ptr(_context->services().notifier)](Bio::Opening opening) {
        const QString alert = notices::ofBioOpening(opening);
        if (const auto shown = notifier.lock(); shown && !alert.isEmpty())
            shown->alert(alert);
    });
}

bool PinScreenQml::ready() const
{
    return _context != nullptr && PinSettings(_context->settings()).isReady();
}

std::optional<QString> PinScreenQml::token() const
{
    if (!ready())
        return std::nullopt;
    return PinSettings(_context->settings()).pinToken();
}

bool PinScreenQml::registering() const
{
    return !token();
}

bool PinScreenQml::bioEnabled() const
{
    return _context != nullptr && PinSettings(_context->settings()).biometricsEnabled();
}

void PinScreenQml::registerPin(const QString &pin, const QString &retry)
{
    // Unlocked already: this panel stays in view only while the home screen is being made.
    if (_context == nullptr || _context->isUnlocked())
        return;
    const PlatformServices &services = _context->services();
    if (pin != retry) {
        services.notifier->alert(notices::passwordMismatch());
        return;
    }
    PinSettings(_context->settings()).setPinToken(_context->envelope().setupPasswordPin(pin));
    _context->pin().setPin(pin);
    // The home screen replaces this one at once; the write goes on and keeps the entry alive.
    _bio->write(pin, [keep = _bio](bool) {});
    unlock();
}

void PinScreenQml::login(const QString &pin)
{
    if (_context == nullptr || _context->isUnlocked())
        return;
    const PlatformServices &services = _context->services();
    if (!_context->envelope().decryptPasswordPin(pin, token().value_or(QString()))) {
        services.notifier->alert(notices::passwordIncorrect());
        return;
    }
    services.notifier->message(notices::unlocked());
    _context->pin().setPin(pin);
    unlock();
}

void PinScreenQml::readBio()
{
    if (!_bio)
        return;
    _bio->read([self = QPointer<PinScreenQml>(this)](std::optional<QString> pin) {
        if (self && pin)
            self->login(*pin);
    });
}

void PinScreenQml::unlock()
{
    // A fingerprint read still waiting belongs to this screen: its prompt goes now, not when
    // the screen is destroyed after the transition.
    _bio->cancelRead();
    emit unlocked();
}

} // namespace tarnel
