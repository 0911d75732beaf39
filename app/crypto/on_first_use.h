#pragma once

// Calls into a shared library that is opened at the first of them, for libraries that nothing
// before the PIN panel needs: linking them would open them at start. Each call goes to the
// function of that name and version that the dynamic linker would have bound; a library that
// cannot be opened ends the program as a missing library at start would have.

#include <cstring>

namespace tarnel::on_first_use {

// The library, opened once and never closed: the program uses it until it ends.
[[nodiscard]] void *library(const char *soname);
// The function of that version, or the end of the program.
[[nodiscard]] void *symbol(const char *soname, const char *name, const char *version);

template <typename Function>
Function bound(const char *soname, const char *name, const char *version)
{
    void *const found = symbol(soname, name, version);
    // POSIX's way from an object to a function pointer.
    Function function = nullptr;
    static_assert(sizeof function == sizeof found);
    std::memcpy(&function, &found, sizeof function);
    return function;
}

} // namespace tarnel::on_first_use

// Defines the function `name` of C linkage as a call to the library's own. The parameter and
// argument lists come in their own parentheses, a result type bare.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TARNEL_ON_FIRST_USE(soname, version, result, name, parameters, arguments)                  \
    extern "C" result name parameters                                                              \
    {                                                                                              \
        static const auto real =                                                                   \
            ::tarnel::on_first_use::bound<decltype(&name)>(soname, #name, version);                \
        return real arguments;                                                                     \
    }
// NOLINTEND(bugprone-macro-parentheses)
