#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The whole of a regular file into out; false when it is missing, not a regular
// file (a FIFO in its place never blocks), unreadable or larger than maxSize.
bool ReadWholeFile(const std::string& path, std::string& out, size_t maxSize = SIZE_MAX);

enum class ReadFileResult { Read, Missing, Failed };
// The same, telling a missing file (nothing there, or a link to nothing) from
// one that is there but cannot be read; error says why for Failed.
ReadFileResult ReadWholeFileChecked(const std::string& path, std::string& out, size_t maxSize,
                                    std::string* error = nullptr);

// Replaces the file at path (or the file a link there points to, also one that
// does not exist yet) with bytes: a
// temporary file in the same folder is written, flushed and renamed over it, so
// a crash leaves the old file or the new one, never half of one. mode: the new
// file's permissions; none keeps those of the file replaced, and a new file stays
// private to its owner. Through a link only a regular file owned by this
// process's user is replaced, or a new one made in a folder of theirs (see
// LinkWriteRefusal). Raises EFileError; the old file is then untouched.
// durable=false skips flushing to the disk, for files whose reader checks
// them and can do without (after a crash such a file may be empty or torn).
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::optional<unsigned> mode = std::nullopt, bool durable = true);
// Why WriteFileAtomically would refuse to write through the link at path
// (it leads to another user's file or folder, or to something that is no
// regular file); empty when path is no link or the write may go through.
std::string LinkWriteRefusal(const std::string& path);

// Removes the temporary files WriteFileAtomically leaves beside path when a
// process dies in the middle of a save (".<name>.XXXXXX"): regular files of
// this user's in that pattern that no save holds locked (a save keeps its
// temporary locked until it is renamed, and a killed process loses its lock),
// so a save under way is never touched. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

// The names of the regular files in folder (links followed), in the folder's
// own order; empty when it cannot be read.
std::vector<std::string> RegularFilesIn(const std::string& folder);

// Writes text to stderr in one call, so the lines of processes sharing it
// never mix.
void WriteToStderr(std::string_view text);
