#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/DateTime.h"
#include "platform/ui/UiTypes.h"
#include "public/ServiceWorker.h"

// The news of the maker's information service: short announcements, each a
// web page, of which the main window offers the first one not read yet.

// The information service's product id for this program.
constexpr int NewsProductId = 13;

// One news item; id -1: none.
struct TNewsInfo {
  int id = -1;
  int mtype = 0;  // the item's "type"
  std::string title;
  std::string url;
  int width = 0, height = 0;  // client size wanted for the news window; 0: the default
  TDateTime expired = 0;      // the item's last day
  std::string langcode;
  TColor color = 0;  // caption colour of the news window; 0 or less: the default
};
using TNewsResult = std::vector<TNewsInfo>;

// "yyyy-mm-dd" (month and day may have one digit) to that day; nothing for
// any other text or a day that does not exist.
std::optional<TDateTime> StrToNewsDate(std::string_view Text);
// Whether Id is one of the comma-separated ids in MsgIDs (",12,15").
bool IsNewsRead(std::string_view MsgIDs, long long Id);
// Whether the item language Lang ("de", "DE", "de-AT", or a language id such as
// "0407") is one of the language file's "LangCode" list ("0407|0807"): an
// entry matches as it stands or through the language code of its primary
// language (0407 and 0807 are both "DE"), in any case. A region after the
// language ("de-AT", "zh_CN") is not compared.
bool IsLangInList(std::string_view Lang, std::string_view LangCodes);

// What decides which items the user is offered.
struct TNewsFilter {
  std::string MsgIDs;     // the ids already read, as the settings keep them
  std::string LangCodes;  // the current language file's "LangCode" value
  bool IsPro = false;     // a paying user is not offered items of type 0
  TDateTime Today = 0;    // the reference when the reply's date cannot be read
};

// The items of the information service's reply that pass Filter, in the
// reply's order. A reply that is not JSON, or lacks "servertime" or "news",
// gives none. An item is dropped when it was read, when it expired before the
// service's date (an item expiring on that day stays), when its language is
// another one, when it is of type 0 for a paying user, and when it is not a
// readable item (not an object, no integer "id", no "expired" date, or no web
// address); the items after a dropped one are still read.
TNewsResult ReadNewsReply(std::string_view Reply, const TNewsFilter& Filter);

// The information service's address for product Pid; empty when off.
std::string NewsCheckUrl(std::string_view NewsBase, int Pid = NewsProductId);
// The DPI factor as the news page wants it: the shortest decimal form, always
// with a point ("1", "1.5", "1.25"), whatever the locale.
std::string NewsScaleText(double Factor);
// The item's address with the window's scale added ("&d=1.5").
std::string NewsPageUrl(std::string_view Url, double Factor);
// MsgIDs with ",Id" added; when that reaches 256 characters the oldest ids
// are dropped from its front until it is shorter.
std::string AppendReadNewsId(std::string MsgIDs, int Id);

// One fetch of the news list on a worker thread. The reply is kept and read on
// the main loop, against the read ids of that moment, so an item read while
// the fetch ran is not offered again.
class TGetNews : public TObject {
 public:
  explicit TGetNews(std::string NewsUrl, bool isPro = false);
  ~TGetNews() override;  // cancels a running fetch and waits for it

  // Starts the fetch; false while one runs or when the service is off.
  bool Start();
  bool Busy() const { return worker_.Running(); }

  // On the main loop when a fetch has ended, whatever its outcome.
  std::function<void(TGetNews& Sender)> OnFetched;

  // The items of the last reply that pass Filter (its IsPro is this fetch's).
  TNewsResult DoFinish(TNewsFilter Filter) const;
  // The first of them, or an item with id -1.
  TNewsInfo GetFirstNews(const TNewsFilter& Filter) const;
  const std::string& Reply() const { return FMsg; }
  const std::string& Url() const { return FNewsUrl; }

 private:
  std::string FNewsUrl;
  bool FIsPro;
  std::string FMsg;
  ServiceWorker worker_;
};
