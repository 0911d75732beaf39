#include "pin_again_qml.h"

#include "app_context.h"
#include "bio.h"
#include "notices.h"
#include "pin_settings.h"
#include "wipe.h"

#include <QPointer>

namespace tarnel {

PinAgainQml::PinAgainQml(QObject *parent) : ContextElement(parent) {}

PinAgainQml::~PinAgainQml() = default;

void PinAgainQml::classBegin()
{
    ContextElement::classBegin();
    if (_context != nullptr)
        connect(&_context->settings(), &KeyValueStore::changed, this,
                &PinAgainQml::bioEnabledChanged);
}

bool PinAgainQml::bioEnabled() const
{
    return _context != nullptr && PinSettings(_context->settings()).biometricsEnabled();
}

void PinAgainQml::setError(const QString &error)
{
    if (error == _error)
        return;
    _error = error;
    emit errorChanged();
}

void PinAgainQml::reset()
{
    end();
    if (_context != nullptr)
        (void)_context->takePinConfirmation();
}

void PinAgainQml::end()
{
    if (_bio)
        _bio->cancelRead();
    setError({});
}

bool PinAgainQml::check(const QString &pin)
{
    if (_context == nullptr)
        return false;
    if (!_context->confirmPin(pin)) {
        _context->services().notifier->alert(notices::passwordIncorrect());
        setError(notices::passwordIncorrect());
        return false;
    }
    setError({});
    emit confirmed();
    return true;
}

void PinAgainQml::readBio()
{
    if (_context == nullptr || !bioEnabled())
        return;
    const auto read = [self = QPointer<PinAgainQml>(this)] {
        if (!self || !self->_bio)
            return;
        self->_bio->read([self](std::optional<QString> pin) {
            // As at unlock: a cancelled check gives the empty text, which is a wrong PIN.
            if (self && pin)
                self->check(*pin);
            if (pin)
                wipe(*pin);
        });
    };
    if (_bio) {
        read();
        return;
    }
    const PlatformServices &services = _context->services();
    _bio = std::make_unique<Bio>(QLatin1String(Bio::kDefaultName), *services.secureStorage,
                                 *services.biometrics, _context->settings(), *services.clock);
    _bio->init([read](Bio::Opening opening) {
        if (opening == Bio::Opening::Opened)
            read();
    });
}

} // namespace tarnel
