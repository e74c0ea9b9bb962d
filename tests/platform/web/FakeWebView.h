#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/web/WebView.h"

// The web view for headless tests: it loads nothing, records what it was
// asked and lets the test play the page (a link followed, a new window asked
// for, a script's answer).
class FakeWebView : public WebView {
 public:
  void Place(Window& host, const TRect& area) override {
    this->host = &host;
    this->area = area;
  }
  bool Start(std::string* why = nullptr) override {
    if (!canStart) {
      if (why) *why = "the fake web view was told it cannot start";
      return false;
    }
    if (!running) ++starts;
    running = true;
    return true;
  }
  bool Running() const override { return running; }
  // A navigation asked by the program goes through the same question as one
  // the page makes, then completes at once.
  void Navigate(const std::string& url) override {
    navigations.push_back(url);
    if (!IsWebAddress(url) || !Start()) return;
    PageNavigates(url);
  }
  void StopLoading() override { ++stops; }
  void RunScript(const std::string& code, ScriptDone done = {}) override {
    scripts.push_back(code);
    if (!running) {
      if (done) done(false, "the web view does not run");
      return;
    }
    if (done) {
      auto [ok, value] = scriptAnswer ? scriptAnswer(code) : std::pair<bool, std::string>{true, ""};
      done(ok, value);
    }
  }
  void Close() override {
    running = false;
    ++closes;
  }

  // The page (or a call of Navigate) goes to url: asks first, and completes
  // unless the answer was cancel or the address is not a web one. Returns
  // whether the page went there.
  bool PageNavigates(const std::string& url) {
    bool cancel = false;
    if (OnBeforeNavigate) OnBeforeNavigate(url, cancel);
    asked.push_back(url);
    if (cancel || !IsWebAddress(url)) return false;
    current = url;
    if (OnNavigateComplete) OnNavigateComplete(url);
    return true;
  }
  // The page asks for a new window.
  void PageOpensWindow(const std::string& url) {
    if (OnNewWindow) OnNewWindow(url);
  }
  // The engine dies.
  void Crash(const std::string& reason) {
    running = false;
    if (OnEnded) OnEnded(reason);
  }

  bool canStart = true;
  bool running = false;
  int starts = 0, stops = 0, closes = 0;
  Window* host = nullptr;
  TRect area{};
  std::string current;                   // the page shown
  std::vector<std::string> navigations;  // what Navigate was called with
  std::vector<std::string> asked;        // every before-navigate question
  std::vector<std::string> scripts;
  std::function<std::pair<bool, std::string>(const std::string& code)> scriptAnswer;
};
