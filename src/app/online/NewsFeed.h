#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/task/Config.h"
#include "app/task/LangTexts.h"
#include "public/News.h"

// The main window's news: fetches the list, keeps the first item not read
// yet, shows the news button's dot while one waits, and, when the user
// presses the button, shows the item and remembers it as read. Main thread
// only; destroying it cancels a running fetch.
class TNewsFeed {
 public:
  struct Ports {
    // The news button's dot on (an item waits) or off.
    std::function<void(bool Unread)> ShowUnread;
    // Shows the item's page (the address already carries the window's
    // scale) and returns once its window has closed.
    std::function<void(const TNewsInfo& Item, const std::string& PageUrl)> ShowItem;
    // The DPI factor of the main window.
    std::function<double()> Factor;
  };

  // NewsUrl: the information service's address (empty: off).
  TNewsFeed(std::string NewsUrl, TConfig& Config, ILangTexts& Lang, Ports P);
  ~TNewsFeed();

  // Starts a fetch; false when one runs already (its answer is as fresh) or
  // the service is off.
  bool Fetch();
  bool Fetching() const { return fetch_.Busy(); }
  // The item waiting to be read; id -1 when none.
  const TNewsInfo& News() const { return News_; }
  // The news button with an item: shows it, adds its id to the read ids and
  // clears the dot. False, doing nothing, without an item.
  bool Open();

 private:
  void Fetched(TGetNews& Sender);

  TConfig& config_;
  ILangTexts& lang_;
  Ports ports_;
  TNewsInfo News_;
  TGetNews fetch_;
};
