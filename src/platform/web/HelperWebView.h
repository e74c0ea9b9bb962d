#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/web/WebLine.h"
#include "platform/web/WebView.h"

class ForeignSite;

// The web view that runs the page in a helper program of its own (a GTK and
// WebKitGTK window embedded into the host through the window system's foreign
// site), so a page or the engine failing never takes the program down. The
// two talk over a socket pair in the line protocol of WebLine.h:
//   to the helper:   navigate URL | answer SEQ allow|cancel | script SEQ CODE | stop | quit
//   from the helper: ready | before SEQ URL | complete URL | newwindow URL |
//                    result SEQ ok|error TEXT | failed REASON
// The helper asks before every navigation and waits for the answer.
class HelperWebView : public WebView {
 public:
  // helperPath: the helper program (it may be missing: the view then cannot start).
  explicit HelperWebView(std::string helperPath);
  ~HelperWebView() override;

  void Place(Window& host, const TRect& area) override;
  bool Start(std::string* why = nullptr) override;
  bool Running() const override { return pid_ > 0; }
  void Navigate(const std::string& url) override;
  void StopLoading() override;
  void RunScript(const std::string& code, ScriptDone done = {}) override;
  void Close() override;

  // How long Start waits for the helper to say it is ready.
  int startTimeoutMs = 30000;
  // The helper's process id while it runs (for tests).
  pid_t HelperPid() const { return pid_; }

 private:
  void Send(const WebMessage& message);
  void Readable(short revents);
  void Writable();
  void WatchFd();
  void Handle(const WebMessage& message);
  // Ends the helper and forgets it; tells OnEnded when it was not asked for.
  void End(const std::string& reason, bool asked);

  std::string helperPath_;
  Window* host_ = nullptr;
  TRect area_;
  std::unique_ptr<ForeignSite> site_;
  pid_t pid_ = 0;
  int fd_ = -1;
  int loopSource_ = -1;
  bool wantWrite_ = false;
  bool ready_ = false;
  std::string failure_;  // what the helper said when it could not start
  WebLineReader reader_;
  std::string out_;  // bytes not yet written to the helper
  uint64_t nextSeq_ = 1;
  std::map<uint64_t, ScriptDone> scripts_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
