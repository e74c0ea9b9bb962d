#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// File and folder helpers of the product.

// The path exists, or exists but may not be inspected.
bool FileOrAccessExists(std::string_view Path);
// FileOrAccessExists, also trying the other program-files folder for paths
// under one of them, and for a path without extension the same path with
// ".exe", ".com", ".bat", ".cmd" or ".dll".
bool PathExistsEx(std::string_view Path);
// The size of the file, or of the first file matching a wildcard name; 0
// when none (and for folders).
int64_t GetFileSizeByName(std::string_view FileName);
// Path with a path delimiter appended unless it ends with one; empty stays empty.
std::string AddTrailingBackslash(std::string_view Path);
// Text with %NAME% environment variables expanded; unknown names stay as
// they are. Text unchanged when the result would reach 1024 characters.
std::string ExpandEnvText(std::string_view Text);

// The user's application-data folder ($XDG_CONFIG_HOME, default ~/.config)
// with a trailing delimiter: the base of the program's data folder.
std::string GetAppDataPath();

// Shell-folder numbers the program asks for.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_STARTUP = 7;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_PROFILE = 40;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
// The folder of a shell-folder number (see the path variables for the
// mapping); empty when there is none here or Wnd is -1.
void GetSpecialFolderDir(intptr_t Wnd, int CSIDL, std::string& Path);

// The full path of the running program; empty when it cannot be found.
std::string GetExeFileName();
