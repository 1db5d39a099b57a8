// libFuzzer target for the More Games answer handling: any body must decode or fail cleanly,
// every game's fields must read, and no icon address may give a cache name that leaves the
// writable folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "game/MoreGamesData.h"

namespace {
void checkName(const std::string& address) {
    auto name = MoreGamesData::iconFileName(address);
    if (!name) return;
    if (name->empty() || *name == "." || *name == ".." || name->find('/') != std::string::npos ||
        name->find('\\') != std::string::npos)
        __builtin_trap();
    for (unsigned char c : *name)
        if (c < 0x20 || c == 0x7f) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    const std::string body(reinterpret_cast<const char*>(data), size);
    auto table =
        MoreGamesData::decodeAnswer(200, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n", body);
    checkName(body);
    if (!table) return 0;
    const auto& apps = (*table)["apps"];
    auto games = MoreGamesData::entriesOf(*table);
    if (games.size() != apps.size()) __builtin_trap();
    for (const auto& g : games) {
        checkName(g.icon);
        checkName(g.url);
        checkName(g.clickCallback);
    }
    MoreGamesData::inspect(*table);
    return 0;
}
