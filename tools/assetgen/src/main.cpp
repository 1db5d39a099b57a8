// assetgen: writes the game's resource tree.
//   assetgen --out DIR [--only SUBSTRING] [--list] [--sheets [DIR]] [--jobs N] [--no-sounds]
//   assetgen --out DIR --verify [--only SUBSTRING] [--no-sounds]: lists the table's files missing from DIR
//   --languages fr,de,... --locale-dir DIR: also each language's own files, with its catalogue
//   assetgen --spoken-pot: prints the catalogue template of the spoken lines
#include "assetgen.h"
#include "draw.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;


namespace {

using namespace ag;

// Turns the command line into a list of jobs and the list into files under the output directory.
// main() fills Options, loads languages, refuses duplicate names and filters the jobs, then either
// reports on them (--verify, --list) or makes them. Worker threads claim jobs by an atomic counter
// and pass each to makeJob(), which writes a ".part" file beside the target and renames it.
// Repeated voice lines, the Android link and the contact sheets follow only after the workers are
// joined, because they rely on finished files.
struct Options {
    fs::path out = "res";
    std::string only;
    bool list = false;
    bool verify = false;
    bool sheets = false;
    // Empty until the options are parsed; main() then puts the sheets beside the output directory.
    fs::path sheetDir;
    // 0 means one thread for each usable core.
    unsigned jobs = 0;
    bool sounds = true;
    std::vector<std::string> languages;
    std::string localeDir;
};

// Splits at commas, blanks and semicolons; neighbouring separators give no empty entries. "fr,
// de;" yields "fr" and "de": the blank at index 3 and the end of the string are found as empty
// pieces and skipped.
std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    size_t b = 0;
    while (b <= s.size()) {
        size_t e = s.find_first_of(", ;", b);
        if (e == std::string::npos) e = s.size();
        if (e > b) out.push_back(s.substr(b, e - b));
        b = e + 1;
    }
    return out;
}

bool isSound(const Job& j) { return j.e->kind == Kind::Voice || j.e->kind == Kind::Music || j.e->kind == Kind::Effect; }

// The cores this process may run on (taskset and containers narrow them).
unsigned usableCores() {
    cpu_set_t set;
    // Both paths keep the result at 1 or more: hardware_concurrency() may return 0 when the count
    // is unknown, and with 0 threads no job would run.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Png: return "png";
    case Kind::Voice: return "voice";
    case Kind::Music: return "music";
    case Kind::Effect: return "effect";
    case Kind::Particle: return "particle";
    case Kind::Csv: return "csv";
    }
    return "?";
}

// The CSV sits at the root of the tree and the other kinds under assets/iPhone. Making, verifying,
// copying and the sheets all find files through this function, so a change of layout belongs here.
fs::path targetPath(const Options& o, const Job& j) {
    if (j.e->kind == Kind::Csv) return o.out / j.name;
    return o.out / "assets" / "iPhone" / j.name;
}

// Writes through a temporary name so an interrupted run never leaves a half file behind.
bool writeText(const fs::path& p, const std::string& text) {
    fs::path tmp = p;
    tmp += ".part";
    {
        // The inner block closes the stream before the rename, so its buffer is flushed while the
        // file still has its temporary name.
        std::ofstream f(tmp, std::ios::binary);
        if (!f) return false;
        f << text;
        if (!f) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

bool writePng(cairo_surface_t* s, const fs::path& p) {
    fs::path tmp = p;
    tmp += ".part";
    // A failed write returns before the rename, leaving a file already at p as it was. The caller
    // keeps ownership of the surface.
    if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS) return false;
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

// Runs on several threads at once. Index is the job's position in the final list, so it is unique
// within a run.
bool makeJob(const Options& o, const Job& j, const fs::path& tmpRoot, size_t index) {
    const fs::path target = targetPath(o, j);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    switch (j.e->kind) {
    case Kind::Png: {
        cairo_surface_t* s = render(j);
        // The surface is destroyed after this whether drawing, writing or neither failed.
        bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && writePng(s, target);
        cairo_surface_destroy(s);
        return ok;
    }
    case Kind::Particle: return writeText(target, particlePlist(j));
    case Kind::Csv: return writeText(target, appCsv());
    case Kind::Voice:
    case Kind::Music:
    case Kind::Effect: {
        // The sound recipes use fixed names such as voice.wav and melody.wav, so each job needs a
        // directory of its own to keep parallel jobs from overwriting one another.
        const fs::path dir = tmpRoot / std::to_string(index);
        fs::create_directories(dir, ec);
        const std::string wav = (dir / "sound.wav").string();
        fs::path part = target;
        part += ".part";
        // Two steps: the recipe writes a WAV, then lame encodes it as a 96 kbit/s MP3 at 44.1 kHz.
        // A failed recipe skips the encoder.
        bool ok = makeSound(j, wav, dir.string()) &&
                  runProcess({"lame", "--quiet", "-b", "96", "--resample", "44.1", wav, part.string()});
        // A successful rename clears ec, so an error left by the directory calls above does not
        // count here. The result is taken before remove_all() reuses ec.
        if (ok) fs::rename(part, target, ec), ok = !ec;
        fs::remove_all(dir, ec);
        return ok;
    }
    }
    return false;
}

// One sheet per folder: thumbnails on a checkerboard (transparency shows) with file names.
void writeSheets(const Options& o, const std::vector<Job>& jobs, unsigned threads) {
    // Holds pointers into jobs, so that vector must stay unchanged until the threads are joined.
    std::map<std::string, std::vector<const Job*>> folders;
    for (const Job& j : jobs)
        if (j.e->kind == Kind::Png) {
            auto slash = j.name.rfind('/');
            folders[slash == std::string::npos ? "root" : j.name.substr(0, slash)].push_back(&j);
        }
    std::error_code ec;
    fs::create_directories(o.sheetDir, ec);
    const int cell = 150, label = 26, pad = 8;
    // Every language adds its own sheets: they are drawn on the generator's threads too.
    std::vector<const std::pair<const std::string, std::vector<const Job*>>*> order;
    // Gives the map's folders an index for the threads to claim. Map nodes do not move, so the
    // pointers stay valid.
    for (const auto& f : folders) order.push_back(&f);
    std::atomic<size_t> nextSheet{0};
    auto sheetWorker = [&] {
      for (size_t s; (s = nextSheet++) < order.size();) {
        const std::string& folder = order[s]->first;
        const std::vector<const Job*>& list = order[s]->second;
        const int n = int(list.size());
        // A folder is entered only with a picture, so n and cols are at least 1 and the division
        // below is defined. For 61 pictures: 12 columns, (61 + 11) / 12 = 6 rows, and a sheet of
        // 1904 x 1152.
        const int cols = std::min(n, n > 60 ? 12 : 8);
        const int rows = (n + cols - 1) / cols;
        const int W = cols * (cell + pad) + pad, H = 40 + rows * (cell + label + pad) + pad;
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
        cairo_t* cr = cairo_create(sheet);
        set(cr, hex(0xf4f0f6));
        cairo_paint(cr);
        text(cr, folder + "  (" + std::to_string(n) + ")", pad, 20, 18, hex(0x402050), true, -1);
        for (int k = 0; k < n; ++k) {
            const int x = pad + (k % cols) * (cell + pad), y = 40 + (k / cols) * (cell + label + pad);
            cairo_save(cr);
            cairo_rectangle(cr, x, y, cell, cell);
            cairo_clip(cr);
            for (int cy = 0; cy < cell; cy += 15)
                for (int cx = 0; cx < cell; cx += 15) {
                    set(cr, ((cx + cy) / 15) % 2 ? hex(0xd8d8d8) : hex(0xffffff));
                    cairo_rectangle(cr, x + cx, y + cy, 15, 15);
                    cairo_fill(cr);
                }
            cairo_surface_t* img = cairo_image_surface_create_from_png(targetPath(o, *list[k]).c_str());
            // A picture that cannot be read leaves its cell as bare checkerboard, still with its
            // name below.
            if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
                const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
                // Fits the whole picture and keeps its proportions; small ones are enlarged. 300 x
                // 600 gives min(0.5, 0.25) = 0.25, so 75 x 150, moved right by 37.5 to centre it.
                const double sc = std::min(cell / iw, cell / ih);
                cairo_translate(cr, x + (cell - iw * sc) / 2, y + (cell - ih * sc) / 2);
                cairo_scale(cr, sc, sc);
                cairo_set_source_surface(cr, img, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_paint(cr);
            }
            cairo_surface_destroy(img);
            cairo_restore(cr);
            // For a name without a slash, npos + 1 wraps to 0 and the whole name is kept.
            std::string base = list[k]->name.substr(list[k]->name.rfind('/') + 1);
            text(cr, base, x + cell / 2.0, y + cell + label / 2.0, 11, hex(0x202020), false);
        }
        cairo_destroy(cr);
        std::string file = folder;
        // Flattens the folder path into one file name, so the sheets need no subdirectories.
        for (char& c : file)
            if (c == '/' || c == ' ') c = '_';
        cairo_surface_write_to_png(sheet, (o.sheetDir / (file + ".png")).c_str());
        cairo_surface_destroy(sheet);
      }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(sheetWorker);
    for (auto& t : pool) t.join();
}

// Returns 2, the exit status for a bad command line; --help prints the same text but exits with 0.
int usage() {
    std::fprintf(stderr, "usage: assetgen --out DIR [--only SUBSTRING] [--list] [--sheets [DIR]] [--jobs N] [--no-sounds]\n"
                         "                [--languages LL,LL... --locale-dir DIR]\n"
                         "       assetgen --out DIR --verify [--only SUBSTRING] [--no-sounds] [--languages ... --locale-dir DIR]\n"
                         "       assetgen --spoken-pot\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        // Takes the following argument and moves k past it, or gives null at the end of the line.
        auto next = [&]() -> const char* { return k + 1 < argc ? argv[++k] : nullptr; };
        if (a == "--out") {
            const char* v = next();
            if (!v) return usage();
            o.out = v;
        } else if (a == "--only") {
            const char* v = next();
            if (!v) return usage();
            o.only = v;
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--verify") {
            o.verify = true;
        } else if (a == "--sheets") {
            o.sheets = true;
            // The directory is optional: an argument starting with "--" is left for the loop to
            // read as the next option.
            if (k + 1 < argc && std::strncmp(argv[k + 1], "--", 2) != 0) o.sheetDir = argv[++k];
        } else if (a == "--jobs") {
            const char* v = next();
            // atoi() gives 0 for text that is no number, so this refuses it along with zero and
            // negative counts.
            if (!v || std::atoi(v) <= 0) return usage();
            o.jobs = unsigned(std::atoi(v));
        } else if (a == "--no-sounds") {
            o.sounds = false;
        } else if (a == "--languages") {
            const char* v = next();
            if (!v) return usage();
            o.languages = splitList(v);
        } else if (a == "--locale-dir") {
            const char* v = next();
            if (!v) return usage();
            o.localeDir = v;
        } else if (a == "--spoken-pot") {
            std::fputs(spokenPot().c_str(), stdout);
            return 0;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", a.c_str());
            return usage();
        }
    }
    // Waits for the end of parsing because --out may follow --sheets. The path is made absolute
    // first, since a bare "res" has an empty parent.
    if (o.sheets && o.sheetDir.empty()) o.sheetDir = fs::absolute(o.out).parent_path() / "contact-sheets";
    if (!o.languages.empty()) {
        std::string error;
        if (o.localeDir.empty() || !loadLanguages(o.languages, o.localeDir, error)) {
            std::fprintf(stderr, "assetgen: %s\n", o.localeDir.empty() ? "--languages needs --locale-dir" : error.c_str());
            return 1;
        }
    }

    // Two entries making one file would overwrite each other's work at random.
    std::set<std::string> seen;
    int duplicates = 0;
    // Checks the whole table, even under --only, and reports every clash before giving up.
    for (const Job& j : allJobs())
        if (!seen.insert(j.name).second) {
            std::fprintf(stderr, "assetgen: %s is made by two table entries\n", j.name.c_str());
            ++duplicates;
        }
    if (duplicates) return 1;

    std::vector<Job> jobs;
    for (Job& j : allJobs())
        if ((o.only.empty() || j.name.find(o.only) != std::string::npos) && (o.sounds || !isSound(j)))
            jobs.push_back(std::move(j));

    // Comes before repeated voice lines are set aside, so their files are checked too.
    if (o.verify) {
        // A tree that lost files after it was made is not made again by the build: say which.
        int missing = 0;
        for (const Job& j : jobs) {
            std::error_code ec;
            if (!fs::is_regular_file(targetPath(o, j), ec)) {
                std::printf("missing from the tree: %s\n", j.name.c_str());
                ++missing;
            }
        }
        std::printf("assetgen: %zu files checked in %s, %d missing\n", jobs.size(), o.out.c_str(), missing);
        return missing ? 1 : 0;
    }

    if (o.list) {
        for (const Job& j : jobs)
            if (j.e->kind == Kind::Png)
                std::printf("%s\t%s\t%dx%d\n", j.name.c_str(), kindName(j.e->kind), j.e->w, j.e->h);
            else
                std::printf("%s\t%s\n", j.name.c_str(), kindName(j.e->kind));
        return 0;
    }

    // A text several lines speak is spoken once per language and copied to the others.
    std::vector<std::pair<Job, Job>> copies; // (the job that speaks it, a copy of its file)
    {
        std::map<std::pair<std::string, std::string>, size_t> spoken; // (language, text) -> its job
        std::vector<Job> made;
        for (Job& j : jobs) {
            if (j.e->kind == Kind::Voice) {
                // made.size() is the index this job gets if its text is new, as it is pushed right
                // below. "2 -awesome.mp3" and "8 - awesome.mp3" both speak "awesome": in one
                // language the later one finds the key taken and becomes a copy.
                auto [it, first] = spoken.emplace(std::make_pair(j.lang ? j.lang->code : "", spokenText(j)), made.size());
                if (!first) {
                    // The speaking job is stored by value, since the reordering below would make
                    // its index stale.
                    copies.push_back({made[it->second], std::move(j)});
                    continue;
                }
            }
            made.push_back(std::move(j));
        }
        jobs = std::move(made);
    }
    // Sounds wait on external tools, so they go first and overlap with the drawing.
    std::stable_partition(jobs.begin(), jobs.end(), isSound);

    const auto t0 = std::chrono::steady_clock::now();
    // The process id keeps the scratch files of simultaneous runs apart.
    const fs::path tmpRoot = fs::temp_directory_path() / ("assetgen-" + std::to_string(getpid()));
    std::atomic<size_t> nextJob{0};
    std::atomic<int> failed{0};
    std::mutex logMutex;
    auto worker = [&] {
        // The atomic increment hands each index to one thread; a thread stops when its index is
        // past the end.
        for (size_t k; (k = nextJob++) < jobs.size();) {
            if (!makeJob(o, jobs[k], tmpRoot, k)) {
                ++failed;
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "assetgen: failed to make %s\n", jobs[k].name.c_str());
            }
        }
    };
    unsigned n = o.jobs ? o.jobs : usableCores();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    // The copies below read files the workers write, so all threads must have finished.
    for (auto& t : pool) t.join();
    std::error_code ec;
    for (const auto& [from, to] : copies) {
        fs::create_directories(targetPath(o, to).parent_path(), ec);
        if (!fs::copy_file(targetPath(o, from), targetPath(o, to), fs::copy_options::overwrite_existing, ec)) {
            ++failed;
            std::fprintf(stderr, "assetgen: failed to make %s\n", to.name.c_str());
        }
    }
    fs::remove_all(tmpRoot, ec);
    // The Android variant looks under "assets/assets/iPhone": one tree serves both layouts.
    const fs::path androidRoot = o.out / "assets" / "assets";
    // symlink_status() looks at the link itself, so even a dangling link counts as present and is
    // not made again.
    if (!fs::exists(fs::symlink_status(androidRoot, ec))) {
        fs::create_directories(o.out / "assets", ec);
        // "." is resolved from the link's own directory, so assets/assets/iPhone leads to
        // assets/iPhone, also after the tree is moved. A failure here is reported without changing
        // the exit status.
        fs::create_directory_symlink(".", androidRoot, ec);
        if (ec) std::fprintf(stderr, "assetgen: cannot link %s: %s\n", androidRoot.c_str(), ec.message().c_str());
    }
    // The sheets read the finished PNGs back from the tree. The copies set aside were all voice
    // lines, so jobs still holds every selected picture.
    if (o.sheets) writeSheets(o, jobs, n);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("assetgen: %zu files into %s in %.1f s on %u threads, %d failed\n", jobs.size() + copies.size(),
                o.out.c_str(), secs, n, failed.load());
    return failed ? 1 : 0;
}
