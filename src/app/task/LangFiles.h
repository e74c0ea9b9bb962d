#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/task/Config.h"
#include "app/task/LangTexts.h"
#include "platform/base/IniFile.h"
#include "platform/text/Font.h"  // the charset ids language files name

// A charset identifier ("GB2312_CHARSET", any case) to its id; false when it
// names none.
bool IdentToCharset(std::string_view Ident, int& Charset);

// What one language file may cost. The longest text a window shows is a
// few hundred characters; a line longer than MaxLangLineBytes (as UTF-8) is
// no text of this program, and would only hold up every label, hint and
// layout that shows it. Such a line is left out (its key reads as missing, so
// the English text or the default shows); a file larger than MaxLangFileBytes
// is not read at all.
constexpr size_t MaxLangFileBytes = 1 << 20;
constexpr size_t MaxLangLineBytes = 4096;

// Language file bytes into Ini: UTF-16 (with a byte-order mark, or without
// one when the text starts with an ASCII character), else UTF-8, else
// Windows-1252. Lines longer than MaxLangLineBytes are left out.
void LoadLangBytes(std::string_view Bytes, TMemIniFile& Ini);
// The same from a file; false (Ini left empty) when it cannot be read.
// Problem, when given, says what was wrong with the file (empty when nothing).
bool LoadLangFileInto(const std::string& FileName, TMemIniFile& Ini, std::string* Problem = nullptr);

// The text shown when no language file can be loaded at all.
extern const char* const NoLanguageFileMessage;

// The language files beside the executable ("Languages/<name>.ini") and the
// lookup of every text the program shows. The current language file and the
// fallback "English.ini" are each read into memory once; lookups never touch
// the disk after that. Used on the main thread only.
class TLangFiles final : public ILangTexts {
 public:
  // ExeFolder with a trailing separator; empty: no language files.
  explicit TLangFiles(std::string ExeFolder = {});

  void SetExeFolder(std::string ExeFolder);
  // ExeFolder + "Languages/".
  const std::string& LanguagesFolder() const { return langFolder_; }

  // The current language file, then "English.ini" beside it, then Default.
  // An empty value counts as missing.
  std::string ReadLangText(const std::string& Section, const std::string& Key,
                           const std::string& Default) override;

  // Sets the current language file; its copy is read at the next lookup.
  void SetCurrentLangFile(std::string FileName);
  const std::string& CurrentLangFile() const { return currentFile_; }
  // Discards the in-memory copy and reads the current file again (nothing
  // when it does not exist: lookups then use the fallback and the defaults).
  void LoadLangFile();
  // Reads the fallback "English.ini" once for the rest of the run.
  void LoadEnglishLangFile();
  bool LangFileLoaded() const { return current_.has_value(); }

  // The language font: DEFAULT_CHARSET, "Tahoma" and 8 without a language file.
  int GetLangCharset();
  std::string GetLangFontName();
  int GetLangFontSize();

  // The names (file names without ".ini") of the language files, sorted.
  const std::vector<std::string>& ListLanguages();
  const std::vector<std::string>& Langs() const { return langs_; }
  // The listed name equal to Name without regard to case; none for a name
  // that is not listed, so no stored name can point outside the folder.
  std::optional<std::string> FindLanguage(std::string_view Name) const;

  // The first listed language whose [Translation] "LangCode" holds LangId
  // ("0C0A"); "English" when none does.
  std::string DetectLanguage(std::string_view LangId) const;
  // The same for the user's locale.
  std::string DetectLanguage() const;

  // Makes Name's file the current one when it is listed and exists, else
  // "English.ini" (Config.Language then keeps the requested name), and reads
  // it. False when neither file exists: the program cannot go on.
  bool LoadLanguage(const std::string& Name, TConfig& Config);

  // Told, one line each, when the current or the English file cannot be read
  // or lines of it were left out.
  std::function<void(const std::string& Line)> Report;

 private:
  // Reads FileName into Ini, reporting what was wrong with it.
  bool ReadLangFile(const std::string& FileName, TMemIniFile& Ini);

  std::string exeFolder_;
  std::string langFolder_;
  std::vector<std::string> langs_;
  std::string currentFile_;
  bool currentTried_ = false;  // the current file was read (or found missing)
  std::optional<TMemIniFile> current_;
  bool englishTried_ = false;
  std::optional<TMemIniFile> english_;
};

// The program's one set of language files, used by every window.
TLangFiles& AppLangFiles();

// Through AppLangFiles().
std::string ReadLangText(const std::string& Section, const std::string& Key, const std::string& Default);
void LoadLangFile();
void LoadEnglishLangFile();
int GetLangCharset();
std::string GetLangFontName();
int GetLangFontSize();
