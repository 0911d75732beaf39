#include "qr_code_owner.h"

#include "app_context.h"

namespace tarnel {

void QrCodeOwner::componentComplete()
{
    if (_context != nullptr)
        connect(_context, &AppContext::locked, this, &QrCodeOwner::clear);
}

void QrCodeOwner::setCode(QrCodeItem *code)
{
    if (code == _code)
        return;
    if (_code)
        _code->clear();
    _code = code;
    emit codeChanged();
}

} // namespace tarnel
