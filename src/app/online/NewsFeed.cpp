#include "app/online/NewsFeed.h"

#include "platform/runtime/Clock.h"

namespace {
// A language file without ids of its own has English.ini's; none at all matches
// no item that names a language.
const std::string kNoLangCodes;
}  // namespace

TNewsFeed::TNewsFeed(std::string NewsUrl, TConfig& Config, ILangTexts& Lang, Ports P)
    : config_(Config), lang_(Lang), ports_(std::move(P)), fetch_(std::move(NewsUrl), /*isPro=*/false) {
  fetch_.OnFetched = [this](TGetNews& Sender) { Fetched(Sender); };
}

TNewsFeed::~TNewsFeed() = default;

bool TNewsFeed::Fetch() {
  return fetch_.Start();
}

void TNewsFeed::Fetched(TGetNews& Sender) {
  // Read against the ids of now, not of when the fetch began: an item read
  // meanwhile must not come back.
  TNewsFilter filter;
  filter.MsgIDs = config_.MsgIDs;
  filter.LangCodes = lang_.ReadLangText("Translation", "LangCode", kNoLangCodes);
  filter.Today = Date();
  News_ = Sender.GetFirstNews(filter);
  if (ports_.ShowUnread) ports_.ShowUnread(News_.id != -1);
}

bool TNewsFeed::Open() {
  if (News_.id == -1) return false;
  // The item is the user's once pressed: a fetch ending while its window is
  // open must not offer it again.
  const TNewsInfo item = News_;
  config_.MsgIDs = AppendReadNewsId(config_.MsgIDs, item.id);
  News_ = TNewsInfo{};
  if (ports_.ShowUnread) ports_.ShowUnread(false);
  const double factor = ports_.Factor ? ports_.Factor() : 1.0;
  if (ports_.ShowItem) ports_.ShowItem(item, NewsPageUrl(item.url, factor));
  return true;
}
