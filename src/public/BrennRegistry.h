#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/keystore/KeyStore.h"

// A read-only reader of the per-user key store, with the registry's names
// and value-to-text rules the program relies on.

using HKEY = uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Result codes kept in LastError, numbered as the registry numbers them.
constexpr int ERROR_SUCCESS = 0;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_INVALID_HANDLE = 6;
constexpr int ERROR_MORE_DATA = 234;

struct TRegDataInfoEx {
  uint32_t RegData = REG_NONE;
  int DataSize = 0;
};

class TBrennRegistry {
 public:
  // Reads the key store at storeFile (the user's own by default).
  explicit TBrennRegistry(std::string storeFile = KeyStore::DefaultFileName());
  // Reads a key store already loaded.
  explicit TBrennRegistry(KeyStore store);
  ~TBrennRegistry();

  void CloseKey();
  // "\A\B" is absolute (from the root key); "A\B" is relative to the open
  // key, or to the root key when none is open.
  bool OpenKeyReadOnly(std::string_view Key);

  bool GetDataInfo(std::string_view ValueName, TRegDataInfoEx& Info);
  // The value as text by its type (see the .cpp); PrefixType adds the
  // "dword:"/"hex(n):" forms. Empty when the value cannot be read.
  std::string GetDataAsString(std::string_view ValueName, bool PrefixType);
  bool ReadInteger(std::string_view Name, int32_t& Value);
  int64_t ReadInteger64(std::string_view Name);
  // Copies the value when it fits in BufSize; the bytes copied, else 0.
  int ReadBinaryData(std::string_view Name, void* Buffer, int BufSize);
  // Bytes copied, or -1 when the value is missing or larger than Size.
  int GetData(std::string_view Name, void* Buffer, uint32_t& Type, int Size);

  // A non-zero handle while a key is open, 0 when none is.
  HKEY CurrentKey() const { return open_ ? kOpenKeyHandle : 0; }
  const std::string& CurrentPath() const { return FCurrentPath; }
  bool LazyWrite() const { return FLazyWrite; }
  void SetLazyWrite(bool v) { FLazyWrite = v; }
  int LastError() const { return FLastError; }
  std::string LastErrorMsg() const;
  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY key);
  std::string RootKeyName() const;
  uint32_t Access() const { return FAccess; }
  void SetAccess(uint32_t access) { FAccess = access; }

 private:
  static constexpr HKEY kOpenKeyHandle = 1;
  const KeyValue* Find(std::string_view name);
  std::string StorePath(std::string_view keyPath) const;

  KeyStore store_;
  bool open_ = false;
  HKEY FRootKey = HKEY_CURRENT_USER;
  bool FLazyWrite = true;
  std::string FCurrentPath;
  uint32_t FAccess = KEY_ALL_ACCESS;
  int FLastError = ERROR_SUCCESS;
  std::optional<KeyValue> found_;
};

std::string RootKeyNameOf(HKEY key);
// KEY_READ or KEY_ALL_ACCESS. The store has one view, so asking for the
// 64-bit view (UseWow64View) changes nothing.
uint32_t GetRegAccessForPath(std::string_view KeyPath, bool ReadOnly, bool UseWow64View);
bool TryReadRegValueText(HKEY Root, std::string_view KeyPath, std::string_view ValueName, bool UseWow64View,
                         std::string& Text);
void ReadRegValueText(HKEY Root, std::string_view KeyPath, std::string_view ValueName, std::string& Text,
                      bool UseWow64View = false);
