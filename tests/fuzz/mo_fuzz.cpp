// libFuzzer target for the catalogue reader: the bytes are a language's .mo file as
// MoCatalog::load hands them to parse (the file itself is only read whole, within a size cap);
// lookups on what was read must answer without fault, and a refused file must leave no text
// translated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/MoCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::MoCatalog catalog;
    const bool ok = catalog.parse(std::string(reinterpret_cast<const char*>(data), size));
    for (const char* id : {"Yes", "Photo Saved!", "one", "", "Cancel"}) {
        const char* t = catalog.translate(id);
        if (!t) __builtin_trap();
        if (!ok && std::strcmp(t, id) != 0) __builtin_trap();
        (void)std::strlen(t);
    }
    if (!ok && catalog.size() != 0) __builtin_trap();
    return 0;
}
