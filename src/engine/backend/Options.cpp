/*
 * Turns command-line arguments into a filled RunOptions through a table of named options, each
 * with its own handler. The OptionParser constructor registers the engine's options. parse then
 * walks the arguments, finds each name in the table and passes its value to the handler, which
 * checks it with the strict number helpers and stores it in the shared opts_. Options added with
 * addOption take part in parsing and in the usage text once registered, so they must be added
 * before either is called.
 */
#include "engine/backend/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/Texture.h"

namespace eng::backend {

// headless wins over window here, although parse refuses the pair, because the fields can also be
// set without the parser. With neither set, the answer rests on simulated() alone.
bool RunOptions::wantsWindow() const {
    if (headless) return false;
    return window || !simulated();
}

// The whole string must be a finite number: trailing characters or spaces fail. out may already be
// written when this returns false ("1.5x" stores 1.5 first), so callers use it only on success.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars takes a leading minus but no plus, so the plus is stepped over here. A lone "+"
    // leaves an empty range, which from_chars rejects.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // from_chars also reads "inf" and "nan" successfully; isfinite turns them away.
    return ec == std::errc() && p == e && std::isfinite(out);
}

bool parseFloat(const std::string& s, float& out) {
    double d;
    // The bound lies well below the largest float (about 3.4e38), so the narrowing cannot
    // overflow. out stays untouched on failure.
    if (!parseDouble(s, d) || std::fabs(d) > 1e30) return false;
    out = float(d);
    return true;
}

// Decimal digits only: from_chars accepts no sign or space for an unsigned type, so "-1" fails
// instead of wrapping around. A number too large for unsigned long fails through ec.
bool parseUnsigned(const std::string& s, unsigned long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first x: "768x1024" gives 768 and 1024, while "768x1024x2" fails because "1024x2"
// is not a number. out is set only once both sides have passed.
bool parseSize(const std::string& s, Size& out) {
    auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    unsigned long w, h;
    if (!parseUnsigned(s.substr(0, x), w) || !parseUnsigned(s.substr(x + 1), h)) return false;
    if (w == 0 || h == 0 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    out = Size(float(w), float(h));
    return true;
}

// The handlers keep references into this object's opts_, so they write to this parser and are
// valid only as long as it lives.
OptionParser::OptionParser() {
    auto flag = [](bool& b) {
        return [&b](const std::string&, std::string&) {
            b = true;
            return true;
        };
    };
    auto text = [](std::string& s) {
        return [&s](const std::string& v, std::string& err) {
            if (v.empty()) {
                err = "needs a non-empty value";
                return false;
            }
            s = v;
            return true;
        };
    };
    auto& o = opts_;
    addOption("headless", "", "no window: frames are rendered into memory", flag(o.headless));
    addOption("window", "", "show a window for --script, --monkey, --frames, --seconds", flag(o.window));
    addOption("script", "FILE", "play the commands of FILE at simulated time, then exit", text(o.script));
    addOption("monkey", "N", "send N random taps, drags and keys at accelerated time, then exit",
              [&o](const std::string& v, std::string& err) {
                  unsigned long n;
                  // The limit is checked before the cast, so the count fits in an unsigned. 0 is
                  // accepted and leaves monkeyEvents as if no monkey had been asked for.
                  if (!parseUnsigned(v, n) || n > 100000000ul) {
                      err = "expects a whole number of events";
                      return false;
                  }
                  o.monkeyEvents = unsigned(n);
                  return true;
              });
    addOption("seed", "S", "seed of the monkey's random events (default 1)",
              [&o](const std::string& v, std::string& err) {
                  unsigned long n;
                  if (!parseUnsigned(v, n) || n > 0xfffffffful) {
                      err = "expects a whole number from 0 to 4294967295";
                      return false;
                  }
                  o.seed = unsigned(n);
                  return true;
              });
    addOption("frames", "N", "run N frames of simulated time, then exit",
              [&o](const std::string& v, std::string& err) {
                  unsigned long n;
                  if (!parseUnsigned(v, n)) {
                      err = "expects a whole number of frames";
                      return false;
                  }
                  o.frames = n;
                  return true;
              });
    addOption("seconds", "S", "run S seconds of simulated time, then exit",
              [&o](const std::string& v, std::string& err) {
                  double d;
                  if (!parseDouble(v, d) || d < 0 || d > 1e7) {
                      err = "expects a number of seconds";
                      return false;
                  }
                  o.seconds = d;
                  return true;
              });
    addOption("threads", "N", "threads composing each frame, 1 to 16 (default: the processors, at most 4)",
              [&o](const std::string& v, std::string& err) {
                  unsigned long n;
                  if (!parseUnsigned(v, n) || n < 1 || n > 16) {
                      err = "expects a number of threads from 1 to 16";
                      return false;
                  }
                  o.threads = unsigned(n);
                  return true;
              });
    addOption("frame", "WxH", "frame size in pixels (the device's screen): at most 16384 a side, 8192x8192 in all",
              [&o](const std::string& v, std::string& err) {
                  Size s;
                  if (!parseSize(v, s)) {
                      // parseSize gives no reason for a failure, so the sides are read again to
                      // choose the message: "20000x100" is well formed and gets the side limit,
                      // "0x100" or "768" the expected format.
                      unsigned long w = 0, h = 0;
                      const auto x = v.find_first_of("xX");
                      const bool sized = x != std::string::npos && parseUnsigned(v.substr(0, x), w) &&
                                         parseUnsigned(v.substr(x + 1), h) && w > 0 && h > 0;
                      err = sized ? "a side of at most " + std::to_string(kMaxFrameSide) + " pixels"
                                  : "expects WIDTHxHEIGHT in pixels, e.g. 768x1024";
                      return false;
                  }
                  // Two allowed sides can still make too many pixels: 16384x8192 is 134217728,
                  // twice 8192x8192. The product is taken in whole numbers, not in float.
                  if ((long long)s.width * (long long)s.height > Texture::kMaxPixels) {
                      err = "a frame that large cannot be drawn: at most " + std::to_string(Texture::kMaxPixels) +
                            " pixels (8192x8192)";
                      return false;
                  }
                  o.frameSize = s;
                  return true;
              });
    addOption("resources", "DIR", "resource root the game's files are looked up in", text(o.resources));
    addOption("log", "FILE", "also write the debug log to FILE", text(o.logFile));
    addOption("data-dir", "DIR", "writable folder (the photo file, downloads) holding the photo album too (DIR/Pictures)", text(o.dataDir));
    addOption("scene", "NAME", "start the scene registered as NAME (\"engine_test\": the engine's test scene)",
              text(o.scene));
    addOption("mute", "", "no sound (a window otherwise plays through the sound device)", flag(o.mute));
    addOption("help", "", "list the options and exit", flag(o.help));
    addOption("version", "", "print the version and exit", flag(o.version));
}

void OptionParser::addOption(const std::string& name, const std::string& argName, const std::string& help,
                             Handler handler) {
    // A name already registered is replaced in place, keeping its position in the usage text, so
    // an application can redefine an engine option.
    for (auto& o : options_)
        if (o.name == name) {
            o = Option{name, argName, help, std::move(handler)};
            return;
        }
    options_.push_back(Option{name, argName, help, std::move(handler)});
}

// The pointer goes into options_, so adding an option may invalidate it; a handler must not call
// addOption while parse is running it.
const OptionParser::Option* OptionParser::find(const std::string& name) const {
    for (auto& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

OptionParser::Result OptionParser::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name. A null entry becomes an empty string, which parse
    // reports as an unexpected argument.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parse(args);
}

// Stops at the first error, leaving the values stored before it in opts_. Only error_ is reset on
// entry, so a second call adds to the first one's options; when an option is repeated, its last
// value stays.
OptionParser::Result OptionParser::parse(const std::vector<std::string>& args) {
    error_.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
            error_ = "unexpected argument '" + a + "'";
            return Result::Error;
        }
        std::string name = a.substr(2), value;
        bool inlineValue = false;
        // Only the first '=' separates: "--data-dir=a=b" gives the value "a=b". The value is
        // copied out before resize cuts it off the name.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        const Option* o = find(name);
        if (!o) {
            error_ = "unknown option --" + name;
            return Result::Error;
        }
        if (o->argName.empty()) {
            if (inlineValue) {
                error_ = "option --" + name + " takes no value";
                return Result::Error;
            }
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error_ = "option --" + name + " needs a value (" + o->argName + ")";
                return Result::Error;
            }
            // The next argument is taken as it stands, even one starting with "--", and the index
            // moves past it so that it isn't read as an option.
            value = args[++i];
        }
        std::string why;
        if (!o->handler(value, why)) {
            error_ = "option --" + name + " '" + value + "': " + (why.empty() ? "invalid value" : why);
            return Result::Error;
        }
    }
    // Checked after the whole list, so a bad argument anywhere is reported even beside --help, but
    // before the exclusions, which therefore don't stop help or version from being shown.
    if (opts_.help) return Result::Help;
    if (opts_.version) return Result::Version;
    if (opts_.headless && opts_.window) {
        error_ = "--headless and --window exclude each other";
        return Result::Error;
    }
    if (!opts_.script.empty() && opts_.monkeyEvents) {
        error_ = "--script and --monkey exclude each other";
        return Result::Error;
    }
    return Result::Run;
}

std::string OptionParser::usage(const std::string& program) const {
    std::string out = "Usage: " + program + " [options]\n\nOptions:\n";
    size_t width = 0;
    // The widest "name ARG" without its dashes; the 1 is the space between them.
    for (auto& o : options_) width = std::max(width, o.name.size() + (o.argName.empty() ? 0 : o.argName.size() + 1));
    auto line = [&](const Option& o) {
        std::string left = "--" + o.name + (o.argName.empty() ? "" : " " + o.argName);
        // Pads so that every help text starts in the same column, at least four spaces after the
        // option. With a width of 13 ("resources DIR"), "mute" gets 13 + 4 - 4 = 13 spaces.
        out += "  " + left + std::string(width + 4 - (left.size() - 2), ' ') + o.help + "\n";
    };
    // The application's options join the engine's; --help and --version close the list.
    for (auto& o : options_)
        if (o.name != "help" && o.name != "version") line(o);
    for (const char* last : {"help", "version"})
        if (const Option* h = find(last)) line(*h);
    return out;
}

} // namespace eng::backend
