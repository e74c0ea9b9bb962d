#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMessageBox;
class WebView;

// Which files the support window's file chooser offers.
enum class TSupportFileKind { Image, Archive };

// What the support window takes from the program around it. Every part may be
// left empty; the defaults are the program's own.
struct TSupportWindowPorts {
  // The page's engine (default: the web helper beside the program).
  std::function<std::unique_ptr<WebView>()> NewWebView;
  // Opens an address in the user's browser (default: OpenLink).
  std::function<bool(const std::string& Url)> OpenLink;
  // The file chooser: a file of the kind, or "" when none was chosen
  // (default: the program's small open dialog).
  std::function<std::string(TSupportFileKind Kind)> ChooseFile;
  // The screen picker: a PNG, or nothing when cancelled (default: TFrmCatch).
  std::function<std::optional<std::vector<uint8_t>>()> PickScreenshot;
  // Where the upload limits and file errors are told (fixed English texts).
  IMessageBox* MessageBox = nullptr;
  // The folder screenshots are written to before their upload (default: the
  // temporary folder).
  std::string TempFolder;
  // How long the window stays hidden before the picker freezes the screen.
  int HideDelayMs = 250;
};
