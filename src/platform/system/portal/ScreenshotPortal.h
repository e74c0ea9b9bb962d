#pragma once

#include <string>

#include "platform/gfx/Bitmap32.h"

// The screen through the desktop portal (org.freedesktop.portal.Screenshot):
// on a Wayland desktop no X client may read the screen, so the portal takes
// the picture, saves it and answers with the file's URI, which is read back.
// The answer comes as a signal on a request object; the wait for it is
// bounded, as the desktop may first ask the user whether to allow it.
class ScreenshotPortal {
 public:
  // address "": the user's session bus.
  explicit ScreenshotPortal(std::string address = {}, int timeoutMs = 60000);

  // Takes the whole screen without asking the user to pick a part. On a
  // failure (no portal, refused, cancelled, no readable picture) returns false
  // with the reason in error and leaves screen unchanged.
  bool Take(TBitmap32& screen, std::string& error);

 private:
  std::string address_;
  int timeoutMs_;
};

// The local path a file URI names ("file:///a%20b" -> "/a b"); "" when the
// URI is not a local file.
std::string PathOfFileUri(const std::string& uri);
