// libFuzzer target for the configuration reader, through the entry point the game uses: the bytes
// become a file of the resource folder read by ConfigCSV::create; every lookup on what was read,
// for each device class, must answer without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzResources.h"
#include "app/ConfigCSV.h"
#include "app/Global.h"
#include "engine/Log.h"

namespace {

void lookUp(const ConfigCSV& csv) {
    if (csv._csvkeys.size() != csv._csvtable.size()) __builtin_trap();
    for (auto& key : csv._csvkeys) {
        csv.line(key);
        csv.string(key);
        csv.number(key);
        csv.point(key);
        csv.size(key);
        csv.stringCoord(key);
        if (key.empty()) continue;
        std::string part = key.substr(0, 1);
        csv.linesKeyContains(part);
        csv.stringKeyContains(part);
        csv.numberKeyContains(part);
        csv.pointKeyContains(part);
        csv.sizeKeyContains(part);
        csv.stringCoordKeyContains(part);
    }
    for (const char* key : {"appstore id", "flurry key", "banner ad", "interstitial ad", "interstitial cp"}) {
        csv.string(key);
        csv.line(key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogToStderr(false), true);
    static FuzzResources res;
    (void)quiet;
    std::string file = res.write("app.csv", data, size);
    for (int cls = 0; cls < 4; ++cls) {
        G::isIPAD = cls == 2;
        G::isIPHONE5 = cls == 1;
        G::isAndroid = cls == 3;
        auto csv = ConfigCSV::create(file);
        lookUp(*csv);
        // The same rows through the reader of text in memory.
        if (cls == 0) lookUp(*ConfigCSV::createFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz"));
    }
    for (auto& line : ConfigCSV::splitLines(std::string(reinterpret_cast<const char*>(data), size))) {
        try {
            ConfigCSV::parseCSVLine(line, ';');
        } catch (const CSVError&) {
        }
    }
    return 0;
}
