/*
 * Holds the sound file paths of the scenes as constant tables and picks random sounds from lists.
 * A scene's table names its entry sound and background music and, where needed, sounds found by
 * number, by tool key or by page and position; the lookups give an empty string when nothing is
 * stored. The tables copy their music from tblBackground, which must stay defined above them
 * because objects in one source file are initialised in order of definition. Random picks share
 * one engine, so seeding it affects every later pick.
 */
#include "app/ConfigSounds.h"

#include "engine/Log.h"

namespace ConfigSounds {

// Some file names carry odd blanks ("secret  I'm", "Show .mp3"): they are the files' real names.
const Background tblBackground{
    "sfx/bgs/2 - Spa+Makeup BGM.mp3",
    "sfx/bgs/1 - Home+Show .mp3",
    "sfx/bgs/3 - Food Maker.mp3",
};

const Common tblCommon{"sfx/common/menu-item-click.mp3"};

// Fields left out of a table stay empty, so entry, tool and pageSound on this one give empty
// strings.
const SoundTable tblHome{
    .onEnterEffect = "sfx/home/1 - Marvolet.mp3",
    .bkgndMusic = tblBackground.bkgnd2,
};

// Entries by function ID: 1 food maker, 2 makeup, 3 dress-up.
const SoundTable tblSelFunc{
    .onEnterEffect = "sfx/characters/1 - Choose a session to start playing.mp3",
    .bkgndMusic = tblBackground.bkgnd1,
    .entries = {{1, "sfx/characters/3 - Food Maker.mp3"},
                {2, "sfx/characters/1 - MAKE UP.mp3"},
                {3, "sfx/characters/2 - DRESS UP.mp3"}},
};

// Entries by girl.
const SoundTable tblSelModel{
    .onEnterEffect = "sfx/characters/1 - Choose your favorite girl.mp3",
    .bkgndMusic = tblBackground.bkgnd1,
    .entries = {{1, "sfx/characters/2 - Wendy.mp3"},
                {2, "sfx/characters/3 - Gemma.mp3"},
                {3, "sfx/characters/4 - Sonia.mp3"}},
};

// Pages: a tool's position on its bench page -> the sound of its first touch.
const SoundTable tblSpa{
    .onEnterEffect = "sfx/spa/1 - Let's prepare some delicious foods for our customers.mp3",
    .bkgndMusic = tblBackground.bkgnd3,
    .randSounds = {"sfx/spa/11 - Wow~.mp3", "sfx/spa/12 - love it.mp3", "sfx/spa/13 - awesome.mp3",
                   "sfx/spa/14 -Perfect!.mp3", "sfx/spa/15 - that's cool!.mp3", "sfx/spa/16 - Fabulous.mp3",
                   "sfx/spa/17 - So cute!.mp3"},
    .pages = {{1,
               {{1, "sfx/spa/2 - Wow, that's a really nice tea pot!.mp3"},
                {2, "sfx/spa/3 - Which cup do u like.mp3"}}},
              {2,
               {{1, "sfx/spa/4 - Let's make a delicious sandwich.mp3"},
                {2, "sfx/spa/5 - Wow, so many tasty flavors.mp3"}}},
              {3,
               {{1, "sfx/spa/7 - Mmm, I love ice cream~.mp3"},
                {3, "sfx/spa/8 - What fruits do you like.mp3"}}}},
};

// The tools keys must match the strings passed to tool letter for letter, including spellings such
// as "eyelineLick". The numbers in the file names are no identifiers: 3 and 7 each occur twice.
const SoundTable tblMakeup{
    .onEnterEffect = "sfx/makeup/1 - Makeup is a good way to show respect for your customers.mp3",
    .bkgndMusic = tblBackground.bkgnd1,
    .randSounds = {"sfx/makeup/5 - That's my dream makeup!.mp3", "sfx/makeup/6 - Vow,that's a pretty makeup.mp3",
                   "sfx/makeup/7 - yeah thats my style.mp3", "sfx/makeup/8 - awesome.mp3",
                   "sfx/makeup/9 - that's cool!.mp3", "sfx/makeup/10 - that's amazing.mp3",
                   "sfx/makeup/11 - gorgious.mp3", "sfx/makeup/12 - Perfect!.mp3", "sfx/makeup/13 - laughing.mp3",
                   "sfx/makeup/14 - Wow~.mp3", "sfx/makeup/15 - Fabulous.mp3", "sfx/makeup/16 - That's cute.mp3"},
    .tools = {{"eyeBrow", "sfx/makeup/3 - The eyebrows frame the face.mp3"},
              {"eyeShadow", "sfx/makeup/2 - Tell you a secret  I'm a foodie~.mp3"},
              {"eyelineLick", "sfx/makeup/4 - Do you like reading fashion magazine.mp3"},
              {"singleLipstick", "sfx/makeup/7 - So many lip colors to choose from.mp3"},
              {"blusher", "sfx/makeup/3 - Delicious food always makes me happy~.mp3"}},
};

const SoundTable tblDress{
    .onEnterEffect = "sfx/dress/1 - Help me pick up a cute outfit and apron.mp3",
    .bkgndMusic = tblBackground.bkgnd1,
    .randSounds = {"sfx/dress/2 -awesome.mp3", "sfx/dress/3 -great!.mp3", "sfx/dress/4 - cool.mp3",
                   "sfx/dress/5 - love it.mp3", "sfx/dress/6-Perfect!.mp3", "sfx/dress/7-gorgious.mp3",
                   "sfx/dress/8 - Fabulous.mp3", "sfx/dress/9 - That's cute.mp3", "sfx/dress/10 - Wow~.mp3"},
};

// It has no randSounds, so passing that list to getRandSounds logs a message and gives an empty
// string.
const SoundTable tblShow{
    .onEnterEffect = "sfx/show/1 - Enjoy your delicious moments!.mp3",
    .bkgndMusic = tblBackground.bkgnd2,
};

// Uses find because operator[] would insert missing keys and cannot be called on a const map.
std::string SoundTable::entry(int number) const {
    auto it = entries.find(number);
    return it == entries.end() ? std::string() : it->second;
}

std::string SoundTable::tool(const std::string& key) const {
    auto it = tools.find(key);
    return it == tools.end() ? std::string() : it->second;
}

// Both levels may miss. In tblSpa, page 3 and position 3 give the fruit sound, while position 2 on
// that page, or any position on page 4, gives an empty string.
std::string SoundTable::pageSound(int page, int position) const {
    auto p = pages.find(page);
    if (p == pages.end()) return {};
    auto it = p->second.find(position);
    return it == p->second.end() ? std::string() : it->second;
}

// The engine is created at the first call and returned by reference, so callers advance the same
// sequence; a copy would repeat its numbers.
std::mt19937& randomEngine() {
    // The seed is the one place the game reads the system's entropy.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Replaces the engine's whole state: the same seed followed by the same calls repeats the same
// picks.
void seedRandom(uint32_t seed) { randomEngine().seed(seed); }

int randomIndex(int count) {
    // The distribution needs a lower bound no greater than the upper one. The 1 returned here is
    // no valid position in an empty list, so callers must check for that first.
    if (count < 1) return 1;
    return std::uniform_int_distribution<int>(1, count)(randomEngine());
}

std::string getRandSounds(const std::vector<std::string>& list) {
    if (list.empty()) {
        eng::log("ConfigSounds: getRandSounds given an empty list");
        return {};
    }
    // randomIndex counts from 1, hence the subtraction: the seven spa sounds draw 1 to 7 and read
    // indexes 0 to 6. Earlier picks are not remembered, so a sound can come twice in a row.
    return list[size_t(randomIndex(int(list.size())) - 1)];
}

} // namespace ConfigSounds
