// libFuzzer target for the configuration reader: any bytes must parse or fail cleanly, and
// every lookup on what was read must answer without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ConfigCSV.h"
#include "app/Global.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (int cls = 0; cls < 4; ++cls) {
        G::isIPAD = cls == 2;
        G::isIPHONE5 = cls == 1;
        G::isAndroid = cls == 3;
        auto csv = ConfigCSV::createFromText(text, "fuzz");
        if (csv->_csvkeys.size() != csv->_csvtable.size()) __builtin_trap();
        for (auto& key : csv->_csvkeys) {
            csv->string(key);
            csv->number(key);
            csv->point(key);
            csv->stringCoord(key);
            if (!key.empty()) csv->stringCoordKeyContains(key.substr(0, 1));
        }
        csv->line("appstore id");
    }
    for (auto& line : ConfigCSV::splitLines(text)) {
        try {
            ConfigCSV::parseCSVLine(line, ';');
        } catch (const CSVError&) {
        }
    }
    return 0;
}
