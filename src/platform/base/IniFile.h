#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Utf.h"

// Values are trimmed when read, so one with spaces (or other blanks) at
// either end is written between double quotes, and one that is itself
// between a pair of matching quotes gets another pair; everything else is
// written as it is. Reading drops one pair of matching quotes (" or '), as
// the desktop's own private-profile reader does, so files written either way
// read the same. For free text that must come back exactly (a password).
std::string IniQuotedValue(std::string_view Value);
std::string IniUnquotedValue(std::string_view Value);

// An INI file held in memory, like the class library's memory INI file.
// Sections and keys are matched without regard to ASCII case; their order and
// the spelling first seen are kept. Reads never throw: a missing or
// unreadable value gives the default. Changes reach the disk only through
// UpdateFile, which replaces the file atomically.
class TMemIniFile {
 public:
  // Loads the file when it exists; a missing or unreadable file (also one
  // larger than maxSize) gives an empty one, and LoadState says which.
  explicit TMemIniFile(std::string fileName, size_t maxSize = SIZE_MAX);
  // Bound to fileName, holding bytes parsed as that file's contents.
  TMemIniFile(std::string fileName, std::string_view bytes);
  TMemIniFile();  // not bound to a file; UpdateFile then fails

  enum class LoadStatus { Missing, Loaded, Unreadable };
  LoadStatus LoadState() const { return loadState_; }
  // Why an Unreadable file could not be read.
  const std::string& LoadError() const { return loadError_; }
  // Lines of the loaded text that hold nothing this class keeps (not blank,
  // no comment, no section header, no key=value line inside a section, or a
  // key repeated in its section): writing the file back drops them.
  size_t DroppedLines() const { return droppedLines_; }

  // Replaces the contents with text parsed from raw file bytes (any supported
  // encoding). A line longer than maxLine bytes (as UTF-8) is left out whole,
  // so what one line may cost whoever reads its value stays bounded; it
  // counts in DroppedLines and in LongLines.
  void LoadFromBytes(std::string_view bytes, size_t maxLine = SIZE_MAX);
  // Lines the last load left out for their length.
  size_t LongLines() const { return longLines_; }
  // The contents as UTF-8 INI text.
  std::string ToText() const;
  // The contents as UpdateFile writes them, in the file's encoding.
  std::string FileBytes() const;

  const std::string& FileName() const { return fileName_; }
  // The encoding the file was read in. UpdateFile writes UTF-16 files back as
  // UTF-16 LE with a byte-order mark, UTF-8 with a mark with one, and the rest
  // (UTF-8, Windows-1252) as UTF-8 without one. Line ends stay as they were read.
  TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TextEncoding e) { encoding_ = e; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Decimal, or hex with a "$" or "0x" prefix; anything else gives the default.
  long long ReadInteger(std::string_view section, std::string_view key, long long def) const;
  void WriteInteger(std::string_view section, std::string_view key, long long value);
  // Read as an integer, true when not 0; written as "1" or "0".
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // '.' is the decimal separator whatever the locale.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  void WriteFloat(std::string_view section, std::string_view key, double value);
  // Written as "yyyy-mm-dd hh:nn:ss.zzz"; reads that form, a date or a time alone,
  // and a plain number of days.
  TDateTime ReadDateTime(std::string_view section, std::string_view key, TDateTime def) const;
  void WriteDateTime(std::string_view section, std::string_view key, TDateTime value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // the keys
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear();

  // Writes to a temporary file in the same folder, fsyncs it and renames it over
  // the file, so a crash leaves the old file or the new one. Raises EFileError
  // on failure, leaving the old file as it was. A link is followed (to a file of
  // the same user only: see WriteFileAtomically), the old file's permissions
  // are kept, and a new file is readable by its owner only.
  void UpdateFile() const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> index;  // lower-case key -> entries position
  };
  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);
  const Entry* FindEntry(std::string_view section, std::string_view key) const;

  Section& AddSection(std::string_view name);
  static void AddEntry(Section& section, std::string_view key, std::string_view value);
  void ReindexSections();

  std::string fileName_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  bool crlf_ = false;  // the file ended its lines with CR LF
  LoadStatus loadState_ = LoadStatus::Missing;
  std::string loadError_;
  size_t droppedLines_ = 0;
  size_t longLines_ = 0;
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // lower-case name -> sections_ position
};
