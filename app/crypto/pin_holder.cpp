#include "pin_holder.h"

namespace tarnel {

void PinHolder::setPin(const QString &pin)
{
    if (_pin == pin)
        return;
    _pin = pin;
    emit pinChanged();
}

} // namespace tarnel
