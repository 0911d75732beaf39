#include "bio_qml.h"

#include "app_context.h"
#include "bio.h"
#include "qml_context.h"

#include <QPointer>

namespace tarnel {

BioQml::BioQml(QObject *parent) : QObject(parent), _name(QLatin1String(Bio::kDefaultName)) {}

BioQml::~BioQml()
{
    // A read asks on behalf of this screen alone; a write, which holds the entry too, goes on.
    cancelRead();
}

void BioQml::classBegin()
{
    _context = contextOf(*this);
}

void BioQml::setName(const QString &name)
{
    if (_name == name)
        return;
    _name = name;
    cancelRead();
    _bio.reset();
    emit nameChanged();
}

Bio *BioQml::bio()
{
    if (!_bio && _context != nullptr) {
        const PlatformServices &services = _context->services();
        _bio = std::make_shared<Bio>(_name, *services.secureStorage, *services.biometrics,
                                     *services.notifier, _context->settings(), *services.clock);
    }
    return _bio.get();
}

void BioQml::init()
{
    if (Bio *entry = bio())
        entry->init([self = QPointer<BioQml>(this)] {
            if (self)
                emit self->initialized();
        });
}

void BioQml::write(const QString &pin)
{
    Bio *entry = bio();
    if (entry == nullptr)
        return;
    // The home screen replaces this one at once; the write goes on and keeps the entry alive.
    entry->write(pin, [keep = _bio, self = QPointer<BioQml>(this)](bool stored) {
        if (self)
            emit self->written(stored);
    });
}

void BioQml::read()
{
    Bio *entry = bio();
    if (entry == nullptr) {
        emit readFailed();
        return;
    }
    entry->read([self = QPointer<BioQml>(this)](std::optional<QString> pin) {
        if (!self)
            return;
        if (pin)
            emit self->readFinished(*pin);
        else
            emit self->readFailed();
    });
}

void BioQml::cancelRead()
{
    if (_bio)
        _bio->cancelRead();
}

} // namespace tarnel
