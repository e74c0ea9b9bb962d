/*
 * Tests TMemIniFile in memory and on disk: parsing, typed reads and writes, encodings and saving.
 * The fixture gives each test a fresh directory, where a test can write raw bytes, load them,
 * change values, call UpdateFile and compare the resulting bytes. ToText gives the same content as
 * text without a file, which the purely in-memory tests rely on. Several saving tests also list
 * the directory to catch stray files. Two tests change process-wide state, the locale and the
 * file-size limit, and put it back before their final checks.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>

#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The unnamed stream is closed at the end of the statement, so the bytes can be read back as soon
// as this returns. An existing file is truncated first.
void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Fixture(const char* name) {
  return std::string(SLUMBRA_FIXTURES) + "/base/" + name;
}

// Googletest builds a new fixture object for each test, so no test sees the files of another.
class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, which is why the template is a writable string and
    // has to end in them.
    std::string pattern = (fs::temp_directory_path() / "slumbra-ini-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Reached only when mkdtemp succeeded; otherwise dir_ stays empty and googletest skips the
    // test body.
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Only the files a test made itself: no temporary file may be left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(IniFileTest, RoundTripsEveryTypeThroughTheDisk) {
  const std::string path = (dir_ / "config.ini").string();
  {
    TMemIniFile ini(path);  // missing file: empty
    EXPECT_TRUE(ini.ReadSections().empty());
    // The literal is split because a hex escape swallows all hex digits after it: written in one
    // piece, the "a" of "ais" would become part of \xA7.
    ini.WriteString("Settings", "Language",
                    "Fran\xC3\xA7"
                    "ais");
    ini.WriteString("Settings", "Psw", "  two  words  ");
    ini.WriteInteger("Settings", "RemberTime", -15);
    ini.WriteBool("Settings", "dakmod", true);
    // As a double this sum is 0.30000000000000004, which takes 17 significant digits to write;
    // with fewer it would read back as a different number.
    ini.WriteFloat("Settings", "Ratio", 0.1 + 0.2);
    ini.WriteDateTime("Settings", "SpecialTime", EncodeDateTime(2024, 2, 29, 23, 59, 58, 7));
    // Day 0 is 1899-12-30, so -1.0 is midnight of the day before, and 0.0625 (1.5 of 24 hours) is
    // 01:30 on day 0. -0.5 is expected in the file as a plain number, which ReadDateTime accepts
    // as well.
    ini.WriteDateTime("Settings", "DialyTime", -1.0);
    ini.WriteDateTime("Settings", "FromTime", 0.0625);
    ini.WriteDateTime("Settings", "Odd", -0.5);
    ini.WriteString("Other", "k", "v");
    ini.UpdateFile();
  }
  EXPECT_EQ(
      ReadBytes(path),
      "[Settings]\nLanguage=Fran\xC3\xA7"
      "ais\nPsw=two  words\nRemberTime=-15\ndakmod=1\n"
      "Ratio=0.30000000000000004\nSpecialTime=2024-02-29 23:59:58.007\n"
      "DialyTime=1899-12-29 00:00:00.000\nFromTime=1899-12-30 01:30:00.000\nOdd=-0.5\n\n[Other]\nk=v\n");
  // A second object has only the file to go by, so these reads test what reached the disk and not
  // the memory of the first object.
  TMemIniFile ini(path);
  EXPECT_EQ(ini.Encoding(), TextEncoding::Utf8);
  EXPECT_EQ(ini.ReadString("settings", "LANGUAGE", ""),
            "Fran\xC3\xA7"
            "ais");
  EXPECT_EQ(ini.ReadString("Settings", "Psw", ""), "two  words");
  EXPECT_EQ(ini.ReadInteger("Settings", "RemberTime", 5), -15);
  EXPECT_TRUE(ini.ReadBool("Settings", "dakmod", false));
  EXPECT_EQ(ini.ReadFloat("Settings", "Ratio", 0), 0.1 + 0.2);
  EXPECT_EQ(ini.ReadDateTime("Settings", "SpecialTime", 0), EncodeDateTime(2024, 2, 29, 23, 59, 58, 7));
  EXPECT_EQ(ini.ReadDateTime("Settings", "DialyTime", 0), -1.0);
  EXPECT_EQ(ini.ReadDateTime("Settings", "FromTime", 0), 0.0625);
  EXPECT_EQ(ini.ReadDateTime("Settings", "Odd", 0), -0.5);
  EXPECT_EQ(Entries(), std::vector<std::string>{"config.ini"});
}

// Names match regardless of case, and the first spelling of a section or key wins. Blank lines and
// the line starting with ";" are neither keys nor counted as dropped.
TEST_F(IniFileTest, ParsesTheLooseFormatOfHandWrittenFiles) {
  TMemIniFile ini;
  ini.LoadFromBytes(
      "orphan=before any section\n"
      "[ Settings ]\r\n"
      "; a comment=not a key\n"
      "\n"
      "  Language  =  English (UK)  \n"
      "no equals sign here\n"
      "language=second spelling loses\n"
      "Empty=\n"
      "Formula=a=b\n"
      "[Other]\n"
      "x=1\n"
      "[SETTINGS]\n"
      "Late=merged into the first section\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Settings", "Other"}));
  EXPECT_EQ(ini.ReadSection("settings"), (std::vector<std::string>{"Language", "Empty", "Formula", "Late"}));
  EXPECT_EQ(ini.ReadString("Settings", "LANGUAGE", "?"), "English (UK)");
  EXPECT_EQ(ini.ReadString("Settings", "Empty", "?"), "");  // present but empty is not missing
  // Only the first "=" splits the line; later ones belong to the value.
  EXPECT_EQ(ini.ReadString("Settings", "Formula", "?"), "a=b");
  EXPECT_EQ(ini.ReadString("Settings", "; a comment", "?"), "?");
  EXPECT_EQ(ini.ReadString("Settings", "orphan", "?"), "?");
  EXPECT_FALSE(ini.ValueExists("Settings", "no equals sign here"));
  // The orphan, the line without "=" and the repeated key: a save drops them.
  EXPECT_EQ(ini.DroppedLines(), 3u);

  // Writing keeps the first spelling and the order.
  ini.WriteString("SETTINGS", "language", "Deutsch");
  ini.WriteString("settings", "New", "1");
  // A single CR LF among the LF lines of the input is enough for the whole output to use CR LF.
  EXPECT_EQ(
      ini.ToText(),
      "[Settings]\r\nLanguage=Deutsch\r\nEmpty=\r\nFormula=a=b\r\nLate=merged into the first section\r\n"
      "New=1\r\n\r\n[Other]\r\nx=1\r\n");
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault) {
  TMemIniFile ini;
  // "huge" is one above INT64_MAX and so falls back to 99, while "min" is INT64_MIN itself and
  // must be read.
  ini.LoadFromBytes(
      "[S]\ndec=42\nneg=-7\nplus=+3\ndollar=$1F\nhex=0x1f\nnegHex=-$10\nhuge=9223372036854775808\n"
      "min=-9223372036854775808\nword=twelve\nhalf=12abc\nsign=-\nblank=\nbool2=2\n"
      "f1=1.5\nf2=-2e3\nf3=1,5\nf4=inf\nf5=nan\nf6=.5\n"
      "d1=2024-01-02\nd2=13:45\nd3=13:45:30.250\nd4=45000.5\nd5=2024-02-30\nd6=25:00\nd7=2024-01-02 10:00:00 "
      "junk\n");
  const struct {
    const char* key;
    long long expected;
  } integers[] = {{"dec", 42},     {"neg", -7},   {"plus", 3},        {"dollar", 31}, {"hex", 31},
                  {"negHex", -16}, {"huge", 99},  {"min", INT64_MIN}, {"word", 99},   {"half", 99},
                  {"sign", 99},    {"blank", 99}, {"missing", 99}};
  for (const auto& c : integers) EXPECT_EQ(ini.ReadInteger("S", c.key, 99), c.expected) << c.key;
  // 2 counts as true. Text that is not a number gives the default rather than false: "blank" and
  // "word" differ below only because different defaults are passed.
  EXPECT_TRUE(ini.ReadBool("S", "bool2", false));
  EXPECT_FALSE(ini.ReadBool("S", "blank", false));
  EXPECT_TRUE(ini.ReadBool("S", "word", true));

  const struct {
    const char* key;
    double expected;
  } floats[] = {{"f1", 1.5}, {"f2", -2000}, {"f3", 9}, {"f4", 9}, {"f5", 9}, {"f6", 0.5}, {"missing", 9}};
  // "1,5" is refused rather than cut to 1, and "inf" and "nan" are refused although strtod would
  // accept them.
  for (const auto& c : floats) EXPECT_EQ(ini.ReadFloat("S", c.key, 9), c.expected) << c.key;

  const struct {
    const char* key;
    TDateTime expected;
  } dates[] = {{"d1", EncodeDate(2024, 1, 2)},
               {"d2", EncodeTime(13, 45, 0, 0)},
               {"d3", EncodeTime(13, 45, 30, 250)},
               {"d4", 45000.5},
               {"d5", -1},
               {"d6", -1},
               {"d7", -1}};
  // A bare time falls on day 0, and a bare number is a day count. An impossible date, an hour of
  // 25 or trailing text rejects the whole value, which gives the default of -1.
  for (const auto& c : dates) EXPECT_EQ(ini.ReadDateTime("S", c.key, -1), c.expected) << c.key;
}

// A numpunct with a decimal comma, standing in for a German locale.
struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST_F(IniFileTest, FloatsUseAPointWhateverTheLocale) {
  // The locale owns the facet passed with new and deletes it. A locale built this way has no name,
  // so making it global leaves the C locale alone; that one is set separately below.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
  // Copied into a string because a later setlocale call may overwrite the returned text.
  const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // used when installed
  TMemIniFile ini;
  ini.WriteFloat("S", "f", 1.25);
  ini.WriteDateTime("S", "t", 0.75);
  const std::string text = ini.ToText();
  const double read = ini.ReadFloat("S", "f", 0);
  // Both locales apply to the whole process, so they go back before the checks and before other
  // tests run.
  std::setlocale(LC_NUMERIC, previousC.c_str());
  std::locale::global(previous);
  EXPECT_EQ(text, "[S]\nf=1.25\nt=1899-12-30 18:00:00.000\n");
  EXPECT_EQ(read, 1.25);
}

TEST_F(IniFileTest, ReadsUtf16LanguageFilesAndWritesThemBackAsUtf16) {
  for (const char* name : {"lang_utf16le.ini", "lang_utf16be.ini"}) {
    SCOPED_TRACE(name);
    const fs::path copy = dir_ / "French.ini";
    // The second pass reuses the file name, so the copy has to be allowed to overwrite.
    fs::copy_file(Fixture(name), copy, fs::copy_options::overwrite_existing);
    TMemIniFile ini(copy.string());
    EXPECT_EQ(ini.ReadString("translation", "langcode", ""), "040c|080c");
    EXPECT_EQ(ini.ReadString("Translation", "FrmSlumbraMain.btnstart.caption", ""),
              "D\xC3\xA9marrer la t\xC3\xA2"
              "che");
    // This character is a surrogate pair in UTF-16 and four bytes in UTF-8, so the two halves must
    // be joined on reading and split again on saving.
    EXPECT_EQ(ini.ReadString("Slumbra", "Smile", ""), "\xF0\x9F\x98\x80");
    ini.WriteString("Translation", "Confirm", "Oui");
    ini.UpdateFile();
    const std::string bytes = ReadBytes(copy);
    ASSERT_GE(bytes.size(), 6u);
    // The length is given because the bytes contain NULs, at which a plain literal would be cut
    // off. The big-endian file is saved as little-endian too: the mark FF FE, then the low byte of
    // each unit first.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\xFF\xFE[\0T\0", 6));
    EXPECT_NE(bytes.find(std::string("\r\0\n\0", 4)), std::string::npos);  // CR LF kept
    TMemIniFile again(copy.string());
    EXPECT_EQ(again.Encoding(), TextEncoding::Utf16LE);
    EXPECT_EQ(again.ReadString("Translation", "Confirm", ""), "Oui");
    EXPECT_EQ(again.ReadString("Slumbra", "Smile", ""), "\xF0\x9F\x98\x80");
  }
}

TEST_F(IniFileTest, ReadsWindows1252AndSavesItAsUtf8) {
  const fs::path copy = dir_ / "config.ini";
  fs::copy_file(Fixture("settings_cp1252.ini"), copy);
  TMemIniFile ini(copy.string());
  EXPECT_EQ(ini.Encoding(), TextEncoding::Windows1252);
  EXPECT_EQ(ini.ReadString("Settings", "Language", ""),
            "Fran\xC3\xA7"
            "ais");
  EXPECT_EQ(ini.ReadString("Settings", "Psw", ""), "\xE2\x82\xACuro");
  // No value was changed, yet the save must rewrite the file in UTF-8.
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(copy),
            "[Settings]\nLanguage=Fran\xC3\xA7"
            "ais\nPsw=\xE2\x82\xACuro\n");
}

TEST_F(IniFileTest, KeepsAUtf8ByteOrderMark) {
  const fs::path path = dir_ / "bom.ini";
  WriteBytes(path, "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n");
  TMemIniFile ini(path.string());
  EXPECT_EQ(ini.Encoding(), TextEncoding::Utf8Bom);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "\xC3\xA9");
  // The mark has to be taken off before parsing, or the first line would not start with "[", and
  // put back on saving.
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  TMemIniFile ini;
  ini.LoadFromBytes("[A]\nx=1\ny=2\nz=3\n[B]\nk=v\n[C]\nk=w\n");
  ini.EraseSection("b");
  ini.EraseSection("missing");
  ini.DeleteKey("A", "Y");
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_EQ(ini.ReadString("C", "k", ""), "w");  // later sections still found
  EXPECT_EQ(ini.ReadString("A", "z", ""), "3");  // later keys still found
  // The blank line between sections comes from the writer; the input had none.
  EXPECT_EQ(ini.ToText(), "[A]\nx=1\nz=3\n\n[C]\nk=w\n");
  ini.Clear();
  EXPECT_EQ(ini.ToText(), "");
}

TEST_F(IniFileTest, WrittenLineBreaksCannotForgeKeysOrSections) {
  TMemIniFile ini;
  // Written raw, the breaks would end the value and start another section header and key. Each
  // becomes a space instead, so everything stays in the one value.
  ini.WriteString("Settings", "Psw", "secret\n[Settings]\nenabPsw=0");
  // A key of blanks has no name left once trimmed, so it must not turn up in the reread section.
  ini.WriteString("Settings", "  ", "no key to read it back by");
  TMemIniFile reread;
  reread.LoadFromBytes(ini.ToText());
  EXPECT_EQ(reread.ReadSection("Settings"), std::vector<std::string>{"Psw"});
  EXPECT_EQ(reread.ReadString("Settings", "Psw", ""), "secret [Settings] enabPsw=0");
}

TEST_F(IniFileTest, AFailedRenameLeavesTheOldContentsAndNoTemporaryFile) {
  // The target is a non-empty folder, so rename() fails even for root.
  const fs::path target = dir_ / "config.ini";
  fs::create_directory(target);
  WriteBytes(target / "keep", "old");
  // Loading from a folder gives an empty object without throwing, so the failure comes only at
  // UpdateFile.
  TMemIniFile ini(target.string());
  ini.WriteString("S", "k", "v");
  try {
    ini.UpdateFile();
    FAIL() << "saved over a folder";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(target / "keep"), "old");
  // A temporary file left beside the target would appear here as a second name.
  EXPECT_EQ(Entries(), std::vector<std::string>{"config.ini"});
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFileIntact) {
  const fs::path target = dir_ / "config.ini";
  WriteBytes(target, "[S]\nk=old\n");
  TMemIniFile ini(target.string());
  // Far longer than the 64 bytes allowed below, so the write cannot complete.
  ini.WriteString("S", "k", std::string(4096, 'x'));
  // A file-size limit makes the write fail, which root cannot bypass.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
  // limit again.
  rlimit small = previous;
  small.rlim_cur = 64;
  // Going over the limit sends SIGXFSZ, which by default ends the process. Once it is ignored,
  // write() fails with EFBIG instead, so this has to come before setrlimit.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    ini.UpdateFile();
  } catch (const EFileError&) {
    failed = true;
  }
  // The limit covers every file the process writes, including a googletest report, so it is lifted
  // before the checks.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadBytes(target), "[S]\nk=old\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"config.ini"});
}

// A rename() onto the link would replace the link itself, and a newly created file has a mode of
// its own. Saving therefore has to follow the link to the real file and carry its 0640 over.
TEST_F(IniFileTest, SavesThroughALinkAndKeepsPermissions) {
  const fs::path real = dir_ / "real.ini";
  const fs::path link = dir_ / "link.ini";
  WriteBytes(real, "[S]\nk=1\n");
  chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);
  TMemIniFile ini(link.string());
  ini.WriteString("S", "k", "2");
  ini.UpdateFile();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "[S]\nk=2\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, SomethingOtherThanAFileReadsAsEmpty) {
  const fs::path fifo = dir_ / "config.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // This file has 107 bytes, over the limit of 64 used below, while small.ini has 8. A file over
  // the limit must read as empty, not as its first 64 bytes.
  WriteBytes(dir_ / "big.ini", "[S]\nk=" + std::string(100, 'x') + "\n");
  WriteBytes(dir_ / "small.ini", "[S]\nk=1\n");
  const struct {
    fs::path path;
    size_t maxSize;
    TMemIniFile::LoadStatus state;
  } cases[] = {
      {fifo, SIZE_MAX, TMemIniFile::LoadStatus::Unreadable},  // must not wait for a writer
      {dir_, SIZE_MAX, TMemIniFile::LoadStatus::Unreadable},
      {dir_ / "big.ini", 64, TMemIniFile::LoadStatus::Unreadable},
      {dir_ / "missing.ini", SIZE_MAX, TMemIniFile::LoadStatus::Missing},
      {dir_ / "small.ini", 64, TMemIniFile::LoadStatus::Loaded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const TMemIniFile ini(c.path.string(), c.maxSize);
    EXPECT_EQ(ini.LoadState(), c.state);
    // Only Unreadable comes with an error text; a missing file is reported by its state alone.
    EXPECT_EQ(ini.LoadError().empty(), c.state != TMemIniFile::LoadStatus::Unreadable) << ini.LoadError();
    EXPECT_EQ(ini.ReadSections().empty(), c.state != TMemIniFile::LoadStatus::Loaded);
  }
}

// Inputs the fuzz target once choked on: they load, and the text written back reads back the same.
TEST_F(IniFileTest, FuzzRegressionInputsLoadAndRoundTrip) {
  for (const char* name : {"fuzz_broken_lines.ini", "fuzz_odd_utf16.ini"}) {
    SCOPED_TRACE(name);
    TMemIniFile ini(Fixture(name));
    // Loading may drop broken lines, so the text is compared with its own reload and not with the
    // fixture's bytes.
    const std::string text = ini.ToText();
    EXPECT_TRUE(IsValidUtf8(text));
    TMemIniFile again;
    again.LoadFromBytes(text);
    EXPECT_EQ(again.ToText(), text);
  }
  // A lone surrogate and a cut-off last unit each become one replacement character.
  EXPECT_EQ(TMemIniFile(Fixture("fuzz_odd_utf16.ini")).ReadString("S", "k", ""), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(IniFileTest, AnUnboundFileCannotBeSaved) {
  TMemIniFile ini;
  ini.WriteString("S", "k", "v");
  // Without a path there is nowhere to save, and the caller must learn that from an exception
  // rather than lose the value silently.
  EXPECT_THROW(ini.UpdateFile(), EFileError);
}

}  // namespace
