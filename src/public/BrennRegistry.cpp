/*
 * Reads values from a KeyStore and hands them out as text, numbers or raw bytes. Opening a key
 * only checks that it exists and remembers its path, so each read builds the full store path again
 * from the root key's name and that path. The reads all pass through Find, which needs an open
 * key, keeps the value found and sets FLastError. Choose the root key before opening, because
 * changing it closes the open key. The free functions at the end wrap open, read and close for one
 * value.
 */
#include "public/BrennRegistry.h"

#include <cstring>

std::string RootKeyNameOf(HKEY key) {
  static const char* const names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE",
                                      "HKEY_USERS",        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                      "HKEY_DYN_DATA"};
  // The root keys are consecutive numbers, so the distance from the first is the index:
  // HKEY_LOCAL_MACHINE, 0x80000002, gives names[2]. Any other handle yields an empty name, which
  // OpenKeyReadOnly takes as an invalid root.
  if (key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA) return names[key - HKEY_CLASSES_ROOT];
  return {};
}

TBrennRegistry::TBrennRegistry(std::string storeFile) : store_(std::move(storeFile)) {}

TBrennRegistry::TBrennRegistry(KeyStore store) : store_(std::move(store)) {}

TBrennRegistry::~TBrennRegistry() {
  CloseKey();
}

void TBrennRegistry::CloseKey() {
  // The store is only read here, so there is nothing to flush.
  open_ = false;
  FCurrentPath.clear();
}

void TBrennRegistry::SetRootKey(HKEY key) {
  // Setting the same root again keeps the open key. A different root must close it, since
  // FCurrentPath means nothing under another root.
  if (key == FRootKey) return;
  CloseKey();
  FRootKey = key;
}

std::string TBrennRegistry::RootKeyName() const {
  return RootKeyNameOf(FRootKey);
}

std::string TBrennRegistry::StorePath(std::string_view keyPath) const {
  std::string path = RootKeyNameOf(FRootKey);
  // With HKEY_CURRENT_USER as root, "A\B" becomes "HKEY_CURRENT_USER\A\B"; an empty path names the
  // root key itself.
  if (!keyPath.empty()) path += "\\" + std::string(keyPath);
  return path;
}

bool TBrennRegistry::OpenKeyReadOnly(std::string_view Key) {
  std::string path;
  if (!Key.empty() && Key.front() == '\\') {
    path = std::string(Key.substr(1));
  } else if (open_) {
    path = FCurrentPath.empty() ? std::string(Key) : FCurrentPath + "\\" + std::string(Key);
  } else {
    path = std::string(Key);
  }
  // Both failure returns come before CloseKey, so a failed open leaves the previously opened key
  // open and its path unchanged.
  if (RootKeyName().empty()) {
    FLastError = ERROR_INVALID_HANDLE;
    return false;
  }
  // The root key itself always opens; any other key must be in the store.
  const bool exists = KeyStore::NormalizeKeyPath(path).empty() || store_.KeyExists(StorePath(path));
  if (!exists) {
    FLastError = ERROR_FILE_NOT_FOUND;
    return false;
  }
  FLastError = ERROR_SUCCESS;
  FAccess = KEY_READ;
  CloseKey();
  open_ = true;
  FCurrentPath = path;
  return true;
}

// The pointer returned points into found_, so it is good only until the next Find on this object;
// callers use it at once and do not keep it.
const KeyValue* TBrennRegistry::Find(std::string_view name) {
  found_.reset();
  if (!open_) {
    FLastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  found_ = store_.ReadValue(StorePath(FCurrentPath), name);
  FLastError = found_ ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  return found_ ? &*found_ : nullptr;
}

std::string TBrennRegistry::LastErrorMsg() const {
  switch (FLastError) {
    case ERROR_SUCCESS:
      return {};
    case ERROR_FILE_NOT_FOUND:
      return "The key or value does not exist.";
    case ERROR_INVALID_HANDLE:
      return "No key is open.";
    case ERROR_MORE_DATA:
      return "The value is larger than the buffer.";
    default:
      return "Error " + std::to_string(FLastError) + ".";
  }
}

bool TBrennRegistry::GetDataInfo(std::string_view ValueName, TRegDataInfoEx& Info) {
  Info = TRegDataInfoEx{};
  const KeyValue* v = Find(ValueName);
  if (!v) return false;
  Info.RegData = v->type;
  Info.DataSize = static_cast<int>(v->data.size());
  return true;
}

std::string TBrennRegistry::GetDataAsString(std::string_view ValueName, bool PrefixType) {
  const KeyValue* v = Find(ValueName);
  if (!v) return {};
  const auto hexForm = [&] { return PrefixType ? v->HexForm() : v->HexList(); };
  // Without PrefixType numbers are decimal and unsigned, so a REG_DWORD of 0xFFFFFFFF reads as
  // 4294967295, not -1. Types not listed here come out as hex bytes either way.
  switch (v->type) {
    case REG_SZ:
      return v->Text();
    case REG_EXPAND_SZ:
      return PrefixType ? hexForm() : v->Text();
    case REG_DWORD:
      return PrefixType ? v->DwordForm() : std::to_string(static_cast<uint32_t>(v->Number(4)));
    case REG_DWORD_BIG_ENDIAN:  // shown as stored, bytes not swapped
      return PrefixType ? hexForm() : std::to_string(static_cast<uint32_t>(v->Number(4)));
    case REG_QWORD:
      return PrefixType ? hexForm() : std::to_string(v->Number(8));
    default:
      return hexForm();
  }
}

int TBrennRegistry::GetData(std::string_view Name, void* Buffer, uint32_t& Type, int Size) {
  const KeyValue* v = Find(Name);
  if (!v) return -1;
  // Type is set before the size check, so a caller whose buffer is too small still learns the
  // type. Nothing is copied in that case, not even a part.
  Type = v->type;
  if (Size < 0 || v->data.size() > static_cast<size_t>(Size)) {
    FLastError = ERROR_MORE_DATA;
    return -1;
  }
  if (!v->data.empty()) std::memcpy(Buffer, v->data.data(), v->data.size());
  return static_cast<int>(v->data.size());
}

bool TBrennRegistry::ReadInteger(std::string_view Name, int32_t& Value) {
  const KeyValue* v = Find(Name);
  // Both the type and the length of exactly four bytes must match; otherwise Value keeps what the
  // caller had in it.
  if (!v || (v->type != REG_DWORD && v->type != REG_DWORD_BIG_ENDIAN) || v->data.size() != 4) return false;
  Value = static_cast<int32_t>(static_cast<uint32_t>(v->Number(4)));
  return true;
}

int64_t TBrennRegistry::ReadInteger64(std::string_view Name) {
  uint8_t buffer[8] = {};
  uint32_t type = 0;
  // Any type of up to eight bytes is accepted. The buffer starts zeroed, so a shorter value is
  // extended with zeros: the bytes 01 02 give 0x0201, which is 513. A result of 0 can also mean a
  // failed read, which LastError tells apart.
  if (GetData(Name, buffer, type, sizeof buffer) < 0) return 0;
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(buffer[i]) << (8 * i);
  return static_cast<int64_t>(v);
}

int TBrennRegistry::ReadBinaryData(std::string_view Name, void* Buffer, int BufSize) {
  uint32_t type = 0;
  const int n = GetData(Name, Buffer, type, BufSize);
  return n < 0 ? 0 : n;
}

uint32_t GetRegAccessForPath(std::string_view, bool ReadOnly, bool) {
  return ReadOnly ? KEY_READ : KEY_ALL_ACCESS;
}

bool TryReadRegValueText(HKEY Root, std::string_view KeyPath, std::string_view ValueName, bool UseWow64View,
                         std::string& Text) {
  TBrennRegistry reg;
  reg.SetRootKey(Root);
  reg.SetAccess(GetRegAccessForPath(KeyPath, true, UseWow64View));
  // The result tells whether the key opened, not whether the value exists: a missing value gives
  // true with an empty Text. When the key does not open, Text is left alone.
  if (!reg.OpenKeyReadOnly(KeyPath)) return false;
  Text = reg.GetDataAsString(ValueName, false);
  reg.CloseKey();
  return true;
}

void ReadRegValueText(HKEY Root, std::string_view KeyPath, std::string_view ValueName, std::string& Text,
                      bool UseWow64View) {
  // Cleared first because a key that does not open leaves Text untouched, and the caller would
  // otherwise see its old contents.
  Text.clear();
  TryReadRegValueText(Root, KeyPath, ValueName, UseWow64View, Text);
}
