// The language of the game: the catalogue file read directly, the choice from the locale
// variables as gettext makes it, the option, and the language folder in front of the common tree.
#include "native/Language.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Startup.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MoCatalog.h"

namespace fs = std::filesystem;

namespace {

// A .mo file as msgfmt writes it: header, the two tables of (length, offset), then the texts.
std::string moBytes(const std::vector<std::pair<std::string, std::string>>& messages, bool bigEndian = false) {
    auto put = [bigEndian](std::string& out, uint32_t v) {
        for (int k = 0; k < 4; ++k) out += char(bigEndian ? (v >> (24 - 8 * k)) & 0xff : (v >> (8 * k)) & 0xff);
    };
    const uint32_t n = uint32_t(messages.size()), originals = 28, translations = originals + 8 * n;
    uint32_t at = translations + 8 * n;
    std::string head, tables, texts;
    put(head, 0x950412de);
    put(head, 0);
    put(head, n);
    put(head, originals);
    put(head, translations);
    put(head, 0);
    put(head, 0);
    std::string ids, strs;
    for (const auto& m : messages) put(ids, uint32_t(m.first.size())), put(ids, at), texts += m.first + '\0', at += uint32_t(m.first.size() + 1);
    for (const auto& m : messages) put(strs, uint32_t(m.second.size())), put(strs, at), texts += m.second + '\0', at += uint32_t(m.second.size() + 1);
    return head + ids + strs + texts;
}

const std::vector<std::pair<std::string, std::string>> kFrench = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Yes", "Oui"}, {"Cancel", "Annuler"}, {"Empty", ""}};

TEST(MoCatalog, ReadsBothByteOrdersAndKeepsUntranslatedTextsAsTheyAre) {
    for (bool big : {false, true}) {
        eng::MoCatalog c;
        ASSERT_TRUE(c.parse(moBytes(kFrench, big))) << big;
        EXPECT_STREQ(c.translate("Yes"), "Oui");
        EXPECT_STREQ(c.translate("Cancel"), "Annuler");
        // No entry, or an empty translation: the text itself.
        EXPECT_STREQ(c.translate("Reset"), "Reset");
        EXPECT_STREQ(c.translate("Empty"), "Empty");
        EXPECT_EQ(c.size(), 2u); // the header is no text
    }
}

TEST(MoCatalog, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
    const std::string good = moBytes(kFrench);
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string offsetPastEnd = good;
    offsetPastEnd[28 + 8 + 4] = char(0xff); // the second original's offset
    std::string countTooLarge = good;
    countTooLarge[8] = char(0xff);
    countTooLarge[9] = char(0xff);
    for (const auto& [what, bytes] : {std::pair{"empty", std::string()}, {"short", good.substr(0, 19)},
                                      {"magic", badMagic}, {"offset", offsetPastEnd}, {"count", countTooLarge},
                                      {"cut", good.substr(0, good.size() - 10)}}) {
        eng::MoCatalog c;
        EXPECT_FALSE(c.parse(bytes)) << what;
        EXPECT_STREQ(c.translate("Yes"), "Yes") << what;
    }
    eng::MoCatalog c;
    EXPECT_FALSE(c.load("/nonexistent/sweet-cafe.mo"));
}

TEST(LanguageChoice, TheVariablesAreReadAsGettextReadsThem) {
    struct Case {
        i18n::LocaleEnv env;
        std::vector<std::string> wanted;
    };
    const Case cases[] = {
        // LANG alone; codeset and modifier dropped, the country before the bare language.
        {{"", "", "", "fr_FR.UTF-8"}, {"fr_FR", "fr"}},
        {{"", "", "", "de_DE@euro"}, {"de_DE", "de"}},
        // LC_ALL over LC_MESSAGES over LANG.
        {{"", "es_ES.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8"}, {"es_ES", "es"}},
        {{"", "", "it_IT.UTF-8", "fr_FR.UTF-8"}, {"it_IT", "it"}},
        // LANGUAGE is a list of preferences, honoured when the locale is not C.
        {{"pt_BR:fr", "", "", "de_DE.UTF-8"}, {"pt_BR", "pt", "fr"}},
        {{"pt_BR:fr", "", "", "C.UTF-8"}, {"pt_BR", "pt", "fr"}},
        // ... and ignored when it is, or when no locale is set: the untranslated texts.
        {{"fr", "", "", "C"}, {}},
        {{"fr", "POSIX", "", "de_DE.UTF-8"}, {}},
        {{"fr", "", "", ""}, {}},
        // "C" in the list stops it with English; what is no language code is skipped.
        {{"C:fr", "", "", "de_DE.UTF-8"}, {"en"}},
        {{"../x:de", "", "", "fr_FR.UTF-8"}, {"de"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(i18n::wantedLanguages(c.env), c.wanted)
            << c.env.language << "|" << c.env.lcAll << "|" << c.env.lcMessages << "|" << c.env.lang;
    }
}

class LanguageFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cafe-language-" + std::to_string(::getpid()));
        fs::create_directories(dir / "locale/fr/LC_MESSAGES");
        std::ofstream(dir / "locale/fr/LC_MESSAGES/sweet-cafe.mo", std::ios::binary) << moBytes(kFrench);
        // A catalogue that is no catalogue.
        fs::create_directories(dir / "locale/it/LC_MESSAGES");
        std::ofstream(dir / "locale/it/LC_MESSAGES/sweet-cafe.mo") << "not a catalogue";
        locale = (dir / "locale").string();
        observer = eng::addLogObserver([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        eng::removeLogObserver(observer);
        i18n::setLanguage("en", "");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string locale;
    std::vector<std::string> log;
    int observer = 0;
};

TEST_F(LanguageFolder, TheFirstLanguageWithACatalogueWinsElseEnglish) {
    EXPECT_EQ(i18n::chooseLanguage({"pt_BR", "pt", "fr_FR", "fr"}, locale), "fr");
    EXPECT_EQ(i18n::chooseLanguage({"en", "fr"}, locale), "en");
    EXPECT_EQ(i18n::chooseLanguage({"pt"}, locale), "en");
    EXPECT_EQ(i18n::chooseLanguage({}, locale), "en");
}

TEST_F(LanguageFolder, TheLocaleChoosesWithoutItsLocaleDataAndTheOptionOverridesIt) {
    // No setlocale: a machine with only the C locale still gets the French texts.
    const i18n::LocaleEnv french{"", "", "", "fr_FR.UTF-8"};
    EXPECT_EQ(i18n::useLanguage("", locale, french), "fr");
    EXPECT_STREQ(i18n::tr("Yes"), "Oui");
    EXPECT_EQ(i18n::languageFolder(), "lang/fr");
    EXPECT_EQ(i18n::useLanguage("en", locale, french), "en");
    EXPECT_STREQ(i18n::tr("Yes"), "Yes");
    EXPECT_EQ(i18n::languageFolder(), "");
    EXPECT_EQ(i18n::useLanguage("fr_CA.UTF-8", locale, {}), "fr");
    EXPECT_TRUE(log.empty());
}

TEST_F(LanguageFolder, MissingOrBrokenCataloguesLeaveEnglishWithALogLine) {
    EXPECT_EQ(i18n::useLanguage("pt", locale, {}), "en");
    EXPECT_EQ(i18n::useLanguage("it", locale, {}), "en");
    EXPECT_STREQ(i18n::tr("Yes"), "Yes");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "[i18n] no catalogue for language \"pt\"; English is used");
    EXPECT_NE(log[1].find("[i18n] catalogue " + locale + "/it/LC_MESSAGES/sweet-cafe.mo missing or unreadable"),
              std::string::npos);
}

TEST_F(LanguageFolder, TheLanguageFolderIsSearchedInFrontOfTheCommonTree) {
    EXPECT_EQ(G::resourceSearchPaths("assets/iPhone"), std::vector<std::string>{"assets/iPhone"});
    i18n::setLanguage("fr", locale);
    EXPECT_EQ(G::resourceSearchPaths("assets/iPhone"), (std::vector<std::string>{"assets/iPhone/lang/fr", "assets/iPhone"}));

    // A file the language has is its own; one it lacks is the common one.
    fs::create_directories(dir / "res/assets/iPhone/lang/fr/home");
    fs::create_directories(dir / "res/assets/iPhone/home");
    std::ofstream(dir / "res/assets/iPhone/home/title.png") << "en";
    std::ofstream(dir / "res/assets/iPhone/home/play.png") << "en";
    std::ofstream(dir / "res/assets/iPhone/lang/fr/home/title.png") << "fr";
    auto& fu = eng::FileUtils::getInstance();
    const std::string root = fu.getResourceRoot();
    const auto paths = fu.getSearchPaths();
    fu.setResourceRoot((dir / "res").string());
    fu.setSearchPaths(G::resourceSearchPaths("assets/iPhone"));
    EXPECT_EQ(fu.getContents("home/title.png").value_or(""), "fr");
    EXPECT_EQ(fu.getContents("home/play.png").value_or(""), "en");
    fu.setResourceRoot(root);
    fu.setSearchPaths(paths);
    EXPECT_EQ(i18n::localeDirBeside((dir / "res").string()), (dir / "locale").string());
}

} // namespace
