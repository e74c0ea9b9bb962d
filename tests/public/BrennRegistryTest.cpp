/*
 * Checks how a Windows-style registry reader opens keys, tracks its position and converts stored
 * values. The fixture fills a KeyStore inside a temporary config folder and saves it; the tests
 * then build TBrennRegistry objects that read the saved data back. The environment variable has to
 * be set before the store is made, and the save has to succeed before a test opens a key. The last
 * two tests do without the fixture: one looks only at names and access masks, the other hands the
 * reader a store made from text.
 */
#include "public/BrennRegistry.h"

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "platform/base/ProgramIdentityGuard.h"
#include "platform/system/info/TempFolder.h"

namespace {

// The path has no root name in it: SetUp puts HKEY_CURRENT_USER in front for the store, while the
// tests pass it as it is and leave the root to the reader.
const char kProductKey[] = "SOFTWARE\\Kelvo\\{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}";

class BrennRegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    env_.Set("XDG_CONFIG_HOME", config_.Path().c_str());
    KeyStore store;
    const std::string key = std::string("HKEY_CURRENT_USER\\") + kProductKey;
    store.WriteValue(key, "guid", KeyValue::String("{11111111-2222-3333-4444-555555555555}"));
    store.WriteValue(key, "sz", KeyValue::String("plain text"));
    store.WriteValue(key, "expand", KeyValue::String("%HOME%", REG_EXPAND_SZ));
    store.WriteValue(key, "dword", KeyValue::Dword(42));
    store.WriteValue(key, "bigdword", KeyValue::Dword(0xFFFFFFFF));
    // The raw bytes 0,0,0,1 would be 1 in big-endian order. The string table below pins that they
    // are read as little-endian instead.
    store.WriteValue(key, "bigendian", KeyValue::Binary({0, 0, 0, 1}, REG_DWORD_BIG_ENDIAN));
    store.WriteValue(key, "qword", KeyValue::Qword(1234567890123ull));
    store.WriteValue(key, "binary", KeyValue::Binary({0x01, 0xAB}));
    store.WriteValue(key, "multi", KeyValue::Binary({'a', 0, 0, 0}, REG_MULTI_SZ));
    store.WriteValue("HKEY_CURRENT_USER\\SOFTWARE\\Kelvo\\Sub\\Deeper", "v", KeyValue::Dword(1));
    store.WriteValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", "v", KeyValue::Dword(2));
    std::string error;
    // A failed save ends SetUp with a fatal failure, so the test body does not run against an
    // empty store.
    ASSERT_TRUE(store.Save(&error)) << error;
  }
  TempFolder config_;
  EnvGuard env_;
  // Built with the fixture, before SetUp runs, so the folder name is already in place when SetUp
  // makes its KeyStore.
  ProgramIdentityGuard identity_{{.configFolder = "Product"}};
};

}  // namespace

// Pins both text forms of a value: plain, and prefixed in the style of a .reg file, where the
// number in hex(N) is the value type in hexadecimal. REG_QWORD is type 11, hence hex(b), and
// 1234567890123 is 0x11F71FB04CB, written lowest byte first as CB,04,FB,71,1F,01,00,00. Strings
// that expand are stored as UTF-16, so %HOME% gives seven units with its terminator, or 14 bytes.
// A missing value gives an empty string in both forms.
TEST_F(BrennRegistryTest, DataAsStringTable) {
  TBrennRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kProductKey));
  struct Case {
    const char* name;
    const char* plain;
    const char* prefixed;
  } cases[] = {
      {"sz", "plain text", "plain text"},
      {"expand", "%HOME%", "hex(2):25,00,48,00,4F,00,4D,00,45,00,25,00,00,00"},
      {"dword", "42", "dword:0000002A"},
      {"bigdword", "4294967295", "dword:FFFFFFFF"},
      {"bigendian", "16777216", "hex(5):00,00,00,01"},  // bytes not swapped
      {"qword", "1234567890123", "hex(b):CB,04,FB,71,1F,01,00,00"},
      {"binary", "01,AB", "hex(3):01,AB"},
      {"multi", "61,00,00,00", "hex(7):61,00,00,00"},
      {"missing", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reg.GetDataAsString(c.name, false), c.plain) << c.name;
    EXPECT_EQ(reg.GetDataAsString(c.name, true), c.prefixed) << c.name;
  }
}

TEST_F(BrennRegistryTest, OpeningKeys) {
  TBrennRegistry reg;
  EXPECT_EQ(reg.RootKeyName(), "HKEY_CURRENT_USER");
  EXPECT_FALSE(reg.OpenKeyReadOnly("SOFTWARE\\NoSuchVendor"));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(reg.LastErrorMsg().empty());
  EXPECT_EQ(reg.CurrentKey(), 0u);

  // A successful open also clears the error left by the failed one above.
  ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\Kelvo"));
  EXPECT_NE(reg.CurrentKey(), 0u);
  EXPECT_EQ(reg.LastError(), 0);
  EXPECT_EQ(reg.LastErrorMsg(), "");
  EXPECT_EQ(reg.Access(), KEY_READ);
  reg.SetAccess(KEY_ALL_ACCESS | 0x300);    // view bits a caller may pass are not kept
  ASSERT_TRUE(reg.OpenKeyReadOnly("Sub"));  // relative to the open key
  EXPECT_EQ(reg.Access(), KEY_READ);
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Kelvo\\Sub");
  ASSERT_TRUE(reg.OpenKeyReadOnly("Deeper"));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Kelvo\\Sub\\Deeper");
  EXPECT_EQ(reg.GetDataAsString("v", false), "1");
  EXPECT_FALSE(reg.OpenKeyReadOnly("SOFTWARE"));                 // relative: ...\Deeper\SOFTWARE
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Kelvo\\Sub\\Deeper");  // a failed open keeps the key
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\Kelvo"));         // absolute
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Kelvo");

  reg.SetRootKey(HKEY_LOCAL_MACHINE);  // closes the key
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\Other"));
  // The product key exists only under HKEY_CURRENT_USER, so finding it here would mean the root
  // was ignored.
  EXPECT_FALSE(reg.OpenKeyReadOnly("\\" + std::string(kProductKey)));

  // A number that is no root key is accepted by the setter; the error shows up only at the next
  // open.
  reg.SetRootKey(0x1234);
  EXPECT_EQ(reg.RootKeyName(), "");
  EXPECT_FALSE(reg.OpenKeyReadOnly("SOFTWARE"));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_HANDLE);
}

TEST_F(BrennRegistryTest, TypedReads) {
  TBrennRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kProductKey));
  int32_t i = 7;
  EXPECT_TRUE(reg.ReadInteger("dword", i));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(reg.ReadInteger("bigdword", i));
  // The same 32 bits are read as signed here: 0xFFFFFFFF is -1, though the string form above gives
  // 4294967295.
  EXPECT_EQ(i, -1);
  i = 7;
  // Neither a 64-bit value nor a string is converted, and a failed read leaves the caller's
  // variable alone, which is why i is set to 7 first.
  EXPECT_FALSE(reg.ReadInteger("qword", i));
  EXPECT_FALSE(reg.ReadInteger("sz", i));
  EXPECT_EQ(i, 7);
  EXPECT_EQ(reg.ReadInteger64("qword"), 1234567890123);
  // A 32-bit value is widened, and a missing one reads as 0, so a caller cannot tell it from a
  // stored zero.
  EXPECT_EQ(reg.ReadInteger64("dword"), 42);
  EXPECT_EQ(reg.ReadInteger64("missing"), 0);

  uint8_t buf[4] = {9, 9, 9, 9};
  EXPECT_EQ(reg.ReadBinaryData("binary", buf, 1), 0);  // too small: nothing read
  EXPECT_EQ(buf[0], 9);
  EXPECT_EQ(reg.ReadBinaryData("binary", buf, 4), 2);
  EXPECT_EQ(buf[0], 0x01);
  EXPECT_EQ(buf[1], 0xAB);
  uint32_t type = 0;
  // Three bytes cannot hold the four of a DWORD. This call reports that with -1 and an error code,
  // where ReadBinaryData above returns 0.
  EXPECT_EQ(reg.GetData("dword", buf, type, 3), -1);
  EXPECT_EQ(reg.LastError(), ERROR_MORE_DATA);
  EXPECT_EQ(reg.GetData("dword", buf, type, 4), 4);
  EXPECT_EQ(type, REG_DWORD);

  TRegDataInfoEx info;
  EXPECT_TRUE(reg.GetDataInfo("sz", info));
  EXPECT_EQ(info.RegData, REG_SZ);
  // Ten characters and the terminator make 11 units of two bytes each, so 22.
  EXPECT_EQ(info.DataSize, 22);  // UTF-16 with the terminating zero
  EXPECT_FALSE(reg.GetDataInfo("missing", info));
  // The size is reset on a miss; otherwise the 22 from the lookup above would still be there.
  EXPECT_EQ(info.DataSize, 0);
}

TEST_F(BrennRegistryTest, ReadRegValueText) {
  std::string text = "old";
  ReadRegValueText(HKEY_CURRENT_USER, kProductKey, "guid", text);
  EXPECT_EQ(text, "{11111111-2222-3333-4444-555555555555}");
  ReadRegValueText(HKEY_CURRENT_USER, kProductKey, "dword", text);
  EXPECT_EQ(text, "42");
  // A missing key overwrites the text with an empty string, unlike TryReadRegValueText below,
  // which returns false and keeps the old text.
  ReadRegValueText(HKEY_CURRENT_USER, "SOFTWARE\\Kelvo\\{OTHER}", "guid", text);
  EXPECT_EQ(text, "");
  text = "kept";
  EXPECT_FALSE(TryReadRegValueText(HKEY_CURRENT_USER, "SOFTWARE\\Missing", "guid", false, text));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(TryReadRegValueText(HKEY_CURRENT_USER, kProductKey, "missing", true, text));
  EXPECT_EQ(text, "");  // the key opened; the value is empty
}

TEST(RegistryNames, RootKeysAndAccess) {
  EXPECT_EQ(RootKeyNameOf(HKEY_CLASSES_ROOT), "HKEY_CLASSES_ROOT");
  EXPECT_EQ(RootKeyNameOf(HKEY_DYN_DATA), "HKEY_DYN_DATA");
  // One past the last root key, to catch a range check that is off by one.
  EXPECT_EQ(RootKeyNameOf(HKEY_DYN_DATA + 1), "");
  EXPECT_EQ(RootKeyNameOf(0), "");
  // One store, no registry views: the view asked for never adds access bits.
  for (bool view : {false, true})
    for (const char* path : {"SOFTWARE\\X", "SOFTWARE\\Wow6432Node\\X"}) {
      EXPECT_EQ(GetRegAccessForPath(path, true, view), KEY_READ) << path;
      EXPECT_EQ(GetRegAccessForPath(path, false, view), KEY_ALL_ACCESS) << path;
    }
}

TEST(BrennRegistryOverAStore, ReadsTheStoreItIsGiven) {
  // The store is parsed from the text in the second argument, so 5 can only come from there and no
  // config folder is needed.
  TBrennRegistry reg(KeyStore("never-read.ini", "[HKEY_CURRENT_USER\\SOFTWARE\\V]\nn=dword:00000005\n"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\V"));
  int32_t n = 0;
  EXPECT_TRUE(reg.ReadInteger("n", n));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(reg.OpenKeyReadOnly("\\SOFTWARE\\W"));
}
