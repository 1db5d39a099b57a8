#pragma once
// The catalogue of the game's music and effect files: one table per scene, the background
// musics and the common effects, so that file names live in one place.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace ConfigSounds {

struct Background {
    std::string bkgnd1, bkgnd2, bkgnd3;
};
struct Common {
    std::string menuItem;
};

// A scene's sounds. Lookups answer "" when the table has no such sound.
struct SoundTable {
    std::string onEnterEffect = {};
    std::string bkgndMusic = {};
    std::vector<std::string> randSounds = {};
    std::map<int, std::string> entries = {};              // numbered entries 1, 2, 3
    std::map<std::string, std::string> tools = {};        // named tool sounds
    std::map<int, std::map<int, std::string>> pages = {}; // page number -> position -> sound

    std::string entry(int number) const;
    std::string tool(const std::string& key) const;
    std::string pageSound(int page, int position) const;
};

extern const Background tblBackground;
extern const Common tblCommon;
extern const SoundTable tblHome, tblSelFunc, tblSelModel, tblSpa, tblMakeup, tblDress, tblShow;

// One entry chosen at random, every entry equally likely; "" (logged) for an empty list.
std::string getRandSounds(const std::vector<std::string>& list);

// The random source of the praise lines (and of any scene that chooses the same way). Seeded
// once per run from the system; tests seed it for a fixed sequence.
std::mt19937& randomEngine();
void seedRandom(uint32_t seed);
// A uniform pick in [1, count] (count >= 1).
int randomIndex(int count);

} // namespace ConfigSounds
