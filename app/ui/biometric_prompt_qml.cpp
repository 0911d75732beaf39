#include "biometric_prompt_qml.h"

#include "app_context.h"
#include "qml_context.h"

namespace tarnel {

BiometricPromptQml::BiometricPromptQml(AppContext &context, QObject *parent)
    : QObject(parent), _context(context)
{
    connect(&_context, &AppContext::biometricPromptChanged, this, &BiometricPromptQml::changed);
}

BiometricPromptQml *BiometricPromptQml::create(QQmlEngine *engine, QJSEngine *)
{
    return singletonOn<BiometricPromptQml>(engine);
}

QString BiometricPromptQml::text() const
{
    return _context.biometricPrompt();
}

void BiometricPromptQml::cancel()
{
    _context.services().biometrics->cancel();
}

} // namespace tarnel
