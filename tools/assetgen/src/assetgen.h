#pragma once
// Generator of the game's resource tree: one table of entries names every file, its canvas
// and the painter or sound recipe that makes it.
#include <cairo.h>

#include <string>
#include <vector>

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
};

struct Job {
    const Entry* e;
    int i = 0, j = 0;  // the numbers filled into the pattern
    std::string name;  // the file name
    double zoom = 1;   // previews render items larger than their canvas
};

// The table is assembled from one list per domain, each kept beside its painters.
std::vector<Entry> uiEntries();   // screens, menus, popups, icons, sounds, particles, app.csv
std::vector<Entry> girlEntries(); // the girls, makeup parts, hair, clothes and accessories
std::vector<Entry> foodEntries(); // tea, sandwich and ice cream pages, dishes, show-scene food
const std::vector<Entry>& table();
const Entry* findEntry(const char* pattern);
std::string expand(const Entry& e, int i, int j);
// Every (entry, numbers, name) the table describes, in table order.
std::vector<Job> allJobs();

// Draws one image job into a fresh transparent surface (w*zoom x h*zoom).
cairo_surface_t* render(const Job& job);

// The game's name as its title, loading screens and photo logo show it.
inline constexpr const char* kTitleName = "Sweet Cafe";

// Sound recipes; each writes a WAV file through external tools.
bool makeSound(const Job& job, const std::string& wavPath, const std::string& tmpDir);
// The spoken text of a voice file name ("sfx/sel/1 - Choose your girl.mp3" -> "Choose your girl").
std::string voiceText(const std::string& name);
// Particle description (XML plist) text.
std::string particlePlist(const Job& job);
std::string appCsv();

// Process helpers (no shell): run argv, wait; true on exit status 0.
bool runProcess(const std::vector<std::string>& argv);

} // namespace ag
