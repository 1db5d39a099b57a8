#pragma once
// The language of the game's texts, art and voices, chosen as gettext chooses it: from
// LANGUAGE (a list, honoured unless the locale is "C" or "POSIX"), LC_ALL, LC_MESSAGES and
// LANG, or from the --language option. The variables are read here, not through setlocale, so
// the choice holds on a system that has no locale data for the language. The catalogue is the
// language's compiled .mo file, read directly. English, the texts' own language, needs none;
// a language without a catalogue falls back to it. The debug log is never translated.
#include <string>
#include <vector>

// Marks a text for the catalogue where it is defined; it is translated where it is shown.
#define N_(text) text

namespace i18n {

inline constexpr const char* kDomain = "sweet-cafe";
inline constexpr const char* kSourceLanguage = "en";

struct LocaleEnv {
    std::string language, lcAll, lcMessages, lang;
    static LocaleEnv fromProcess();
};

// The languages asked for, in order of preference, each as "ll_CC" before "ll" (codeset and
// modifier dropped). An empty list means the untranslated texts (the "C" locale). Entries that
// are not language codes are left out.
std::vector<std::string> wantedLanguages(const LocaleEnv& env);
// "fr_FR.UTF-8@euro" -> {"fr_FR", "fr"}; "de" -> {"de"}; nothing for what is not a code.
std::vector<std::string> codeCandidates(const std::string& value);

// <localeDir>/<code>/LC_MESSAGES/sweet-cafe.mo
std::string catalogPath(const std::string& localeDir, const std::string& code);
// The locale folder beside a resource tree: the installed one's share/locale, the build's locale/.
std::string localeDirBeside(const std::string& resourceRoot);

// The first wanted language that has a catalogue in localeDir (English always has one); English
// when none has.
std::string chooseLanguage(const std::vector<std::string>& wanted, const std::string& localeDir);

// Loads the language's catalogue; English or a missing catalogue leaves the texts as they are.
// Returns the language now in use.
std::string setLanguage(const std::string& code, const std::string& localeDir);
// The option's code when given (an unknown one is logged and English is used), else the
// environment's choice. Returns the language now in use.
std::string useLanguage(const std::string& option, const std::string& localeDir, const LocaleEnv& env);
const std::string& language();
// The folder of the language's own art and voices inside the resource tree ("lang/fr"); empty
// for English, whose files are the common tree.
std::string languageFolder();

// The text in the chosen language; the text itself when there is no translation.
const char* tr(const char* msgid);
std::string tr(const std::string& msgid);

} // namespace i18n
