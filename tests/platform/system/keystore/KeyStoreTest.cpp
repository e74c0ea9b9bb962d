/*
 * Checks a store that keeps registry-style keys and typed values in an ini file: round trips, name
 * matching, damaged entries, failed saves and the default location. Changes stay in memory until
 * Save, so tests of what was written open a second store on the same file. The text form of a
 * value is also tested directly, without a file.
 */
#include "platform/system/keystore/KeyStore.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/ProgramIdentityGuard.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/info/TempFolder.h"

namespace {

class KeyStoreTest : public testing::Test {
 protected:
  // Must stay above dir_, which is initialised from it: members are set up in the order they are
  // declared.
  TempFolder folder_;
  const std::string dir_ = folder_.Path();  // with a trailing '/'
};

const char kKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Kelvo\\{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}";

}  // namespace

TEST_F(KeyStoreTest, EveryKindOfValueSurvivesSaveAndReload) {
  const std::string file = dir_ + "sub/keystore.ini";  // folders are created on save
  // The names include characters that mean something in an ini file, and the empty name has to
  // stay apart from "@". The last entries do not fit their type, such as a REG_DWORD of 2 bytes;
  // they must come back byte for byte, neither padded nor rejected.
  const std::vector<std::pair<std::string, KeyValue>> values = {
      {"guid", KeyValue::String("{0D1E2F30-0000-4000-8000-00000000ABCD}")},
      {"", KeyValue::String("the default value")},
      {"@", KeyValue::String("a value named @")},
      {"name = with ; [odd] %chars#", KeyValue::String("  spaces kept  ")},
      {"Unicode", KeyValue::String("Grüße, Привет, 日本語 🙂\r\nnext line\t%20")},
      {"empty", KeyValue::String("")},
      {"path", KeyValue::String("%USERPROFILE%\\x", REG_EXPAND_SZ)},
      {"count", KeyValue::Dword(0xDEADBEEF)},
      {"big", KeyValue::Qword(0x0123456789ABCDEFull)},
      {"blob", KeyValue::Binary({0x01, 0xAB, 0x00, 0xFF})},
      {"noblob", KeyValue::Binary({})},
      {"odd", KeyValue::Binary({1, 2, 3}, 0x12345)},
      {"shortdword", KeyValue::Binary({1, 2}, REG_DWORD)},
      {"sz-without-terminator", KeyValue::Binary({'a', 0}, REG_SZ)},
  };
  {
    KeyStore store(file);
    for (const auto& [name, value] : values) store.WriteValue(kKey, name, value);
    std::string error;
    ASSERT_TRUE(store.Save(&error)) << error;
  }
  KeyStore reloaded(file);
  for (const auto& [name, value] : values) {
    const auto got = reloaded.ReadValue(kKey, name);
    ASSERT_TRUE(got) << name;
    EXPECT_EQ(got->type, value.type) << name;
    EXPECT_EQ(got->data, value.data) << name;
  }
  EXPECT_EQ(reloaded.ReadValue(kKey, "guid")->Text(), "{0D1E2F30-0000-4000-8000-00000000ABCD}");
  EXPECT_EQ(reloaded.ValueNames(kKey).size(), values.size());
  // Names come back in the order they were written; the empty one was second.
  EXPECT_EQ(reloaded.ValueNames(kKey)[1], "");
}

TEST_F(KeyStoreTest, KeysAndNamesIgnoreCaseAndExtraBackslashes) {
  KeyStore store(dir_ + "k.ini");
  // Doubled, leading and trailing backslashes are dropped, so this is the same key as
  // HKEY_CURRENT_USER\Software\Vendor in the checks below.
  store.WriteValue("\\HKEY_CURRENT_USER\\Software\\\\Vendor\\", "Value", KeyValue::Dword(5));
  EXPECT_TRUE(store.ReadValue("hkey_current_user\\SOFTWARE\\vendor", "VALUE"));
  EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER\\Software"));  // a parent of a stored key
  EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER"));
  // Parents match by whole components, so "Soft" is not found although it begins "Software".
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\Soft"));
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\Software\\Vendor\\Sub"));
  EXPECT_FALSE(store.KeyExists(""));
  EXPECT_FALSE(store.ReadValue("HKEY_CURRENT_USER\\Software\\Vendor", "other"));
  store.DeleteValue("HKEY_CURRENT_USER\\Software\\Vendor", "value");
  EXPECT_FALSE(store.ReadValue("HKEY_CURRENT_USER\\Software\\Vendor", "Value"));
}

TEST_F(KeyStoreTest, MalformedStoredValuesReadAsMissing) {
  const std::string file = dir_ + "k.ini";
  // Only the first entry is well formed. A dword needs all eight digits, so 0000002A reads as 42
  // while 2A is refused. The type 123456789 is nine hex digits, more than 32 bits can hold. One
  // bad entry does not spoil the others.
  std::ofstream(file) << "[HKEY_CURRENT_USER\\A]\n"
                         "good=dword:0000002A\n"
                         "short=dword:2A\n"
                         "nothex=qword:000000000000000G\n"
                         "badescape=sz:abc%4\n"
                         "badhex=hex(3):01,A\n"
                         "trailingcomma=hex(3):01,\n"
                         "badtype=hex(zz):01\n"
                         "hugetype=hex(123456789):01\n"
                         "unknown=text without a type\n";
  KeyStore store(file);
  EXPECT_EQ(store.ReadValue("HKEY_CURRENT_USER\\A", "good")->data, KeyValue::Dword(42).data);
  for (const char* name :
       {"short", "nothex", "badescape", "badhex", "trailingcomma", "badtype", "hugetype", "unknown"})
    EXPECT_FALSE(store.ReadValue("HKEY_CURRENT_USER\\A", name)) << name;
}

TEST_F(KeyStoreTest, StoreFromBytesReadsThemAndSavesToItsFile) {
  const std::string file = dir_ + "k.ini";  // never read: the bytes stand for it
  // The file does not exist until Save makes it, so "kept" can only have come from the bytes given
  // here.
  KeyStore store(file, "[HKEY_CURRENT_USER\\A]\nkept=dword:0000002A\n");
  EXPECT_EQ(store.FileName(), file);
  ASSERT_TRUE(store.ReadValue("HKEY_CURRENT_USER\\A", "kept"));
  EXPECT_EQ(store.ReadValue("HKEY_CURRENT_USER\\A", "kept")->data, KeyValue::Dword(42).data);
  store.WriteValue("HKEY_CURRENT_USER\\A", "added", KeyValue::Dword(7));
  std::string error;
  ASSERT_TRUE(store.Save(&error)) << error;
  const KeyStore reloaded(file);
  // Saving writes the values taken from the bytes along with the new one, and keeps their order.
  EXPECT_EQ(reloaded.ValueNames("HKEY_CURRENT_USER\\A"), (std::vector<std::string>{"kept", "added"}));
}

TEST_F(KeyStoreTest, FailedSaveReportsAndKeepsOldFile) {
  // A regular file where the store's folder should be: no one, not even root, can create it.
  const std::string blocker = dir_ + "blocker";
  std::ofstream(blocker) << "not a folder";
  // Opening a store at an impossible path and writing to it both go through, since nothing touches
  // the disk before Save.
  KeyStore store(blocker + "/keystore.ini");
  store.WriteValue("HKEY_CURRENT_USER\\A", "v", KeyValue::Dword(1));
  std::string error;
  EXPECT_FALSE(store.Save(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(TempFolder::Read(blocker), "not a folder");
}

// Spaces and percent signs are escaped as %20 and %25, and numbers are padded to full width, so 42
// becomes 0000002A. Other types carry their number in hex: REG_BINARY is 3 and gives hex(3). An
// empty value leaves nothing after the colon and still decodes.
TEST(KeyValue, EncodedForms) {
  struct Case {
    KeyValue value;
    std::string text;
  } cases[] = {
      {KeyValue::String("a b"), "sz:a%20b"},
      {KeyValue::String("50%"), "sz:50%25"},
      {KeyValue::String("x", REG_EXPAND_SZ), "expand_sz:x"},
      {KeyValue::Dword(42), "dword:0000002A"},
      {KeyValue::Qword(1), "qword:0000000000000001"},
      {KeyValue::Binary({0x01, 0xAB}), "hex(3):01,AB"},
      {KeyValue::Binary({}, 0x1F), "hex(1f):"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyStore::EncodeValue(c.value), c.text);
    const auto back = KeyStore::DecodeValue(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->data, c.value.data) << c.text;
  }
}

TEST(KeyStoreDefault, LivesUnderConfigHomeInTheProgramsFolder) {
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", "/cfg/home");
  {
    // Scoped so that this name no longer applies when the unnamed program is tested below.
    ProgramIdentityGuard product({.configFolder = "Product"});
    EXPECT_EQ(KeyStore::DefaultFileName(), "/cfg/home/Product/keystore.ini");
  }

  // A program that has not named its folder has no store: nothing lands in the
  // config home itself or the working folder.
  ProgramIdentityGuard unnamed({});
  EXPECT_EQ(KeyStore::DefaultFileName(), "");
  KeyStore nowhere;
  // Accepted in memory even without a file; it is Save that refuses and says why.
  nowhere.WriteValue("HKEY_CURRENT_USER\\A", "v", KeyValue::Dword(1));
  std::string error;
  EXPECT_FALSE(nowhere.Save(&error));
  EXPECT_EQ(error, "the key store has no file");
}
