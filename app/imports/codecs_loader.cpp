#include "codecs_module.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace tarnel::codecs {

namespace {

using Entry = const Table *(*)();

// Beside the program as installed (its library folder, relative to the program's own folder),
// else by name: in the build tree the programs' run path names the module's folder.
std::string modulePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path beside =
            program.parent_path() / TARNEL_CODECS_RELATIVE_DIR / TARNEL_CODECS_FILE;
        if (std::filesystem::is_regular_file(beside, error))
            return beside.lexically_normal().string();
    }
    return TARNEL_CODECS_FILE;
}

const Table *open()
{
    const std::string path = modulePath();
    // Never closed: its code runs until the program ends.
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char *why = ::dlerror();
        std::fprintf(stderr, "Cannot open %s: %s\n", path.c_str(), why != nullptr ? why : "");
        return nullptr;
    }
    // POSIX's way from an object to a function pointer.
    Entry entry = nullptr;
    void *symbol = ::dlsym(module, TARNEL_CODECS_ENTRY);
    static_assert(sizeof entry == sizeof symbol);
    std::memcpy(&entry, &symbol, sizeof entry);
    const Table *found = entry != nullptr ? entry() : nullptr;
    if (found == nullptr || found->version == nullptr ||
        std::strcmp(found->version, kCodecsVersion) != 0) {
        std::fprintf(stderr, "%s is not the module of this program\n", path.c_str());
        return nullptr;
    }
    return found;
}

} // namespace

const Table *table()
{
    static const Table *const loaded = open();
    return loaded;
}

} // namespace tarnel::codecs
