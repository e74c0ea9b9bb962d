#include "app/task/ConfigFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <functional>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SchedulerFakes.h"
#include "app/TempFolder.h"
#include "app/task/LangFiles.h"
#include "app/task/SettingsTime.h"
#include "platform/base/FileIO.h"
#include "platform/runtime/TestClock.h"
#include "public/FileHelpers.h"
#include "public/TestEnv.h"

namespace {

constexpr double Ms = OneMillisecond;

// Day fractions compared to the millisecond.
::testing::AssertionResult SameMoment(TDateTime a, TDateTime b) {
  if (std::fabs(a - b) < Ms / 2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " != " << b;
}

class ConfigFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder.WriteUtf16("exe/Languages/English.ini", "[Translation]\nLangCode=0409\n");
    folder.WriteUtf16("exe/Languages/Espanol.ini", "[Translation]\nLangCode=0c0a|040a\n");
    langs.SetExeFolder(folder.Path() + "exe/");
    langs.ListLanguages();
    options.Langs = &langs;
    options.DateOrder = DateFieldOrder::MDY;
  }

  TestClock clock{EncodeDateTime(2026, 12, 12, 9, 0, 0, 0)};

  TConfig Load(const std::string& file, TShutDownTask* task = nullptr) {
    TConfig config;
    config.ConfigFile = file;
    TShutDownTask scratch;
    EXPECT_EQ(LoadConfig(config, task ? *task : scratch, options), TLoadConfigResult::Loaded);
    return config;
  }

  TempFolder folder;
  TLangFiles langs;
  TConfigLoadOptions options;
};

TEST_F(ConfigFileTest, EveryKeyRoundTripsInTableOrder) {
  TConfig config;
  config.ConfigFile = folder.Path() + "config.ini";
  config.Language = "Espanol";
  config.Setupver = "2.06.108";
  config.MsgIDs = ",12,15";
  config.GetNews = false;
  config.AutoUpdate = false;
  config.AutoRun = true;
  config.dakmod = true;
  config.SetupGUID = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
  config.RemberTime = 12;
  config.started = true;
  config.bRedo = true;
  config.ShowFuture = false;
  config.enabPsw = true;
  config.Psw = "s3cret pass";
  TShutDownTask task;
  task.IsAt = stWeekly;
  task.weekly = (1u << 2) | (1u << 6);
  task.monthly = (1u << 1) | (1u << 31);  // day 31 is the sign bit of the stored number
  task.Action = csHibernation;
  FakeControls controls;
  controls.dailyTime = EncodeTime(20, 15, 30, 0);
  controls.fromNow.Hours = 24;  // the box's largest value: a full day must not come back as 0
  controls.fromNow.Minutes = 30;
  controls.idle.Hours = 1;
  controls.idle.Minutes = 5;
  controls.specialDate =
      EncodeDate(2027, 1, 31) + EncodeTime(23, 0, 0, 0);  // the time part is the other picker's
  controls.specialTime = EncodeDate(2000, 1, 1) + EncodeTime(6, 45, 10, 0);
  controls.remind = false;
  ASSERT_TRUE(SaveConfig(config, task, controls));
  // It holds the password: a new file is the user's alone.
  struct stat st {};
  ASSERT_EQ(stat(config.ConfigFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const TMemIniFile written(config.ConfigFile);
  EXPECT_EQ(written.ReadSection("Settings"),
            (std::vector<std::string>{"Language",   "setupver",    "MsgIDs",     "News",       "CheckNewVer",
                                      "IsRunDialy", "dakmod",      "guid",       "DialyTime",  "FromTime",
                                      "IdleTime",   "SpecialTime", "FiveRember", "RemberTime", "TimeCase",
                                      "PeriodW",    "PeriodM",     "Action",     "started",    "bRedo",
                                      "ShowFuture", "enabPsw",     "Psw"}));
  EXPECT_EQ(written.ReadString("Settings", "FromTime", ""), "24:30:00");
  EXPECT_EQ(written.ReadString("Settings", "PeriodM", ""), "-2147483646");

  // Read without the install report, which would replace "setupver".
  TShutDownTask readTask;
  TConfig read;
  ASSERT_EQ(ReadSettings(written, read, readTask, options), TLoadConfigResult::Loaded);
  EXPECT_EQ(read.Language, "Espanol");
  EXPECT_FALSE(read.FirstRun);
  EXPECT_EQ(read.LangFile, folder.Path() + "exe/Languages/Espanol.ini");
  EXPECT_EQ(read.Setupver, config.Setupver);
  EXPECT_EQ(read.MsgIDs, ",12,15");
  EXPECT_FALSE(read.GetNews);
  EXPECT_FALSE(read.AutoUpdate);
  EXPECT_TRUE(read.AutoRun);
  EXPECT_TRUE(read.dakmod);
  EXPECT_EQ(read.SetupGUID, config.SetupGUID);
  EXPECT_TRUE(SameMoment(read.DialyTime, EncodeTime(20, 15, 30, 0)));
  EXPECT_TRUE(SameMoment(read.FromTime, (24 * 60 + 30) / 1440.0));
  EXPECT_TRUE(SameMoment(read.IdleTime, 65 / 1440.0));
  EXPECT_TRUE(SameMoment(read.SpecialTime, EncodeDateTime(2027, 1, 31, 6, 45, 10, 0)));
  EXPECT_FALSE(read.FiveRember);
  EXPECT_EQ(read.RemberTime, 12);
  EXPECT_EQ(read.TimeCase, stWeekly);
  EXPECT_EQ(readTask.weekly, task.weekly);
  EXPECT_EQ(readTask.monthly, task.monthly);
  EXPECT_EQ(read.Aciton, csHibernation);
  EXPECT_TRUE(read.started);
  EXPECT_TRUE(read.bRedo);
  EXPECT_FALSE(read.ShowFuture);
  EXPECT_TRUE(read.enabPsw);
  EXPECT_EQ(read.Psw, "s3cret pass");
}

// A password is free text: what was saved comes back after a restart, edge
// spaces and quotes included. Only what needs it is quoted, so ordinary
// values are written as they always were.
TEST_F(ConfigFileTest, APasswordReadsBackExactly) {
  struct Case {
    const char* psw;
    const char* line;  // as written in the file
  } cases[] = {
      {"plain", "Psw=plain"},
      {"in between", "Psw=in between"},
      {" lead", "Psw=\" lead\""},
      {"trail ", "Psw=\"trail \""},
      {"  both  ", "Psw=\"  both  \""},
      {"\tTab", "Psw=\"\tTab\""},
      {"\"quoted\"", "Psw=\"\"quoted\"\""},
      {"'single'", "Psw=\"'single'\""},
      {"\"", "Psw=\""},
      {"a\"b", "Psw=a\"b"},
      {"\" lead", "Psw=\" lead"},
      {"\"' mixed", "Psw=\"' mixed"},
  };
  for (const Case& c : cases) {
    TConfig config;
    config.ConfigFile = folder.Path() + "config.ini";
    config.Language = "English";
    config.started = true;
    config.enabPsw = true;
    config.Psw = c.psw;
    TShutDownTask task;
    task.IsAt = stDaily;
    FakeControls controls;
    ASSERT_TRUE(SaveConfig(config, task, controls)) << c.psw;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(config.ConfigFile, bytes));
    EXPECT_NE(bytes.find(std::string("\n") + c.line + "\n"), std::string::npos) << bytes;
    EXPECT_EQ(Load(config.ConfigFile).Psw, c.psw);
  }
}

// The desktop's private-profile reader drops a pair of quotes around a value:
// a file quoted that way reads the same here.
TEST_F(ConfigFileTest, QuotedValuesReadAsTheDesktopReadsThem) {
  const std::string file = folder.Path() + "config.ini";
  WriteFileAtomically(file,
                      "[Settings]\nLanguage=\"English\"\nTimeCase=3\nenabPsw=1\nPsw=' two words '\n"
                      "guid=\"{A}\"\nMsgIDs=,1,2\n");
  const TConfig read = Load(file);
  EXPECT_EQ(read.Language, "English");
  EXPECT_EQ(read.Psw, " two words ");
  EXPECT_EQ(read.SetupGUID, "{A}");
  EXPECT_EQ(read.MsgIDs, ",1,2");
}

TEST_F(ConfigFileTest, AMissingFileGivesTheDefaults) {
  EnvGuard env;
  env.Set("LC_ALL", "es_ES.UTF-8");
  TShutDownTask task;
  const TConfig read = Load(folder.Path() + "none/config.ini", &task);
  EXPECT_EQ(read.Language, "Espanol");  // detected from the locale
  EXPECT_TRUE(read.FirstRun);
  EXPECT_EQ(read.Setupver, "");  // kept only once the install record went out; none was posted here
  EXPECT_EQ(read.MsgIDs, "");
  EXPECT_TRUE(read.GetNews);
  EXPECT_TRUE(read.AutoUpdate);
  EXPECT_FALSE(read.AutoRun);
  EXPECT_FALSE(read.dakmod);
  EXPECT_EQ(read.SetupGUID, "");
  EXPECT_EQ(read.DialyTime, -1.0);
  EXPECT_EQ(read.FromTime, 0.0625);
  EXPECT_EQ(read.IdleTime, 15.0 / 1440.0);
  EXPECT_EQ(read.SpecialTime, Now());
  EXPECT_TRUE(read.FiveRember);
  EXPECT_EQ(read.RemberTime, 5);
  EXPECT_EQ(read.TimeCase, stSpacial);
  EXPECT_EQ(task.weekly, 1u);
  EXPECT_EQ(task.monthly, 1u);
  EXPECT_EQ(read.Aciton, 0);
  EXPECT_FALSE(read.started);
  EXPECT_FALSE(read.bRedo);
  EXPECT_TRUE(read.ShowFuture);
  EXPECT_FALSE(read.enabPsw);
  EXPECT_EQ(read.Psw, "");
}

// A warning time the reminder edit cannot hold is read as the default: saved
// back as it was, it would keep a logon start from arming the task.
TEST_F(ConfigFileTest, AWarningTimeOutsideADayReadsAsTheDefault) {
  for (const auto& [stored, minutes] :
       {std::pair{"0", 0}, {"1440", 1440}, {"1441", 5}, {"-5", 5}, {"99999999999", 5}, {"x", 5}}) {
    const std::string file = folder.Path() + "remind.ini";
    folder.Write("remind.ini", std::string("[Settings]\nLanguage=English\nRemberTime=") + stored + "\n");
    EXPECT_EQ(Load(file).RemberTime, minutes) << stored;
  }
}

TEST_F(ConfigFileTest, NoLanguageFileStopsTheReading) {
  std::filesystem::remove_all(folder.Path() + "exe/Languages");
  langs.ListLanguages();
  TConfig config;
  config.ConfigFile = folder.Path() + "config.ini";
  TShutDownTask task;
  int posts = 0;
  options.Install.PostSetupInfo = [&](int, const std::string&, const std::string&, bool,
                                      std::function<void()>) { ++posts; };
  EXPECT_EQ(LoadConfig(config, task, options), TLoadConfigResult::NoLanguageFile);
  EXPECT_EQ(posts, 0);
}

TEST_F(ConfigFileTest, ThePasswordIsKeptOnlyForTasksALogonStartArmsAgain) {
  const struct {
    TShutTime kind;
    bool started, redo, kept;
  } cases[] = {
      {stDaily, true, false, true},    {stWeekly, true, false, true},
      {stMonthly, true, false, true},  {stRepeat, true, false, true},
      {stDaily, false, false, false},  // not running: the password goes
      {stSpacial, true, false, false}, {stFromnow, true, false, false},
      {stOnidle, true, true, true},  // a repeating idle task comes back at logon too
      {stOnidle, true, false, false},
  };
  for (const auto& c : cases) {
    TConfig config;
    config.ConfigFile = folder.Path() + "config.ini";
    config.Language = "English";
    config.started = c.started;
    config.bRedo = c.redo;
    config.enabPsw = true;
    config.Psw = "pw";
    TShutDownTask task;
    task.IsAt = c.kind;
    FakeControls controls;
    ASSERT_TRUE(SaveConfig(config, task, controls));
    const TMemIniFile written(config.ConfigFile);
    EXPECT_EQ(written.ValueExists("Settings", "Psw"), c.kept) << c.kind;
    const TConfig read = Load(config.ConfigFile);
    EXPECT_EQ(read.Psw, c.kept ? "pw" : "") << c.kind;
    EXPECT_EQ(read.enabPsw, c.kept) << c.kind;
  }

  // A password in the file of a task that does not keep one is not read.
  folder.Write("other.ini", "[Settings]\nLanguage=English\nTimeCase=1\nenabPsw=1\nPsw=pw\n");
  EXPECT_EQ(Load(folder.Path() + "other.ini").Psw, "");
}

TEST_F(ConfigFileTest, SavingKeepsTheFilesOtherSectionsAndItsEncoding) {
  const std::string file = folder.WriteUtf16(
      "config.ini", "[Other]\nkeep=me\n[Settings]\nLanguage=English\nobsolete=gone\n[Last]\nx=1\n");
  TConfig config;
  config.ConfigFile = file;
  config.Language = "Espanol";
  TShutDownTask task;
  FakeControls controls;
  ASSERT_TRUE(SaveConfig(config, task, controls, [](TMemIniFile& ini) {
    ini.WriteString("Settings", "extra", "in the same write");
  }));
  const TMemIniFile written(file);
  EXPECT_EQ(written.ReadString("Settings", "extra", ""), "in the same write");
  EXPECT_EQ(written.Encoding(), TextEncoding::Utf16LE);
  EXPECT_EQ(written.ReadString("Other", "keep", ""), "me");
  EXPECT_EQ(written.ReadString("Last", "x", ""), "1");
  EXPECT_FALSE(written.ValueExists("Settings", "obsolete"));
  EXPECT_EQ(written.ReadString("Settings", "Language", ""), "Espanol");
}

TEST_F(ConfigFileTest, SavingWhereItCannotFailsQuietly) {
  TShutDownTask task;
  FakeControls controls;
  TConfig config;
  config.ConfigFile = folder.Path() + "missing-folder/config.ini";
  EXPECT_FALSE(SaveConfig(config, task, controls));
  // Something that is not a file is never replaced.
  std::filesystem::create_directories(folder.Path() + "dir/config.ini");
  config.ConfigFile = folder.Path() + "dir/config.ini";
  EXPECT_FALSE(SaveConfig(config, task, controls));
  EXPECT_TRUE(std::filesystem::is_directory(config.ConfigFile));
  // Nor is a path through a file.
  folder.Write("plain", "x");
  config.ConfigFile = folder.Path() + "plain/config.ini";
  EXPECT_FALSE(SaveConfig(config, task, controls));
  EXPECT_EQ(TempFolder::Read(folder.Path() + "plain"), "x");
}

// A file that cannot be read is reported at load and never replaced by a save;
// the save says why.
TEST_F(ConfigFileTest, AnUnreadableSettingsFileIsReportedAndLeftAlone) {
  std::vector<std::string> reports;
  options.Report = [&](const std::string& line) { reports.push_back(line); };
  const std::string big = "[Settings]\nLanguage=English\n;" + std::string(MaxConfigFileBytes, 'x') + "\n";
  const std::string oversize = folder.Write("big/config.ini", big);
  const std::string fifo = folder.Path() + "fifo/config.ini";
  std::filesystem::create_directories(folder.Path() + "fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {{oversize, "larger than"}, {fifo, "not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    reports.clear();
    const TConfig loaded = Load(c.file);
    EXPECT_EQ(loaded.Language, "English");  // the defaults: detected, not read
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cannot read " + c.file), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];

    TShutDownTask task;
    FakeControls controls;
    std::string error;
    EXPECT_FALSE(SaveConfig(loaded, task, controls, {}, &error));  // the FIFO must not block here
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_EQ(TempFolder::Read(oversize), big);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Lines the save would drop are kept, with the rest of the original, in
// config.ini.bad; the file itself is then written afresh.
TEST_F(ConfigFileTest, LinesThatCannotBeReadAreKeptBesideTheFile) {
  std::vector<std::string> reports;
  options.Report = [&](const std::string& line) { reports.push_back(line); };
  static const char raw[] = "\x01\x02 not ini\n[Settings]\nLanguage=Espanol\n\x7f\xfe\xff\x00junk\n";
  const std::string garbage(raw, sizeof raw - 1);
  const std::string file = folder.Write("config.ini", garbage);
  const TConfig loaded = Load(file);
  EXPECT_EQ(loaded.Language, "Espanol");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("2 line(s)"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find(file + ".bad"), std::string::npos) << reports[0];

  TShutDownTask task;
  FakeControls controls;
  ASSERT_TRUE(SaveConfig(loaded, task, controls));
  EXPECT_EQ(TempFolder::Read(file + ".bad"), garbage);
  const TMemIniFile written(file);
  EXPECT_EQ(written.DroppedLines(), 0u);
  EXPECT_EQ(written.ReadString("Settings", "Language", ""), "Espanol");

  // A clean file leaves no copy behind.
  std::filesystem::remove(file + ".bad");
  ASSERT_TRUE(SaveConfig(loaded, task, controls));
  EXPECT_FALSE(std::filesystem::exists(file + ".bad"));
}

// Half the lines unreadable is still a settings file with some damage; more
// than half, or no settings section, and it is taken for something else.
TEST(WhyNotASettingsFileTest, WhatReadsAsASettingsFile) {
  const struct {
    const char* text;
    const char* why;  // empty: a settings file
  } cases[] = {
      {"", ""},
      {"; a comment\n\n", ""},
      {"[Settings]\nLanguage=English\n", ""},
      {"[Settings]\njunk\n", ""},
      {"[settings]\nLanguage=English\njunk\n", ""},
      {"[Settings]\njunk\nmore junk\n", "2 of its 3 lines cannot be read"},
      {"Language=English\n", "1 of its 1 lines cannot be read"},
      {"root:x:0:0:root:/root:/bin/bash\n", "1 of its 1 lines cannot be read"},
      {"[Unit]\nDescription=x\n[Service]\nExecStart=/bin/true\n", "it has no [Settings] section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WhyNotASettingsFile(TMemIniFile("config.ini", std::string_view(c.text))), c.why);
  }
}

// Such a file is run on the defaults, reported once, and left alone by a save.
TEST_F(ConfigFileTest, AFileThatIsNoSettingsFileIsReportedOnceAndNeverWritten) {
  std::vector<std::string> reports;
  options.Report = [&](const std::string& line) { reports.push_back(line); };
  const std::string text = "[Settings]\nLanguage=Espanol\nTimeCase=3\n#!/bin/sh\nrm -rf x\nexit\nfi\n";
  const std::string file = folder.Write("config.ini", text);
  const TConfig loaded = Load(file);
  EXPECT_TRUE(loaded.KeepConfigFile);
  EXPECT_EQ(loaded.Language, "English");  // detected: nothing in the file counts
  EXPECT_EQ(loaded.TimeCase, stSpacial);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("4 of its 7 lines cannot be read"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("settings will not be saved"), std::string::npos) << reports[0];

  TShutDownTask task;
  FakeControls controls;
  std::string error;
  EXPECT_FALSE(SaveConfig(loaded, task, controls, {}, &error));
  EXPECT_NE(error.find("does not read as a settings file"), std::string::npos) << error;
  EXPECT_EQ(TempFolder::Read(file), text);
  EXPECT_FALSE(std::filesystem::exists(file + BadConfigSuffix));

  // A readable one clears the mark.
  folder.Write("config.ini", "[Settings]\nLanguage=Espanol\n");
  EXPECT_FALSE(Load(file).KeepConfigFile);
}

// A save may make the file as large as a start reads, and no larger: then the
// old file stays as it is, and so does the place of its .bad copy.
TEST_F(ConfigFileTest, ASaveStopsAtTheSizeAStartReads) {
  const auto withPadding = [](size_t pad) {
    return "[Settings]\nLanguage=English\nnot a setting\n[Pad]\nx=" + std::string(pad, 'p') + "\n";
  };
  TConfig config;
  config.Language = "English";
  TShutDownTask task;
  FakeControls controls;
  // What a save adds to such a file.
  config.ConfigFile = folder.Write("probe/config.ini", withPadding(100));
  ASSERT_TRUE(SaveConfig(config, task, controls));
  const size_t growth = TempFolder::Read(config.ConfigFile).size() - withPadding(100).size();

  const size_t fits = MaxConfigFileBytes - withPadding(0).size() - growth;
  config.ConfigFile = folder.Write("fits/config.ini", withPadding(fits));
  ASSERT_TRUE(SaveConfig(config, task, controls));
  EXPECT_EQ(TempFolder::Read(config.ConfigFile).size(), MaxConfigFileBytes);
  EXPECT_TRUE(std::filesystem::exists(config.ConfigFile + BadConfigSuffix));

  const std::string before = withPadding(fits + 1);
  config.ConfigFile = folder.Write("over/config.ini", before);
  std::string error;
  EXPECT_FALSE(SaveConfig(config, task, controls, {}, &error));
  EXPECT_NE(error.find(std::to_string(MaxConfigFileBytes + 1) + " bytes"), std::string::npos) << error;
  EXPECT_EQ(TempFolder::Read(config.ConfigFile), before);
  EXPECT_FALSE(std::filesystem::exists(config.ConfigFile + BadConfigSuffix));
}

TEST_F(ConfigFileTest, LoadingRemovesTemporariesOfAnInterruptedSave) {
  std::vector<std::string> reports;
  options.Report = [&](const std::string& line) { reports.push_back(line); };
  const std::string file = folder.Write("config.ini", "[Settings]\nLanguage=English\n");
  const std::string stale = folder.Write(".config.ini.a1B2c3", "[Settings]\nLanguage=Espanol\n");
  std::filesystem::last_write_time(stale,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  EXPECT_EQ(Load(file).Language, "English");
  EXPECT_FALSE(std::filesystem::exists(stale));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("removed 1 temporary"), std::string::npos) << reports[0];
}

TEST_F(ConfigFileTest, OldLocaleFormTimesReadBack) {
  // As older versions wrote them, in a US English locale.
  const std::string file = folder.Write("config.ini",
                                        "[Settings]\r\nLanguage=English\r\nDialyTime=8:15:00 PM\r\n"
                                        "FromTime=1:30:00\r\nIdleTime=0:20:00\r\n"
                                        "SpecialTime=12/25/2026 2:30:00 PM\r\n");
  TConfig read = Load(file);
  EXPECT_TRUE(SameMoment(read.DialyTime, EncodeTime(20, 15, 0, 0)));
  EXPECT_TRUE(SameMoment(read.FromTime, 0.0625));
  EXPECT_TRUE(SameMoment(read.IdleTime, 20 / 1440.0));
  EXPECT_TRUE(SameMoment(read.SpecialTime, EncodeDateTime(2026, 12, 25, 14, 30, 0, 0)));

  // Unreadable times keep their defaults.
  folder.Write("config.ini",
               "[Settings]\nLanguage=English\nDialyTime=quarter past eight\nFromTime=99:99\n"
               "SpecialTime=the day after tomorrow\n");
  read = Load(file);
  EXPECT_EQ(read.DialyTime, -1.0);
  EXPECT_EQ(read.FromTime, 0.0625);
  EXPECT_EQ(read.SpecialTime, Now());
}

TEST(SettingsTimeTest, WrittenForms) {
  EXPECT_EQ(TimeOfDayText(EncodeTime(8, 5, 9, 0)), "08:05:09");
  EXPECT_EQ(TimeOfDayText(EncodeDate(2026, 1, 2) + 0.5), "12:00:00");
  EXPECT_EQ(TimeOfDayText(-1.0), "00:00:00");  // a daily time never set
  EXPECT_EQ(TimeLengthText(0.0625), "01:30:00");
  EXPECT_EQ(TimeLengthText(1.0), "24:00:00");
  EXPECT_EQ(TimeLengthText(-0.5), "00:00:00");
  EXPECT_EQ(TimeLengthText(NAN), "00:00:00");
}

TEST(DataPathTest, TheDataFolderRule) {
  TempFolder folder;
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", (folder.Path() + "cfg").c_str());
  const std::string exe = folder.Path() + "exe/";
  std::filesystem::create_directories(exe);

  // No config.ini beside the program: the user's folder, created on the way.
  EXPECT_EQ(GetDataPath(exe), folder.Path() + "cfg/Slumbra/");
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "cfg/Slumbra"));
  struct stat st {};
  ASSERT_EQ(stat((folder.Path() + "cfg/Slumbra").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A config.ini beside the program makes that folder the data folder.
  folder.Write("exe/config.ini", "[Settings]\n");
  EXPECT_EQ(GetDataPath(folder.Path() + "exe"), exe);

  // A data folder that cannot be made falls back to the program's folder.
  folder.Write("blocked", "a file where a folder should be");
  env.Set("XDG_CONFIG_HOME", (folder.Path() + "blocked/cfg").c_str());
  EXPECT_EQ(GetDataPath(folder.Path() + "exe2/"), folder.Path() + "exe2/");
}

TEST(SetupVersionTextTest, VersionTexts) {
  const struct {
    unsigned major, minor, release, build;
    const char* text;
  } cases[] = {
      {2, 0, 6, 108, "2.06.108"}, {10, 2, 3, 4, "10.23.4"},
      {2, 1, 10, 5, "2.1.10.5"},  {2, 11, 0, 5, "2.11.0.5"},  // once both "2.110.5"
      {0, 0, 0, 0, "0.00.0"},
  };
  for (const auto& c : cases) {
    TFixedFileInfo info;
    info.wFileVersionLS = static_cast<uint16_t>(c.major);
    info.wFileVersionMS = static_cast<uint16_t>(c.minor);
    info.wProductVersionLS = static_cast<uint16_t>(c.release);
    info.wProductVersionMS = static_cast<uint16_t>(c.build);
    EXPECT_EQ(SetupVersionText(info), c.text);
  }
  // The program's own version block, as the start-up reads it.
  TFixedFileInfo own;
  GetFileFixedInfo(GetExeFileName(), own);
  EXPECT_EQ(SetupVersionText(own), "2.06.108");
}

TEST(ReportInstallTest, PostsOncePerVersionWithTheInstallId) {
  struct Post {
    int pid;
    std::string version, guid;
    bool isNew;
    std::function<void()> posted;
  };
  std::vector<Post> posts;
  std::vector<std::pair<std::string, std::string>> asked;
  TInstallReportHooks hooks;
  hooks.GetInstallGuid = [&](const std::string& key, const std::string& known) {
    asked.emplace_back(key, known);
    return std::string("{GUID}");
  };
  hooks.PostSetupInfo = [&](int pid, const std::string& v, const std::string& g, bool n,
                            std::function<void()> p) {
    posts.push_back({pid, v, g, n, std::move(p)});
  };
  TConfig config;
  config.AppInfo.wFileVersionLS = 2;
  config.AppInfo.wProductVersionLS = 6;
  config.AppInfo.wProductVersionMS = 108;

  ReportInstall(config, hooks);  // first run
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].pid, 12);
  EXPECT_EQ(posts[0].version, "2.06.108");
  EXPECT_EQ(posts[0].guid, "{GUID}");
  EXPECT_TRUE(posts[0].isNew);
  EXPECT_EQ(config.SetupGUID, "{GUID}");
  EXPECT_EQ(asked.front(),
            std::make_pair(std::string("{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}"), std::string()));
  EXPECT_EQ(config.Setupver, "");  // not before the service took it
  posts[0].posted();
  EXPECT_EQ(config.Setupver, "2.06.108");

  ReportInstall(config, hooks);  // same version: nothing posted
  EXPECT_EQ(posts.size(), 1u);
  EXPECT_EQ(asked.back().second, "{GUID}");  // the settings' id is offered to the key store

  config.AppInfo.wProductVersionMS = 109;  // an update
  ReportInstall(config, hooks);
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].version, "2.06.109");
  EXPECT_FALSE(posts[1].isNew);
  posts[1].posted();

  // A failing service never stops the start, and the record is tried again at the next one.
  config.AppInfo.wProductVersionMS = 110;
  hooks.PostSetupInfo = [](int, const std::string&, const std::string&, bool, std::function<void()>) {
    throw std::runtime_error("offline");
  };
  EXPECT_NO_THROW(ReportInstall(config, hooks));
  EXPECT_EQ(config.Setupver, "2.06.109");
  int again = 0;
  hooks.PostSetupInfo = [&](int, const std::string& v, const std::string&, bool, std::function<void()>) {
    EXPECT_EQ(v, "2.06.110");
    ++again;  // the post failed on the way: no Posted call
  };
  ReportInstall(config, hooks);
  ReportInstall(config, hooks);
  EXPECT_EQ(again, 2);
  EXPECT_EQ(config.Setupver, "2.06.109");
}

TEST(ReportInstallTest, AFirstRecordThatFailedIsStillTheFirst) {
  std::vector<bool> firsts;
  TInstallReportHooks hooks;
  hooks.GetInstallGuid = [](const std::string&, const std::string&) { return std::string("{GUID}"); };
  hooks.PostSetupInfo = [&](int, const std::string&, const std::string&, bool n, std::function<void()>) {
    firsts.push_back(n);
  };
  TConfig config;
  ReportInstall(config, hooks);  // fails: no Posted call
  ReportInstall(config, hooks);  // the next start: the id is now in the settings
  EXPECT_EQ(firsts, (std::vector<bool>{true, true}));
}

}  // namespace
