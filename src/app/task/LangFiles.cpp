/*
 * Finds each text by trying the current language file, then English.ini, then the caller's
 * default. ListLanguages has to run first, because FindLanguage, DetectLanguage and LoadLanguage
 * search only the names it collected; LoadLanguage then makes one of them the current file and
 * reads it. Both files stay in memory, each with a flag that records the attempt, so a missing
 * file is not looked for at every lookup. File reads go through LoadLangFileInto, which bounds the
 * size and settles the encoding.
 */
#include "app/task/LangFiles.h"

#include <algorithm>

#include "platform/base/FileIO.h"
#include "platform/base/StringUtils.h"
#include "platform/system/info/LocaleIds.h"
#include "public/FileHelpers.h"

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be private to this file.
const char* const NoLanguageFileMessage =
    "Can not load language file, please re-install the program to fix the issue.";

namespace {

struct TCharsetIdent {
  const char* name;
  int charset;
};

constexpr TCharsetIdent CharsetIdents[] = {
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

// The length must exceed four, so a file called just ".ini" does not become a language with an
// empty name.
bool HasIniExtension(std::string_view name) {
  return name.size() > 4 && SameText(name.substr(name.size() - 4), ".ini");
}

}  // namespace

// Charset is written only on a match, so a caller's preset value survives a false result.
bool IdentToCharset(std::string_view Ident, int& Charset) {
  for (const TCharsetIdent& entry : CharsetIdents) {
    if (SameText(Ident, entry.name)) {
      Charset = entry.charset;
      return true;
    }
  }
  return false;
}

void LoadLangBytes(std::string_view Bytes, TMemIniFile& Ini) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(Bytes[i]); };
  const bool hasBom =
      (Bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) ||
      (Bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF);
  // Language files are UTF-16; one saved without its mark still shows itself
  // by the zero half of its first (ASCII) character.
  if (!hasBom && Bytes.size() >= 2) {
    // The bytes 5B 00 are "[" in little-endian UTF-16, so FF FE is put in front; 00 5B below gets
    // FE FF. UTF-8 text starting with two ASCII characters has no zero byte there and passes
    // through unchanged.
    if (byte(0) != 0 && byte(0) < 0x80 && byte(1) == 0) {
      Ini.LoadFromBytes(std::string("\xFF\xFE", 2) + std::string(Bytes), MaxLangLineBytes);
      return;
    }
    if (byte(0) == 0 && byte(1) != 0 && byte(1) < 0x80) {
      Ini.LoadFromBytes(std::string("\xFE\xFF", 2) + std::string(Bytes), MaxLangLineBytes);
      return;
    }
  }
  Ini.LoadFromBytes(Bytes, MaxLangLineBytes);
}

bool LoadLangFileInto(const std::string& FileName, TMemIniFile& Ini, std::string* Problem) {
  // Cleared before the read, so a failure cannot leave texts of an earlier file behind.
  Ini.Clear();
  if (Problem) Problem->clear();
  std::string bytes, error;
  const ReadFileResult read = ReadWholeFileChecked(FileName, bytes, MaxLangFileBytes, &error);
  if (read != ReadFileResult::Read) {
    // A missing file is a choice the caller handles; one that is there and
    // cannot be read (too large, not a file, no access) is worth a line.
    if (Problem && read == ReadFileResult::Failed)
      *Problem = "cannot read language file " + FileName + " (" + error + "): it is not used";
    return false;
  }
  LoadLangBytes(bytes, Ini);
  // Overlong lines do not fail the load: the result is still true, with Problem filled in.
  if (Problem && Ini.LongLines() > 0)
    *Problem = "language file " + FileName + ": " + std::to_string(Ini.LongLines()) +
               " line(s) longer than " + std::to_string(MaxLangLineBytes) +
               " bytes left out: those texts fall back to English";
  return true;
}

bool TLangFiles::ReadLangFile(const std::string& FileName, TMemIniFile& Ini) {
  std::string problem;
  const bool read = LoadLangFileInto(FileName, Ini, &problem);
  if (!problem.empty() && Report) Report(problem);
  return read;
}

TLangFiles::TLangFiles(std::string ExeFolder) {
  SetExeFolder(std::move(ExeFolder));
}

void TLangFiles::SetExeFolder(std::string ExeFolder) {
  exeFolder_ = AddTrailingBackslash(ExeFolder);
  // An empty folder stays empty instead of becoming the relative path "Languages/"; ListLanguages
  // and LoadLanguage take that as having no language files.
  langFolder_ = exeFolder_.empty() ? std::string() : exeFolder_ + "Languages/";
}

std::string TLangFiles::ReadLangText(const std::string& Section, const std::string& Key,
                                     const std::string& Default) {
  if (!currentTried_) LoadLangFile();
  std::string result;
  if (current_) result = current_->ReadString(Section, Key, "");
  // The fallback works per key, so a partly translated file shows English only for the texts it
  // lacks.
  if (result.empty()) {
    LoadEnglishLangFile();
    if (english_) result = english_->ReadString(Section, Key, "");
  }
  return result.empty() ? Default : result;
}

// Only the current copy is dropped; an English file already read stays in use.
void TLangFiles::SetCurrentLangFile(std::string FileName) {
  currentFile_ = std::move(FileName);
  current_.reset();
  currentTried_ = false;
}

void TLangFiles::LoadLangFile() {
  current_.reset();
  currentTried_ = true;
  if (currentFile_.empty()) return;
  TMemIniFile ini;
  if (ReadLangFile(currentFile_, ini)) current_ = std::move(ini);
}

void TLangFiles::LoadEnglishLangFile() {
  if (englishTried_) return;
  englishTried_ = true;
  std::string folder;
  // English.ini is sought beside the current file: "/a/Languages/German.ini" gives
  // "/a/Languages/". A bare file name has no slash and so gives no folder.
  if (!currentFile_.empty()) {
    const size_t slash = currentFile_.rfind('/');
    folder = slash == std::string::npos ? std::string() : currentFile_.substr(0, slash + 1);
  } else {
    folder = langFolder_;
  }
  // Without a folder there is nothing to fall back on: never read from
  // wherever the working folder happens to be.
  if (folder.empty()) return;
  TMemIniFile ini;
  if (ReadLangFile(folder + "English.ini", ini)) english_ = std::move(ini);
}

// DEFAULT_CHARSET stands for no file or a blank identifier, ANSI_CHARSET for a missing key or an
// identifier that is not in the table.
int TLangFiles::GetLangCharset() {
  if (currentFile_.empty() || !FileOrAccessExists(currentFile_)) return DEFAULT_CHARSET;
  if (!currentTried_) LoadLangFile();
  const std::string ident(TrimView(
      current_ ? current_->ReadString("Translation", "DefaultCharSet", "ANSI_CHARSET") : "ANSI_CHARSET"));
  if (ident.empty()) return DEFAULT_CHARSET;
  int charset = ANSI_CHARSET;
  return IdentToCharset(ident, charset) ? charset : ANSI_CHARSET;
}

std::string TLangFiles::GetLangFontName() {
  if (!currentTried_) LoadLangFile();
  if (!current_) return "Tahoma";
  // "Lang" wins whenever it has the key, even with a blank value, which then ends as "Tahoma"
  // without a look at "Translation".
  const char* section = current_->ValueExists("Lang", "DefaultFont") ? "Lang" : "Translation";
  std::string name(TrimView(current_->ReadString(section, "DefaultFont", "Tahoma")));
  return name.empty() ? "Tahoma" : name;
}

int TLangFiles::GetLangFontSize() {
  if (!currentTried_) LoadLangFile();
  if (!current_) return 8;
  const char* section = current_->ValueExists("Lang", "DefaultFontSize") ? "Lang" : "Translation";
  // Kept wide until the range check: narrowed to 32 bits first, 4294967304 would pass as 8.
  const long long size = current_->ReadInteger(section, "DefaultFontSize", 8);
  // A size no window could use is a broken file, not a wish.
  return size >= 1 && size <= 72 ? static_cast<int>(size) : 8;
}

// The returned reference is to the member list, which the next call clears and refills.
const std::vector<std::string>& TLangFiles::ListLanguages() {
  langs_.clear();
  if (langFolder_.empty()) return langs_;
  for (const std::string& name : RegularFilesIn(langFolder_))
    if (HasIniExtension(name)) langs_.push_back(name.substr(0, name.size() - 4));
  // The folder's own order is arbitrary here; keep the menu stable.
  std::sort(langs_.begin(), langs_.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerCase(a), lb = LowerCase(b);
    // Names equal but for case are ordered by their bytes, "German" before "german", so the result
    // never depends on the folder's order.
    return la != lb ? la < lb : a < b;
  });
  return langs_;
}

std::optional<std::string> TLangFiles::FindLanguage(std::string_view Name) const {
  // An exact match goes first, so "german" can still be chosen where "German" is listed too.
  for (const std::string& lang : langs_)
    if (lang == Name) return lang;
  for (const std::string& lang : langs_)
    if (SameText(lang, Name)) return lang;
  return std::nullopt;
}

// Each candidate is read into a local copy, so the current language stays untouched and unreadable
// files are passed over without a report.
std::string TLangFiles::DetectLanguage(std::string_view LangId) const {
  const std::string_view id = TrimView(LangId);
  if (id.empty()) return "English";
  for (const std::string& name : langs_) {
    const std::string file = langFolder_ + name + ".ini";
    if (!PathExistsEx(file)) continue;
    TMemIniFile ini;
    if (!LoadLangFileInto(file, ini)) continue;
    const std::string codes = ini.ReadString("Translation", "LangCode", "");
    size_t start = 0;
    // For "0407|0807" the first pass takes 0 to 4 and the second 5 to 9; start then becomes 10,
    // past the size of 9, and the loop ends.
    while (start <= codes.size()) {
      size_t bar = codes.find('|', start);
      if (bar == std::string::npos) bar = codes.size();
      const std::string_view code = TrimView(std::string_view(codes).substr(start, bar - start));
      if (!code.empty() && SameText(code, id)) return name;
      start = bar + 1;
    }
  }
  return "English";
}

std::string TLangFiles::DetectLanguage() const {
  return DetectLanguage(GetUserDefaultUILanguageId());
}

bool TLangFiles::LoadLanguage(const std::string& Name, TConfig& Config) {
  if (langFolder_.empty()) return false;
  const std::string english = langFolder_ + "English.ini";
  const std::optional<std::string> listed = FindLanguage(Name);
  if (listed && FileOrAccessExists(langFolder_ + *listed + ".ini")) {
    Config.LangFile = langFolder_ + *listed + ".ini";
    Config.Language = *listed;
    SetCurrentLangFile(Config.LangFile);
  } else {
    // A name that is not listed never becomes a path: it may come from an
    // edited settings file ("../../somewhere").
    Config.LangFile = listed ? langFolder_ + *listed + ".ini" : english;
    Config.Language = Name;  // kept, so the choice survives a file missing for a while
    // Config has already been changed when this returns false, but the current language file has
    // not.
    if (!FileOrAccessExists(english)) return false;
    SetCurrentLangFile(english);
  }
  // Read at once instead of at the first lookup. True means that a file was found; LangFileLoaded
  // tells whether it could be read.
  LoadLangFile();
  return true;
}

// Created at first use with no folder, so SetExeFolder must be called before languages can be
// listed or loaded.
TLangFiles& AppLangFiles() {
  static TLangFiles files;
  return files;
}

std::string ReadLangText(const std::string& Section, const std::string& Key, const std::string& Default) {
  return AppLangFiles().ReadLangText(Section, Key, Default);
}

void LoadLangFile() {
  AppLangFiles().LoadLangFile();
}

void LoadEnglishLangFile() {
  AppLangFiles().LoadEnglishLangFile();
}

int GetLangCharset() {
  return AppLangFiles().GetLangCharset();
}

std::string GetLangFontName() {
  return AppLangFiles().GetLangFontName();
}

int GetLangFontSize() {
  return AppLangFiles().GetLangFontSize();
}
