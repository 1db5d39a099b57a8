// libFuzzer target for the catalogue reader: the bytes become a language's .mo file read by
// MoCatalog::load, as the game reads its catalogue; lookups on what was read must answer without
// fault, and a refused file must leave no text translated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzResources.h"
#include "engine/Log.h"
#include "engine/MoCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogToStderr(false), true);
    static FuzzResources res;
    (void)quiet;
    const std::string file = res.root() + "/" + res.write("sweet-cafe.mo", data, size);
    eng::MoCatalog catalog;
    const bool ok = catalog.load(file);
    for (const char* id : {"Yes", "Photo Saved!", "one", "", "Cancel"}) {
        const char* t = catalog.translate(id);
        if (!t) __builtin_trap();
        if (!ok && std::strcmp(t, id) != 0) __builtin_trap();
        (void)std::strlen(t);
    }
    // The same bytes in memory give the same answer.
    eng::MoCatalog inMemory;
    if (inMemory.parse(std::string(reinterpret_cast<const char*>(data), size)) != ok) __builtin_trap();
    if (inMemory.size() != catalog.size()) __builtin_trap();
    return 0;
}
