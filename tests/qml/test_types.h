#pragma once

// Registers the QML types only tests and looks drivers use (Crypto, MyLocalStorage,
// PasswordSingleton) under "TestSupport" 1.0, once per process. The program's module has none of
// them: no screen may read or write the PIN from QML.
void registerTestTypes();
