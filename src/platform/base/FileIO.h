#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The whole of a regular file into out; false when it is missing, not a regular
// file (a FIFO in its place never blocks), unreadable or larger than maxSize.
bool ReadWholeFile(const std::string& path, std::string& out, size_t maxSize = SIZE_MAX);

// Replaces the file at path (or the file a link there points to) with bytes: a
// temporary file in the same folder is written, flushed and renamed over it, so
// a crash leaves the old file or the new one, never half of one. mode: the new
// file's permissions; none keeps those of the file replaced, and a new file stays
// private to its owner. Raises EFileError; the old file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::optional<unsigned> mode = std::nullopt);
