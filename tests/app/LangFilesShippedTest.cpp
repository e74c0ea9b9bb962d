// The language files the program ships (resources/Languages), and the copy
// the build puts beside the program, where it looks for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/task/Config.h"
#include "app/task/LangFiles.h"

namespace {

const std::string SourceFolder = std::string(SLUMBRA_FIXTURES) + "/../../resources/Languages/";
const std::string ProgramFolder = std::string(SLUMBRA_BINARY_DIR) + "/src/app/";

const char* const Translations[] = {"Deutsch", "简体中文"};

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TMemIniFile Load(const std::string& name) {
  TMemIniFile ini;
  EXPECT_TRUE(LoadLangFileInto(SourceFolder + name + ".ini", ini)) << name;
  return ini;
}

// The format placeholders of a text: "%s", "%1d" (a width), "%0:s" (an index).
std::vector<std::string> Placeholders(const std::string& text) {
  static const std::regex pattern("%(\\d+:)?-?\\d*(\\.\\d+)?[a-zA-Z]");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  // Numbered placeholders may move with the grammar; unnumbered ones are taken in order.
  const bool numbered = std::all_of(found.begin(), found.end(),
                                    [](const std::string& p) { return p.find(':') != std::string::npos; });
  if (numbered) std::sort(found.begin(), found.end());
  return found;
}

TEST(LangFilesShipped, EachFileIsUtf16WithAByteOrderMarkAndWholeLines) {
  for (const char* name : {"English", "Deutsch", "简体中文"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadBytes(SourceFolder + name + ".ini");
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(bytes.size() % 2, 0u);
    // Every line ends in CR LF, the last one too.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
  }
}

TEST(LangFilesShipped, TranslationsHoldEveryEnglishKeyWithTheSamePlaceholders) {
  const TMemIniFile english = Load("English");
  ASSERT_GT(english.ReadSections().size(), 4u);
  for (const char* name : Translations) {
    SCOPED_TRACE(name);
    const TMemIniFile lang = Load(name);
    for (const std::string& section : english.ReadSections())
      for (const std::string& key : english.ReadSection(section)) {
        SCOPED_TRACE(section + "/" + key);
        EXPECT_TRUE(lang.ValueExists(section, key));
        const std::string en = english.ReadString(section, key, ""), text = lang.ReadString(section, key, "");
        if (!en.empty()) {
          EXPECT_FALSE(text.empty());
        }
        EXPECT_EQ(Placeholders(text), Placeholders(en)) << text;
      }
  }
}

// English leaves a few keys out, so each window keeps its own English
// wording; a translation carries them. Any other key English lacks is a typo
// that nothing reads.
TEST(LangFilesShipped, TranslationsHoldNoKeyNothingReads) {
  const std::set<std::string> callerWorded = {"Slumbra/shutdown",
                                              "Slumbra/reboot",
                                              "Slumbra/Sleep",
                                              "Translation/Confirm",
                                              "Translation/FrmSlumbraMain.cbbProcess.hint",
                                              "Translation/FrmSlumbraMain.cbbProcessList.hint",
                                              "GUI/ButtonOK"};
  const TMemIniFile english = Load("English");
  for (const char* name : Translations) {
    SCOPED_TRACE(name);
    const TMemIniFile lang = Load(name);
    for (const std::string& section : lang.ReadSections())
      for (const std::string& key : lang.ReadSection(section))
        if (!english.ValueExists(section, key)) {
          EXPECT_TRUE(callerWorded.count(section + "/" + key)) << section << "/" << key;
        }
  }
}

// The program finds the files beside itself, tells them by the user's
// language id and takes each one's font.
TEST(LangFilesShipped, TheProgramFindsEachLanguageBesideItself) {
  for (const char* name : {"English", "Deutsch", "简体中文"})
    EXPECT_EQ(ReadBytes(ProgramFolder + "Languages/" + name + ".ini"),
              ReadBytes(SourceFolder + name + ".ini"))
        << name << " is not copied beside the program as it stands";
  TLangFiles langs(ProgramFolder);
  const std::vector<std::string>& names = langs.ListLanguages();
  for (const char* name : {"English", "Deutsch", "简体中文"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

  struct Case {
    const char* LangId;
    const char* Language;
  };
  for (const Case& c :
       {Case{"0409", "English"}, Case{"0809", "English"}, Case{"0407", "Deutsch"}, Case{"0c07", "Deutsch"},
        Case{"0804", "简体中文"}, Case{"1004", "简体中文"}, Case{"0404", "English"}})
    EXPECT_EQ(langs.DetectLanguage(c.LangId), c.Language) << c.LangId;

  TConfig config;
  ASSERT_TRUE(langs.LoadLanguage("简体中文", config));
  EXPECT_EQ(config.Language, "简体中文");
  EXPECT_EQ(langs.ReadLangText("Translation", "pmExit", "Exit"), "退出");
  EXPECT_EQ(langs.GetLangFontName(), "WenQuanYi Micro Hei");
  int gb2312 = -1;
  ASSERT_TRUE(IdentToCharset("GB2312_CHARSET", gb2312));
  EXPECT_EQ(langs.GetLangCharset(), gb2312);

  ASSERT_TRUE(langs.LoadLanguage("Deutsch", config));
  EXPECT_EQ(langs.ReadLangText("GUI", "ButtonClose", "Close"), "Schließen");
  EXPECT_EQ(langs.GetLangFontName(), "Tahoma");
}

}  // namespace
