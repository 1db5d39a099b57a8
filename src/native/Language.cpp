/*
 * Chooses the language of the texts and loads its catalogue for tr. useLanguage takes an explicit
 * option or else the locale environment, turns it into candidate codes, picks the first one that
 * has a catalogue file and passes it to setLanguage. The catalogue and the current code are shared
 * state that setLanguage alone changes, and it changes them together. Whatever goes wrong on the
 * way ends with the source language and an empty catalogue.
 */
#include "native/Language.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/MoCatalog.h"

namespace fs = std::filesystem;

namespace i18n {

namespace {
eng::MoCatalog& catalog() {
    static eng::MoCatalog c;
    return c;
}
std::string& current() {
    static std::string code = kSourceLanguage;
    return code;
}
// An unset variable reads as an empty one, so the code below needs a single test for both.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
} // namespace

LocaleEnv LocaleEnv::fromProcess() { return {env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG")}; }

// Lists the most specific code first: "de_AT.UTF-8" gives "de_AT" and "de". A malformed country
// drops only that part, so "de_at" gives "de", while "../x" gives nothing.
std::vector<std::string> codeCandidates(const std::string& value) {
    // The code is used in a path: only "ll", "lll", "ll_CC" pass.
    std::string code = value.substr(0, value.find_first_of(".@"));
    const size_t us = code.find('_');
    const std::string ll = code.substr(0, us);
    if (ll.size() < 2 || ll.size() > 3 || !std::all_of(ll.begin(), ll.end(), isLower)) return {};
    if (us == std::string::npos) return {ll};
    const std::string cc = code.substr(us + 1);
    if (cc.size() != 2 || !std::all_of(cc.begin(), cc.end(), isUpper)) return {ll};
    return {code, ll};
}

std::vector<std::string> wantedLanguages(const LocaleEnv& e) {
    // The first of LC_ALL, LC_MESSAGES and LANG that is not empty decides.
    const std::string& locale = !e.lcAll.empty() ? e.lcAll : !e.lcMessages.empty() ? e.lcMessages : e.lang;
    // As gettext: the "C" locale shows the untranslated texts whatever LANGUAGE says.
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::vector<std::string> out;
    auto addAll = [&out](const std::string& v) {
        for (auto& c : codeCandidates(v)) out.push_back(c);
    };
    if (e.language.empty()) {
        addAll(locale);
        return out;
    }
    size_t begin = 0;
    // For "de:fr" the items begin at 0 and 3, and begin then reaches 6, past the size of 5. An
    // empty item, as in "de::fr", adds nothing.
    while (begin <= e.language.size()) {
        size_t end = e.language.find(':', begin);
        if (end == std::string::npos) end = e.language.size();
        const std::string item = e.language.substr(begin, end - begin);
        // A "C" in the list ends the search with the untranslated texts.
        if (item == "C" || item == "POSIX") {
            // chooseLanguage stops at this entry, so codes after the "C" would have no effect.
            out.push_back(kSourceLanguage);
            break;
        }
        addAll(item);
        begin = end + 1;
    }
    return out;
}

std::string catalogPath(const std::string& localeDir, const std::string& code) {
    return (fs::path(localeDir) / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo")).string();
}

std::string localeDirBeside(const std::string& resourceRoot) {
    return (fs::path(resourceRoot).parent_path() / "locale").lexically_normal().string();
}

std::string chooseLanguage(const std::vector<std::string>& wanted, const std::string& localeDir) {
    for (const std::string& code : wanted) {
        // The source language needs no catalogue file, so it is accepted without looking for one.
        if (code == kSourceLanguage) return code;
        std::error_code ec;
        // Only the file's presence is tested here; setLanguage still has to cope with one that
        // does not load.
        if (fs::is_regular_file(catalogPath(localeDir, code), ec)) return code;
    }
    return kSourceLanguage;
}

std::string setLanguage(const std::string& code, const std::string& localeDir) {
    // Both are reset before loading, so a failed load cannot leave the previous language's texts
    // or code behind.
    catalog().clear();
    current() = kSourceLanguage;
    if (code.empty() || code == kSourceLanguage) return current();
    const std::string path = catalogPath(localeDir, code);
    if (!catalog().load(path)) {
        eng::log("[i18n] catalogue %s missing or unreadable; texts stay in English", path.c_str());
        return current();
    }
    current() = code;
    return current();
}

std::string useLanguage(const std::string& option, const std::string& localeDir, const LocaleEnv& e) {
    // The environment counts only when no option is given; an option that cannot be met falls back
    // to the source language, not to the locale.
    if (option.empty()) return setLanguage(chooseLanguage(wantedLanguages(e), localeDir), localeDir);
    const std::vector<std::string> asked = codeCandidates(option);
    const std::string code = chooseLanguage(asked, localeDir);
    // The empty case must be tested first because back() below needs an element. The last
    // candidate is the bare language, so asking for a regional form of the source language is not
    // logged as a missing catalogue.
    if (asked.empty()) eng::log("[i18n] \"%s\" is not a language code; English is used", option.c_str());
    else if (code == kSourceLanguage && asked.back() != kSourceLanguage)
        eng::log("[i18n] no catalogue for language \"%s\"; English is used", option.c_str());
    return setLanguage(code, localeDir);
}

// The reference is to the shared code itself, so it shows later changes of language; copy it to
// keep the old value.
const std::string& language() { return current(); }

// Empty for the source language, "lang/de" for "de".
std::string languageFolder() { return current() == kSourceLanguage ? std::string() : "lang/" + current(); }

const char* tr(const char* msgid) { return catalog().translate(msgid); }
std::string tr(const std::string& msgid) { return catalog().translate(msgid.c_str()); }

} // namespace i18n
