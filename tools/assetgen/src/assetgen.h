#pragma once
// Generator of the game's resource tree: one table of entries names every file, its canvas
// and the painter or sound recipe that makes it.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/MoCatalog.h"

namespace ag {

// Coordinate systems of the game's layouts. Painters draw in their native system with the
// y axis up; the runner maps that system onto the entry's canvas from the entry's corner.
enum class Space {
    Screen,   // plain cairo pixels, y down (buttons, backgrounds, popups)
    Makeup,   // the makeup layer of the makeup scene (face centre near (386, 530))
    Dress,    // the girl's layer of the dress scene
    MkInDress,// a makeup-layer painter placed in the dress girl: the makeup layer's own
              // placement there, (290.04, 693.5) at scale 0.21
    Page,     // a food page of the food maker
};

enum class Kind { Png, Voice, Music, Effect, Particle, Csv };

struct Job;
using Painter = void (*)(cairo_t* cr, const Job& job);

struct Entry {
    const char* pattern;  // file name under assets/iPhone (or the tree root for Csv), with up to two %d
    int lo = 0, hi = 0;   // first number range, inclusive (unused without %d)
    int lo2 = 0, hi2 = 0; // second number range
    int w = 0, h = 0;     // canvas in design units (images)
    Kind kind = Kind::Png;
    Painter paint = nullptr;
    Space space = Space::Screen;
    double cx = 0, cy = 0; // lower-left corner of the canvas in `space`
    int arg = 0;           // painter variant (device class, girl, brand ...)
    const char* src = nullptr; // icons and previews: pattern of the entry whose item they show
    bool words = false;        // carries words: drawn again for every language
};

// A language the tree is made in besides English: its catalogue (the game's own) and the
// espeak-ng voice its lines are spoken with. Its files lie in "lang/<code>/" of the tree.
struct Language {
    std::string code;
    std::string voice;
    eng::MoCatalog catalog;
};
// The languages of the tree, English apart; none until loaded.
const std::vector<std::unique_ptr<Language>>& languages();
// Reads <localeDir>/<code>/LC_MESSAGES/sweet-cafe.mo for each code; false naming what failed.
bool loadLanguages(const std::vector<std::string>& codes, const std::string& localeDir, std::string& error);
void clearLanguages();
// The espeak-ng voice of a language ("en" for English).
std::string espeakVoice(const std::string& code);

struct Job {
    const Entry* e;
    int i = 0, j = 0;  // the numbers filled into the pattern
    std::string name;  // the file name ("lang/<code>/" in front for a language's own file)
    double zoom = 1;   // previews render items larger than their canvas
    const Language* lang = nullptr; // English when null
};

// An English text of the art or of a voice line in the job's language. The texts are the
// catalogue's: the .pot takes them from the calls of word() and from the voice lines.
std::string word(const Job& job, const char* english);
// The game's name as the title, the loading screens and the photo logo show it.
std::string titleName(const Job& job);

// The table is assembled from one list per domain, each kept beside its painters.
std::vector<Entry> uiEntries();   // screens, menus, popups, icons, sounds, particles, app.csv
std::vector<Entry> girlEntries(); // the girls, makeup parts, hair, clothes and accessories
std::vector<Entry> foodEntries(); // tea, sandwich and ice cream pages, dishes, show-scene food
const std::vector<Entry>& table();
const Entry* findEntry(const char* pattern);
std::string expand(const Entry& e, int i, int j);
// Every (entry, numbers, name) the table describes, in table order: the common tree, then each
// language's files (entries with words; voice lines whose text the language says otherwise).
std::vector<Job> allJobs();

// Draws one image job into a fresh transparent surface (w*zoom x h*zoom).
cairo_surface_t* render(const Job& job);

// The game's name as its title, loading screens and photo logo show it.
inline constexpr const char* kTitleName = "Sweet Cafe";

// Sound recipes; each writes a WAV file through external tools.
bool makeSound(const Job& job, const std::string& wavPath, const std::string& tmpDir);
// The spoken text of a voice file name ("sfx/sel/1 - Choose your girl.mp3" -> "Choose your girl"),
// in English; spokenText gives it in the job's language.
std::string voiceText(const std::string& name);
std::string spokenText(const Job& job);
// The catalogue template of the spoken lines (msgid per text, the files as references).
std::string spokenPot();
// Particle description (XML plist) text.
std::string particlePlist(const Job& job);
std::string appCsv();

// Process helpers (no shell): run argv, wait; true on exit status 0.
bool runProcess(const std::vector<std::string>& argv);

} // namespace ag
