#include "on_first_use.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace tarnel::on_first_use {

namespace {

[[noreturn]] void unavailable(const char *soname, const char *what)
{
    const char *why = ::dlerror();
    std::fprintf(stderr, "%s: %s: %s\n", soname, what, why != nullptr ? why : "");
    std::abort();
}

} // namespace

void *library(const char *soname)
{
    static std::mutex mutex;
    static std::map<std::string, void *, std::less<>> opened;
    const std::lock_guard lock(mutex);
    if (const auto known = opened.find(soname); known != opened.end())
        return known->second;
    void *const handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        unavailable(soname, "cannot open");
    opened.emplace(soname, handle);
    return handle;
}

void *symbol(const char *soname, const char *name, const char *version)
{
    void *const found = ::dlvsym(library(soname), name, version);
    if (found == nullptr)
        unavailable(soname, name);
    return found;
}

} // namespace tarnel::on_first_use
