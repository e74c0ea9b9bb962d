#pragma once

#include <functional>
#include <string>

#include "platform/base/Geometry.h"

class Window;

// A web page shown inside a rectangle of one of the program's windows. Main
// thread only; every event arrives on the main loop.
class WebView {
 public:
  virtual ~WebView() = default;

  // The window and the rectangle of its client area the page fills. Set it
  // before the first use; a later call moves the page.
  virtual void Place(Window& host, const TRect& area) = 0;
  // Starts the page's engine if it does not run yet (the first Navigate does
  // this too). False, with the reason in why, when it cannot run here; the
  // caller then opens its addresses in the user's browser instead.
  virtual bool Start(std::string* why = nullptr) = 0;
  virtual bool Running() const = 0;
  // Loads the address; only http and https addresses are ever loaded.
  virtual void Navigate(const std::string& url) = 0;
  // Stops the page loading.
  virtual void StopLoading() = 0;
  // Runs script in the page. done (when given) gets whether it ran and its
  // value as text (or the error's text).
  using ScriptDone = std::function<void(bool ok, const std::string& value)>;
  virtual void RunScript(const std::string& code, ScriptDone done = {}) = 0;
  // Ends the engine and takes the page off the window.
  virtual void Close() = 0;

  // Before the page goes to another address (a link, a form, a script, a
  // call of Navigate): setting cancel keeps the page where it is.
  std::function<void(const std::string& url, bool& cancel)> OnBeforeNavigate;
  // A page has finished loading.
  std::function<void(const std::string& url)> OnNavigateComplete;
  // The page asks for a new window for the address; none is opened.
  std::function<void(const std::string& url)> OnNewWindow;
  // The engine ended without being asked to.
  std::function<void(const std::string& reason)> OnEnded;
};

// Whether the address is one the web view loads: http or https.
bool IsWebAddress(const std::string& url);
