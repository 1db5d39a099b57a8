// Sound recipes: voice lines through espeak-ng, musics and effects through sox. Every tool
// is started without a shell, so names with blanks, quotes or '!' need no escaping.
#include "painters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace ag {

const EffectDef kEffects[] = {
    {"sfx/common/arrow.mp3"},          {"sfx/common/bottom icon click.mp3"}, {"sfx/common/camera.mp3"},
    {"sfx/common/menu toggle.mp3"},    {"sfx/common/menu-item-click.mp3"},   {"sfx/common/right side icon click.mp3"},
    {"sfx/common/share close.mp3"},    {"sfx/common/swipe left.mp3"},        {"sfx/common/swipe right.mp3"},
};
const unsigned kEffectCount = sizeof(kEffects) / sizeof(kEffects[0]);

const std::vector<const char*> kVoiceLines = {
    "sfx/characters/1 - Choose a session to start playing.mp3",
    "sfx/characters/1 - Choose your favorite girl.mp3",
    "sfx/characters/1 - MAKE UP.mp3",
    "sfx/characters/2 - DRESS UP.mp3",
    "sfx/characters/2 - Wendy.mp3",
    "sfx/characters/3 - Food Maker.mp3",
    "sfx/characters/3 - Gemma.mp3",
    "sfx/characters/4 - Sonia.mp3",
    "sfx/dress/1 - Help me pick up a cute outfit and apron.mp3",
    "sfx/dress/2 -awesome.mp3",
    "sfx/dress/3 -great!.mp3",
    "sfx/dress/4 - cool.mp3",
    "sfx/dress/5 - love it.mp3",
    "sfx/dress/6-Perfect!.mp3",
    "sfx/dress/7-gorgious.mp3",
    "sfx/dress/8 - Fabulous.mp3",
    "sfx/dress/9 - That's cute.mp3",
    "sfx/dress/10 - Wow~.mp3",
    "sfx/home/1 - Marvolet.mp3",
    "sfx/home/1 - Tansywick.mp3",
    "sfx/home/2 - Laura.mp3",
    "sfx/home/3 - Katie.mp3",
    "sfx/home/4 - Annabelle.mp3",
    "sfx/home/5 - Tiffany.mp3",
    "sfx/makeup/1 - Help me design a pretty summer makeup.mp3",
    "sfx/makeup/1 - Makeup is a good way to show respect for your customers.mp3",
    "sfx/makeup/2 - Tell you a secret  I'm a foodie~.mp3",
    "sfx/makeup/2 - That's my dream makeup!.mp3",
    "sfx/makeup/3 - Delicious food always makes me happy~.mp3",
    "sfx/makeup/3 - The eyebrows frame the face.mp3",
    "sfx/makeup/3 - Vow,that's a pretty makeup.mp3",
    "sfx/makeup/4 - Do you like reading fashion magazine.mp3",
    "sfx/makeup/4- yeah thats my style.mp3",
    "sfx/makeup/5 - That's my dream makeup!.mp3",
    "sfx/makeup/5 - laughing.mp3",
    "sfx/makeup/6 - Fabulous.mp3",
    "sfx/makeup/6 - Vow,that's a pretty makeup.mp3",
    "sfx/makeup/7 - So many lip colors to choose from.mp3",
    "sfx/makeup/7 - Wow~.mp3",
    "sfx/makeup/7 - yeah thats my style.mp3",
    "sfx/makeup/8 - awesome.mp3",
    "sfx/makeup/9 - that's cool!.mp3",
    "sfx/makeup/10 - that's amazing.mp3",
    "sfx/makeup/11 - gorgious.mp3",
    "sfx/makeup/12 - Perfect!.mp3",
    "sfx/makeup/13 - laughing.mp3",
    "sfx/makeup/14 - Wow~.mp3",
    "sfx/makeup/15 - Fabulous.mp3",
    "sfx/makeup/16 - That's cute.mp3",
    "sfx/show/1 - Enjoy your delicious moments!.mp3",
    "sfx/show/1 - Scene1.mp3",
    "sfx/show/2 - Scene2.mp3",
    "sfx/show/3 - Scene3.mp3",
    "sfx/spa/1 - Let's prepare some delicious foods for our customers.mp3",
    "sfx/spa/2 - Wow, that's a really nice tea pot!.mp3",
    "sfx/spa/3 - Which cup do u like.mp3",
    "sfx/spa/4 - Let's make a delicious sandwich.mp3",
    "sfx/spa/5 - Wow, so many tasty flavors.mp3",
    "sfx/spa/7 - Mmm, I love ice cream~.mp3",
    "sfx/spa/8 - What fruits do you like.mp3",
    "sfx/spa/11 - Wow~.mp3",
    "sfx/spa/12 - love it.mp3",
    "sfx/spa/13 - awesome.mp3",
    "sfx/spa/14 -Perfect!.mp3",
    "sfx/spa/15 - that's cool!.mp3",
    "sfx/spa/16 - Fabulous.mp3",
    "sfx/spa/17 - So cute!.mp3",
};

std::string voiceText(const std::string& name) {
    std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".mp3") == 0) base.resize(base.size() - 4);
    // The text follows the number and a dash; the blanks around the dash vary ("4- yeah", "2 -awesome").
    size_t dash = base.find('-');
    std::string text = dash == std::string::npos ? base : base.substr(dash + 1);
    // Spoken forms: "~" is a drawn-out end, "u" reads as "you", "Scene1" as "Scene 1".
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c == '~') c = '!';
        if (k > 0 && std::isdigit(static_cast<unsigned char>(c)) && std::isalpha(static_cast<unsigned char>(text[k - 1])))
            out += ' ';
        out += c;
    }
    // Words the file names spell loosely are said as meant; "laughing" is a laugh. The home
    // title's file carries another name for the game: its voice says the one the title shows.
    const std::pair<const char*, const char*> spoken[] = {
        {" u ", " you "},       {"gorgious", "gorgeous"}, {"Vow,", "Wow, "},
        {"thats", "that's"},    {"laughing", "Ha ha ha ha!"}, {"Marvolet", kTitleName}};
    for (const auto& [from, to] : spoken)
        for (size_t p = 0; (p = out.find(from, p)) != std::string::npos; p += std::strlen(to)) out.replace(p, std::strlen(from), to);
    const size_t b = out.find_first_not_of(' '), e = out.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

std::string spokenText(const Job& job) {
    const std::string english = voiceText(job.name);
    return word(job, english.c_str());
}

std::string spokenPot() {
    // One entry per text, in the order of the lines, with the files that speak it.
    std::vector<std::pair<std::string, std::vector<std::string>>> texts;
    for (const char* file : kVoiceLines) {
        const std::string t = voiceText(file);
        auto it = std::find_if(texts.begin(), texts.end(), [&](const auto& p) { return p.first == t; });
        if (it == texts.end()) texts.push_back({t, {file}});
        else it->second.push_back(file);
    }
    auto quoted = [](const std::string& s) {
        std::string q = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') q += '\\';
            q += c;
        }
        return q + "\"";
    };
    std::string out;
    for (const auto& [t, files] : texts) {
        for (const std::string& f : files) out += "#. spoken: " + f + "\n";
        out += "msgid " + quoted(t) + "\nmsgstr \"\"\n\n";
    }
    return out;
}

namespace {

double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// One sox chain per note: "synth D type F fade ..." joined by ":" so sox plays them in turn.
std::vector<std::string> noteChain(const std::vector<int>& notes, double beat, const char* type, double vol,
                                   const std::vector<double>& lengths = {}) {
    std::vector<std::string> a;
    for (size_t k = 0; k < notes.size(); ++k) {
        const double d = beat * (lengths.empty() ? 1.0 : lengths[k % lengths.size()]);
        if (k) a.push_back(":");
        const std::string ds = std::to_string(d);
        if (notes[k] < -100) { // rest
            a.insert(a.end(), {"synth", ds, "sine", "0", "vol", "0"});
            continue;
        }
        a.insert(a.end(), {"synth", ds, type, std::to_string(noteHz(notes[k])), "fade", "0.005", ds,
                           std::to_string(std::min(d * 0.6, 0.25)), "vol", std::to_string(vol)});
    }
    return a;
}

bool sox(std::vector<std::string> args) {
    args.insert(args.begin(), "sox");
    return runProcess(args);
}

constexpr int R = -1000; // rest

bool makeMusic(int which, const std::string& wav, const std::string& tmp) {
    // Three characters: a bright plucked skipping tune (home and show), a soft waltz of
    // sine bells (selection, makeup, dress), a bouncy square-wave march (food maker).
    struct Tune {
        std::vector<int> melody, bass;
        std::vector<double> lengths, bassLengths;
        double beat;
        const char *lead, *low;
    };
    // Semitones from A4: C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12; C4 = -9 ...
    const Tune tunes[3] = {
        {{3, 7, 10, 7, 8, 12, 10, R, 5, 8, 12, 8, 7, 3, 5, R, 3, 7, 10, 15, 12, 10, 8, 7, 5, 8, 7, 5, 3, R, 3, R},
         {-21, -14, -16, -14, -19, -12, -14, -21},
         {1},
         {4},
         0.18,
         "pluck",
         "pluck"},
        {{-4, 0, 3, 5, 3, 0, -2, 0, -4, R, 0, 5, 8, 7, 5, 3, 5, 3, 0, -2, 0, -4, R, R},
         {-28, -21, -21, -26, -19, -19, -23, -16, -16, -28, -21, -21},
         {1.5, 0.75, 0.75},
         {1, 1, 1},
         0.34,
         "sine",
         "triangle"},
        {{-2, 2, 5, 2, 10, 5, 2, 5, -2, 2, 5, 10, 9, 5, 2, R, 0, 3, 7, 3, 12, 7, 3, 7, 5, 9, 12, 9, 10, R, -2, R},
         {-26, -19, -26, -19, -24, -17, -21, -14},
         {1},
         {4},
         0.15,
         "square",
         "triangle"},
    };
    const Tune& t = tunes[std::clamp(which, 0, 2)];
    // The loop is the phrase, the phrase a fourth higher, and the phrase again, so that it
    // does not repeat every few seconds; the bass pattern runs as long as the tune.
    std::vector<int> melody;
    for (int shift : {0, 5, 0})
        for (int n : t.melody) melody.push_back(n == R ? R : n + shift);
    auto length = [](const std::vector<int>& notes, const std::vector<double>& lengths) {
        double d = 0;
        for (size_t k = 0; k < notes.size(); ++k) d += lengths[k % lengths.size()];
        return d;
    };
    const double tune = length(melody, t.lengths);
    std::vector<int> bassLine;
    std::vector<double> bassLengths;
    for (size_t k = 0; length(bassLine, t.bassLengths) < tune - 1e-9; ++k) {
        bassLine.push_back(t.bass[k % t.bass.size()]);
        // The last bass note ends with the tune.
        const double left = tune - length(bassLine, t.bassLengths) + t.bassLengths[(bassLine.size() - 1) % t.bassLengths.size()];
        bassLengths.push_back(std::min(left, t.bassLengths[(bassLine.size() - 1) % t.bassLengths.size()]));
    }
    const std::string mel = tmp + "/melody.wav", bass = tmp + "/bass.wav";
    std::vector<std::string> a = {"-n", "-r", "44100", "-c", "1", mel};
    for (auto& s : noteChain(melody, t.beat, t.lead, which == 2 ? 0.25 : 0.6, t.lengths)) a.push_back(s);
    if (!sox(a)) return false;
    std::vector<std::string> b = {"-n", "-r", "44100", "-c", "1", bass};
    for (auto& s : noteChain(bassLine, t.beat, t.low, 0.5, bassLengths)) b.push_back(s);
    if (!sox(b)) return false;
    std::vector<std::string> m = {"-m", mel, bass};
    if (which != 1) {
        // A soft off-beat tick drives the two lively tunes; the waltz floats without one.
        const std::string ticks = tmp + "/ticks.wav";
        std::vector<std::string> c = {"-n", "-r", "44100", "-c", "1", ticks};
        const std::string tick = "0.025", rest = std::to_string(t.beat - 0.025);
        for (int k = 0; k < tune; ++k) { // tune is counted in beats
            if (k) c.push_back(":");
            if (k % 2)
                c.insert(c.end(), {"synth", tick, "whitenoise", "highpass", "5000", "vol", "0.25", ":", "synth", rest,
                                   "sine", "0", "vol", "0"});
            else
                c.insert(c.end(), {"synth", std::to_string(t.beat), "sine", "0", "vol", "0"});
        }
        if (!sox(c)) return false;
        m.push_back(ticks);
    }
    m.push_back(wav);
    if (which == 1) m.insert(m.end(), {"tremolo", "5", "30", "reverb", "40"});
    if (which == 0) m.insert(m.end(), {"echo", "0.8", "0.7", "90", "0.25"});
    m.insert(m.end(), {"norm", "-4"});
    return sox(m);
}

bool makeEffect(int which, const std::string& wav) {
    std::vector<std::string> a = {"-n", "-r", "44100", "-c", "1", wav};
    auto add = [&](std::initializer_list<const char*> l) { a.insert(a.end(), l.begin(), l.end()); };
    switch (which) {
    case 0: add({"synth", "0.22", "sine", "500-1400", "fade", "0.01", "0.22", "0.08", "vol", "0.7"}); break; // arrow
    case 1: add({"synth", "0.07", "sine", "900-500", "fade", "0", "0.07", "0.05", "vol", "0.8"}); break;    // bottom icon
    case 2: // shutter: two short noise clicks
        add({"synth", "0.03", "whitenoise", "highpass", "1500", "vol", "0.8", ":", "synth", "0.06", "sine", "0", "vol",
             "0", ":", "synth", "0.09", "whitenoise", "highpass", "900", "fade", "0", "0.09", "0.07", "vol", "0.7"});
        break;
    case 3: // menu toggle: two rising tones
        add({"synth", "0.07", "triangle", "660", "fade", "0", "0.07", "0.02", ":", "synth", "0.09", "triangle", "990",
             "fade", "0", "0.09", "0.05"});
        break;
    case 4: add({"synth", "0.08", "square", "1320", "fade", "0", "0.08", "0.06", "vol", "0.35"}); break; // menu item
    case 5: add({"synth", "0.1", "sine", "420-700", "fade", "0.005", "0.1", "0.07", "vol", "0.8"}); break; // side icon
    case 6: add({"synth", "0.28", "sine", "1200-300", "fade", "0", "0.28", "0.15", "vol", "0.6"}); break;  // share close
    case 7: // swipes: a breath of noise with a falling or rising whistle
        add({"synth", "0.26", "pinknoise", "sine", "mix", "1400-500", "highpass", "400", "fade", "0.08", "0.26",
             "0.14", "norm", "-5"});
        break;
    default:
        add({"synth", "0.26", "pinknoise", "sine", "mix", "500-1400", "highpass", "400", "fade", "0.08", "0.26",
             "0.14", "norm", "-5"});
        break;
    }
    return sox(a);
}

bool makeVoice(const std::string& text, const std::string& voice, const std::string& wav, const std::string& tmp) {
    const std::string raw = tmp + "/voice.wav";
    // A light, high female voice, a little slower than the default, as a child's game wants.
    if (!runProcess({"espeak-ng", "-v", voice + "+f4", "-p", "72", "-s", "150", "-a", "160", "-w", raw, text}))
        return false;
    return sox({raw, "-r", "44100", wav, "norm", "-2"});
}

} // namespace

bool makeSound(const Job& job, const std::string& wavPath, const std::string& tmpDir) {
    switch (job.e->kind) {
    case Kind::Voice: return makeVoice(spokenText(job), job.lang ? job.lang->voice : espeakVoice("en"), wavPath, tmpDir);
    case Kind::Music: return makeMusic(job.e->arg, wavPath, tmpDir);
    case Kind::Effect: return makeEffect(job.e->arg, wavPath);
    default: return false;
    }
}

} // namespace ag
