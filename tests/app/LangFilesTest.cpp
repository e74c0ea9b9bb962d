/*
 * Tests how language files are listed, decoded, looked up and chosen, using small files written to
 * a temporary folder. The fixture writes an English and a German file and lists them; loading a
 * language then fills the configuration and the copy in memory that lookups read, so a change on
 * disk shows only after another load. The last part works without the fixture: it scans the
 * program's sources for literal lookups and compares their keys and defaults with the shipped
 * English.ini.
 */
#include "app/task/LangFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/TempFolder.h"
#include "platform/base/StringUtils.h"
#include "platform/system/info/LocaleIds.h"
#include "public/TestEnv.h"

namespace {

// The keys set up the steps of the fallback: present in both files, missing from the German one,
// empty in the German one, empty in both.
const char* const EnglishText =
    "[Translation]\nLangCode=0409|0809\n"
    "[Slumbra]\nboth=English both\nenglishOnly=English only\nemptyInCurrent=English fills in\n"
    "emptyEverywhere=\n";

// The literal is split after \x9F because a hex escape takes in every hex digit that follows, and
// the "e" of "en" is one. The last bar in LangCode leaves an empty code, which must not make
// German the answer for an empty language id.
const char* const GermanText =
    "[Translation]\nLangCode=0407|0807|\n"
    "[Slumbra]\nboth=Deutsch beide\nemptyInCurrent=\nemptyEverywhere=\n"
    "umlaut=Schlie\xC3\x9F"
    "en \xE2\x80\x93 \xE4\xB8\xAD\xE6\x96\x87\n";

class LangFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    folder.WriteUtf16("Languages/English.ini", EnglishText);
    folder.WriteUtf16("Languages/Deutsch.ini", GermanText);
    langs.SetExeFolder(folder.Path());
    langs.ListLanguages();
  }

  TempFolder folder;
  TLangFiles langs;
  TConfig config;
};

TEST_F(LangFilesTest, LookupGoesCurrentFileThenEnglishThenDefault) {
  ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Slumbra", "both", "Deutsch beide"},               // the current file wins
      {"slumbra", "BOTH", "Deutsch beide"},               // sections and keys ignore case
      {"Slumbra", "englishOnly", "English only"},         // missing here: English.ini
      {"Slumbra", "emptyInCurrent", "English fills in"},  // empty counts as missing
      {"Slumbra", "emptyEverywhere", "default"},          // empty in both: the default
      {"Slumbra", "nowhere", "default"},
      {"Nowhere", "both", "default"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(langs.ReadLangText(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;
}

// One text may cost so much: a line past the bound is left out (its key
// falls back to English), the rest of the file still counts, nothing kept in
// memory is longer than the bound, and the log says what happened. A file
// past the size bound is not read at all, also with a line in the log.
TEST_F(LangFilesTest, OversizedLinesAndFilesAreLeftOutWithALogLine) {
  std::vector<std::string> log;
  langs.Report = [&](const std::string& line) { log.push_back(line); };
  // 256 KiB is 64 times the 4096 bytes a line may have, yet the whole file stays within the size
  // bound, so it is the line check that gets tested.
  const std::string huge(256 * 1024, 'x');
  struct Case {
    const char* name;
    std::string longLine;
  } cases[] = {
      {"a value", "both=" + huge},
      {"a key", huge + "=value"},
      {"a section", "[" + huge + "]"},
      {"a line of nothing", huge},
      {"a value just past the bound", "both=" + std::string(MaxLangLineBytes - 4, 'y')},
  };
  // In the last case "both=" has 5 bytes and the value MaxLangLineBytes - 4, together one byte
  // past the bound.
  for (const Case& c : cases) {
    log.clear();
    // One key before the long line and one after it show that reading goes on past it. The section
    // is named again, so the last key does not depend on what a left-out header line does to the
    // current section.
    folder.WriteUtf16("Languages/Deutsch.ini",
                      "[Slumbra]\numlaut=vorher\n" + c.longLine + "\n[Slumbra]\nenglishOnly=nachher\n");
    ASSERT_TRUE(langs.LoadLanguage("Deutsch", config)) << c.name;
    EXPECT_EQ(langs.ReadLangText("Slumbra", "both", "default"), "English both") << c.name;
    EXPECT_EQ(langs.ReadLangText("Slumbra", "umlaut", "default"), "vorher") << c.name;
    EXPECT_EQ(langs.ReadLangText("Slumbra", "englishOnly", "default"), "nachher") << c.name;
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_NE(log[0].find("Deutsch.ini: 1 line(s) longer than 4096 bytes left out"), std::string::npos)
        << log[0];

    // Reads the file once more without TLangFiles, to see what is kept in memory and not just what
    // a lookup answers.
    TMemIniFile held;
    std::string problem;
    ASSERT_TRUE(LoadLangFileInto(folder.Path() + "Languages/Deutsch.ini", held, &problem));
    EXPECT_EQ(held.LongLines(), 1u);
    for (const std::string& section : held.ReadSections()) {
      EXPECT_LE(section.size(), MaxLangLineBytes) << c.name;
      for (const std::string& key : held.ReadSection(section))
        EXPECT_LE(key.size() + held.ReadString(section, key, "").size(), MaxLangLineBytes) << c.name;
    }
  }

  // A line at the bound is a text like any other.
  log.clear();
  // 5 bytes for "both=" and MaxLangLineBytes - 5 for the value make a line of exactly the bound,
  // which is kept.
  const std::string longest(MaxLangLineBytes - 5, 'z');
  folder.WriteUtf16("Languages/Deutsch.ini", "[Slumbra]\nboth=" + longest + "\n");
  ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
  EXPECT_EQ(langs.ReadLangText("Slumbra", "both", "default"), longest);
  EXPECT_TRUE(log.empty());

  // A file past the size bound: English, and a line saying why.
  folder.Write("Languages/Deutsch.ini", "[Slumbra]\nboth=" + std::string(MaxLangFileBytes, 'w') + "\n");
  // Loading still succeeds, because English stands in for the file that is not read. The log was
  // empty before this load, so its one entry belongs to it.
  ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
  EXPECT_EQ(langs.ReadLangText("Slumbra", "both", "default"), "English both");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("cannot read language file " + folder.Path() + "Languages/Deutsch.ini"),
            std::string::npos)
      << log[0];
}

TEST_F(LangFilesTest, ReadsUtf16TextAsUtf8) {
  ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
  EXPECT_EQ(langs.ReadLangText("Slumbra", "umlaut", ""),
            "Schlie\xC3\x9F"
            "en \xE2\x80\x93 \xE4\xB8\xAD\xE6\x96\x87");
}

TEST(LangBytesTest, EveryEncodingALanguageFileComesIn) {
  const std::string utf8 =
      "[S]\nk=Gr\xC3\xBC\xC3\x9F"
      "e\n";
  std::string utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2), bareLE, bareBE;
  // The bytes are split off by mask and shift, so the result does not depend on the host's byte
  // order: ü is 0x00FC, giving FC 00 for little endian and 00 FC for big endian.
  for (char16_t unit : Utf8ToUtf16(utf8)) {
    const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    utf16le += {lo, hi};
    utf16be += {hi, lo};
    bareLE += {lo, hi};
    bareBE += {hi, lo};
  }
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16 LE with mark", utf16le},
      {"UTF-16 BE with mark", utf16be},
      {"UTF-16 LE without mark", bareLE},
      {"UTF-16 BE without mark", bareBE},
      {"UTF-8", utf8},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8},
      {"Windows-1252",
       "[S]\nk=Gr\xFC\xDF"
       "e\n"},
  };
  // The byte strings hold the same text, so each must give the same UTF-8 value. Without a mark
  // the encoding has to be recognised from the content; the Windows-1252 bytes are not valid
  // UTF-8, where FC cannot begin a character.
  for (const auto& c : cases) {
    TMemIniFile ini;
    LoadLangBytes(c.bytes, ini);
    EXPECT_EQ(ini.ReadString("S", "k", "?"),
              "Gr\xC3\xBC\xC3\x9F"
              "e")
        << c.name;
  }
}

TEST_F(LangFilesTest, LookupsUseTheCopyInMemoryUntilReloaded) {
  ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
  EXPECT_EQ(langs.ReadLangText("Slumbra", "both", ""), "Deutsch beide");
  folder.WriteUtf16("Languages/Deutsch.ini", "[Slumbra]\nboth=neu\n");
  EXPECT_EQ(langs.ReadLangText("Slumbra", "both", ""), "Deutsch beide");
  // Reads the current file again; no configuration is involved.
  langs.LoadLangFile();
  EXPECT_EQ(langs.ReadLangText("Slumbra", "both", ""), "neu");
  // Picking the active language again reloads it too.
  folder.WriteUtf16("Languages/Deutsch.ini", "[Slumbra]\nboth=neuer\n");
  ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
  EXPECT_EQ(langs.ReadLangText("Slumbra", "both", ""), "neuer");
}

TEST_F(LangFilesTest, ListsIniFilesOnlyInAStableOrder) {
  folder.WriteUtf16("Languages/espanol.INI", "[Translation]\nLangCode=0c0a\n");
  folder.Write("Languages/readme.txt", "not a language");
  std::filesystem::create_directories(folder.Path() + "Languages/folder.ini");
  // The names come without their ending, ".INI" in capitals counts too, and the directory called
  // folder.ini is not taken for a language.
  EXPECT_EQ(langs.ListLanguages(), (std::vector<std::string>{"Deutsch", "English", "espanol"}));
}

TEST_F(LangFilesTest, LoadingALanguage) {
  // A listed language becomes the current file.
  ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
  EXPECT_EQ(config.Language, "Deutsch");
  EXPECT_EQ(config.LangFile, folder.Path() + "Languages/Deutsch.ini");
  EXPECT_EQ(langs.CurrentLangFile(), config.LangFile);

  // The listed spelling is used whatever the case asked for.
  ASSERT_TRUE(langs.LoadLanguage("DEUTSCH", config));
  EXPECT_EQ(config.Language, "Deutsch");

  // A missing language falls back to English and keeps its name.
  ASSERT_TRUE(langs.LoadLanguage("Klingon", config));
  EXPECT_EQ(config.Language, "Klingon");
  EXPECT_EQ(langs.CurrentLangFile(), folder.Path() + "Languages/English.ini");
  EXPECT_EQ(langs.ReadLangText("Slumbra", "both", ""), "English both");
}

TEST_F(LangFilesTest, StoredNamesNeverLeaveTheLanguagesFolder) {
  // The planted files make an escape visible: "../evil" joined to the folder would answer
  // "outside", and "sub/evil" would answer "below". Each name has to end at English.ini instead,
  // as an unknown language does.
  folder.WriteUtf16("evil.ini", "[Slumbra]\nboth=outside\n");
  folder.WriteUtf16("Languages/sub/evil.ini", "[Slumbra]\nboth=below\n");
  for (const char* name : {"../evil", "sub/evil", "/etc/passwd", "Deutsch/../../evil", ""}) {
    TConfig c;
    ASSERT_TRUE(langs.LoadLanguage(name, c)) << name;
    EXPECT_EQ(langs.CurrentLangFile(), folder.Path() + "Languages/English.ini") << name;
    EXPECT_EQ(c.LangFile, folder.Path() + "Languages/English.ini") << name;
    EXPECT_EQ(langs.ReadLangText("Slumbra", "both", ""), "English both") << name;
  }
}

TEST(LangFilesNoFilesTest, NoLanguageFileAtAllIsAFailureTheCallerSees) {
  TempFolder folder;
  std::filesystem::create_directories(folder.Path() + "Languages");
  TLangFiles langs(folder.Path());
  langs.ListLanguages();
  TConfig config;
  // Loading fails here, unlike for an unknown language, because there is no English.ini to fall
  // back on.
  EXPECT_FALSE(langs.LoadLanguage("English", config));
  // Without files every lookup still answers with its default.
  EXPECT_EQ(langs.ReadLangText("Slumbra", "ErrorDate", "built-in"), "built-in");
  EXPECT_STREQ(NoLanguageFileMessage,
               "Can not load language file, please re-install the program to fix the issue.");
}

TEST_F(LangFilesTest, DetectsTheLanguageFromItsLangCodes) {
  folder.WriteUtf16("Languages/Espanol.ini", "[Translation]\nLangCode=0c0a|040a\n");
  langs.ListLanguages();
  EXPECT_EQ(langs.DetectLanguage(LocaleToLangId("es_ES")), "Espanol");
  // Codes match without regard to case, and one file may serve several: 040A finds the 040a in
  // Espanol.ini.
  EXPECT_EQ(langs.DetectLanguage("040A"), "Espanol");
  EXPECT_EQ(langs.DetectLanguage("0807"), "Deutsch");
  EXPECT_EQ(langs.DetectLanguage(LocaleToLangId("fr_FR")), "English");  // no file serves 040C
  EXPECT_EQ(langs.DetectLanguage(""), "English");

  EnvGuard env;
  // In the POSIX order LC_ALL and LC_MESSAGES come before LANG, so both are cleared to let LANG
  // decide.
  env.Set("LC_ALL", nullptr);
  env.Set("LC_MESSAGES", nullptr);
  env.Set("LANG", "es_ES.UTF-8");
  EXPECT_EQ(langs.DetectLanguage(), "Espanol");
}

TEST_F(LangFilesTest, LanguageFont) {
  TLangFiles none;
  EXPECT_EQ(none.GetLangCharset(), DEFAULT_CHARSET);
  EXPECT_EQ(none.GetLangFontName(), "Tahoma");
  EXPECT_EQ(none.GetLangFontSize(), 8);

  // Once a file is loaded, a missing charset key or an unknown charset name gives ANSI_CHARSET,
  // while an empty value gives DEFAULT_CHARSET. Font and size in [Lang] win over those in
  // [Translation]. A size that is negative or not a number becomes 8.
  const struct {
    const char* text;
    int charset;
    const char* font;
    int size;
  } cases[] = {
      {"[Translation]\n", ANSI_CHARSET, "Tahoma", 8},
      {"[Translation]\nDefaultCharSet=GB2312_CHARSET\nDefaultFont=SimSun\nDefaultFontSize=9\n", 134, "SimSun",
       9},
      {"[Translation]\nDefaultCharSet=russian_charset\nDefaultFont=Arial\nDefaultFontSize=9\n"
       "[Lang]\nDefaultFont=Verdana\nDefaultFontSize=10\n",
       204, "Verdana", 10},
      {"[Translation]\nDefaultCharSet=\n", DEFAULT_CHARSET, "Tahoma", 8},
      {"[Translation]\nDefaultCharSet=NO_SUCH_CHARSET\nDefaultFontSize=huge\n", ANSI_CHARSET, "Tahoma", 8},
      {"[Translation]\nDefaultFontSize=-3\n", ANSI_CHARSET, "Tahoma", 8},
  };
  for (const auto& c : cases) {
    folder.WriteUtf16("Languages/Deutsch.ini", c.text);
    ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
    EXPECT_EQ(langs.GetLangCharset(), c.charset) << c.text;
    EXPECT_EQ(langs.GetLangFontName(), c.font) << c.text;
    EXPECT_EQ(langs.GetLangFontSize(), c.size) << c.text;
  }
}

TEST(AppLangFilesTest, FreeLookupAnswersDefaultsUntilALanguageIsLoaded) {
  EXPECT_EQ(ReadLangText("Slumbra", "ErrorTime", "built-in"), "built-in");
}

// A lookup in the source: ReadLangText("Section", "Key", ...). The default
// is kept when it is a plain literal too.
struct TLiteralLookup {
  std::string section, key;
  // Empty when the default is an expression, holds an escape or is not the last argument; then
  // only the presence of the key is checked.
  std::optional<std::string> def;
};

// Finds the calls by plain text search, without parsing C++. A declaration such as
// ReadLangText(const std::string& ...) drops out because its first argument is not a quoted
// literal. ReadLangText("GUI", "ButtonClose", "Close") gives section GUI, key ButtonClose and
// default Close.
std::vector<TLiteralLookup> LiteralLookups(const std::string& source) {
  std::vector<TLiteralLookup> calls;
  const std::string name = "ReadLangText(";
  for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
    // The lambda moves this position on, so its three calls must stay in the order of the
    // arguments. After a failure it may stand in the middle of an argument and is not used again.
    size_t pos = at + name.size();
    // One literal argument followed by `next`; none when the argument is not one.
    const auto literal = [&](char next) -> std::optional<std::string> {
      while (pos < source.size() && std::isspace(static_cast<unsigned char>(source[pos]))) ++pos;
      if (pos >= source.size() || source[pos] != '"') return std::nullopt;
      std::string text;
      for (++pos; pos < source.size() && source[pos] != '"'; ++pos) {
        if (source[pos] == '\\') return std::nullopt;  // escapes: not compared here
        text += source[pos];
      }
      ++pos;
      while (pos < source.size() && std::isspace(static_cast<unsigned char>(source[pos]))) ++pos;
      // A literal followed by something else, such as a plus sign or a second literal, is only
      // part of an argument and is not accepted.
      if (pos >= source.size() || source[pos] != next) return std::nullopt;
      ++pos;
      return text;
    };
    const std::optional<std::string> section = literal(',');
    if (!section) continue;
    const std::optional<std::string> key = literal(',');
    if (!key) continue;
    calls.push_back({*section, *key, literal(')')});
  }
  return calls;
}

// English.ini is the one source of the English texts: every key the code
// looks up is in it, with the code's built-in default as its text. The few
// keys whose callers want different English wording stay out of it, so each
// caller keeps its own.
TEST(EnglishIniTest, HoldsEveryKeyTheCodeLooksUpWithItsDefault) {
  const std::string root = std::string(SLUMBRA_FIXTURES) + "/../../";
  const std::string bytes = TempFolder::Read(root + "resources/Languages/English.ini");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "English.ini must be UTF-16 LE with a mark";
  TMemIniFile english;
  LoadLangBytes(bytes, english);
  EXPECT_NE(english.ReadString("Translation", "LangCode", "").find("0409"), std::string::npos);

  // Written in lower case because the set compares exactly while ini lookups ignore case; the scan
  // below lowers its names before it asks.
  const std::set<std::pair<std::string, std::string>> perCaller = {
      {"translation", "confirm"},
      {"translation", "frmslumbramain.cbbprocess.hint"},
  };
  for (const auto& [section, key] : perCaller)
    EXPECT_FALSE(english.ValueExists(section, key)) << "[" << section << "] " << key;

  int checked = 0;
  for (const char* area : {"src/app", "src/public", "src/quorui"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + area)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string source = TempFolder::Read(entry.path().string());
      for (const TLiteralLookup& call : LiteralLookups(source)) {
        const std::string where =
            "[" + call.section + "] " + call.key + " in " + entry.path().filename().string();
        // Counted before the exceptions are skipped, so the number tells how many literal lookups
        // the scan found.
        ++checked;
        if (perCaller.count({LowerCase(call.section), LowerCase(call.key)})) continue;
        if (!english.ValueExists(call.section, call.key)) {
          ADD_FAILURE() << where << " is missing from English.ini";
          continue;
        }
        if (call.def) {
          EXPECT_EQ(english.ReadString(call.section, call.key, ""), *call.def) << where;
        }
      }
    }
  }
  // Without this, a scan that matched no call at all would pass.
  EXPECT_GE(checked, 2);  // at least the task builder's two texts
}

}  // namespace
