/*
 * Builds the request for the news list, fetches it on a worker thread and picks from the reply the
 * items the user has yet to read. NewsCheckUrl gives the address; TGetNews::Start sends the
 * request and stores the body in FMsg on the main loop before OnFetched is called. Nothing is
 * parsed at that point: DoFinish and GetFirstNews run ReadNewsReply over FMsg at each call, with
 * the filter passed in then. An item leaves the results once AppendReadNewsId has added its id to
 * the list that IsNewsRead searches.
 */
#include "public/News.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/base/StringUtils.h"
#include "platform/net/Json.h"
#include "public/ServiceBases.h"

namespace {

// The ids read, each before a comma; a longer list is cut from its front.
constexpr size_t MaxMsgIDsLength = 256;

bool ReadNumber(std::string_view Text, int MinDigits, int MaxDigits, int& Value) {
  if (Text.size() < static_cast<size_t>(MinDigits) || Text.size() > static_cast<size_t>(MaxDigits))
    return false;
  // from_chars would take a leading minus sign and stop quietly at the first character it cannot
  // use, so only digits may reach it. The callers ask for four digits at most, so the value cannot
  // overflow.
  for (char c : Text)
    if (c < '0' || c > '9') return false;
  std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return true;
}

// The language code of a language id's primary language (its low ten bits),
// for the languages the program may be translated into.
std::string_view PrimaryLanguageCode(unsigned LangId) {
  struct Entry {
    unsigned Id;
    const char* Code;
  };
  static constexpr Entry kCodes[] = {
      {0x01, "AR"}, {0x02, "BG"}, {0x03, "CA"}, {0x04, "ZH"}, {0x05, "CS"}, {0x06, "DA"}, {0x07, "DE"},
      {0x08, "EL"}, {0x09, "EN"}, {0x0A, "ES"}, {0x0B, "FI"}, {0x0C, "FR"}, {0x0D, "HE"}, {0x0E, "HU"},
      {0x0F, "IS"}, {0x10, "IT"}, {0x11, "JA"}, {0x12, "KO"}, {0x13, "NL"}, {0x14, "NO"}, {0x15, "PL"},
      {0x16, "PT"}, {0x18, "RO"}, {0x19, "RU"}, {0x1A, "HR"}, {0x1B, "SK"}, {0x1D, "SV"}, {0x1E, "TH"},
      {0x1F, "TR"}, {0x21, "ID"}, {0x22, "UK"}, {0x24, "SL"}, {0x25, "ET"}, {0x26, "LV"}, {0x27, "LT"},
      {0x29, "FA"}, {0x2A, "VI"}};
  for (const Entry& e : kCodes)
    if (e.Id == (LangId & 0x3FF)) return e.Code;
  return {};
}

// "0407" (hexadecimal, as language files list them) to its language code.
std::string_view LanguageCodeOfId(std::string_view Entry) {
  if (Entry.empty() || Entry.size() > 4) return {};
  unsigned id = 0;
  const auto [end, ec] = std::from_chars(Entry.data(), Entry.data() + Entry.size(), id, 16);
  // The whole entry has to be hexadecimal. A code such as "DE" is that too, but it reads as 0xDE,
  // which is not in the table, so it can match only as it stands.
  if (ec != std::errc() || end != Entry.data() + Entry.size()) return {};
  return PrimaryLanguageCode(id);
}

template <typename Visit>
void ForEachPart(std::string_view Text, char Separator, Visit visit) {
  size_t start = 0;
  // With <= an empty part after a last separator is visited too, and an empty text gives one empty
  // part.
  while (start <= Text.size()) {
    size_t end = Text.find(Separator, start);
    if (end == std::string_view::npos) end = Text.size();
    if (visit(Text.substr(start, end - start))) return;
    start = end + 1;
  }
}

int ClampToInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// One element of "news" as an item, or nothing when it cannot be one.
std::optional<TNewsInfo> ReadItem(const Json& Element) {
  if (!Element.is_object()) return std::nullopt;
  const auto id = JsonInteger(Element, "id");
  // An id out of range is refused, not clamped like the other numbers: clamping could turn it into
  // another item's id. A negative one could also clash with -1, the mark for no item.
  if (!id || *id < 0 || *id > INT_MAX) return std::nullopt;
  const auto expired = JsonText(Element, "expired");
  const auto day = expired ? StrToNewsDate(*expired) : std::nullopt;
  if (!day) return std::nullopt;
  TNewsInfo item;
  item.id = static_cast<int>(*id);
  item.expired = *day;
  item.url = std::string(TrimView(JsonText(Element, "url").value_or("")));
  // The window only ever shows web pages.
  if (!StartsText("https://", item.url) && !StartsText("http://", item.url)) return std::nullopt;
  item.mtype = ClampToInt(JsonInteger(Element, "type").value_or(0));
  item.title = JsonText(Element, "title").value_or("");
  item.width = std::max(0, ClampToInt(JsonInteger(Element, "FormWidth").value_or(0)));
  item.height = std::max(0, ClampToInt(JsonInteger(Element, "FormHeight").value_or(0)));
  item.langcode = JsonText(Element, "lang").value_or("");
  item.color = ClampToInt(JsonInteger(Element, "color").value_or(0));
  return item;
}

}  // namespace

std::optional<TDateTime> StrToNewsDate(std::string_view Text) {
  Text = TrimView(Text);
  const size_t a = Text.find('-');
  const size_t b = a == std::string_view::npos ? a : Text.find('-', a + 1);
  // In "2024-5-7" the dashes are at 4 and 6, which leaves "2024", "5" and "7". A time after the
  // day makes ReadNumber refuse the last part.
  if (b == std::string_view::npos) return std::nullopt;
  int year = 0, month = 0, day = 0;
  if (!ReadNumber(Text.substr(0, a), 4, 4, year) || !ReadNumber(Text.substr(a + 1, b - a - 1), 1, 2, month) ||
      !ReadNumber(Text.substr(b + 1), 1, 2, day))
    return std::nullopt;
  TDateTime out = 0;
  if (!TryEncodeDate(year, month, day, out)) return std::nullopt;
  return out;
}

bool IsNewsRead(std::string_view MsgIDs, long long Id) {
  const std::string id = std::to_string(Id);
  bool found = false;
  // Whole parts are compared, so id 2 is not found in ",12,15"; the empty part before the first
  // comma equals no number.
  ForEachPart(MsgIDs, ',', [&](std::string_view part) { return found = part == id; });
  return found;
}

bool IsLangInList(std::string_view Lang, std::string_view LangCodes) {
  const std::string lang = UpperCase(TrimView(Lang));
  if (lang.empty()) return false;
  // "DE-AT" gives "DE"; without a separator the whole text is kept.
  const std::string primary = lang.substr(0, lang.find_first_of("-_"));
  bool found = false;
  ForEachPart(LangCodes, '|', [&](std::string_view part) {
    const std::string entry = UpperCase(TrimView(part));
    if (entry.empty()) return false;
    const std::string_view code = LanguageCodeOfId(entry);
    found = entry == lang || (!code.empty() && code == primary);
    return found;
  });
  return found;
}

TNewsResult ReadNewsReply(std::string_view Reply, const TNewsFilter& Filter) {
  TNewsResult items;
  const auto json = ParseJson(Reply);
  if (!json || !json->is_object()) return items;
  const std::string serverTime = JsonText(*json, "servertime").value_or("");
  if (serverTime.empty()) return items;
  // A service whose date cannot be read is taken to be at today's date, not at
  // this moment: an item that expires today stays in either way.
  const TDateTime reference = StrToNewsDate(serverTime).value_or(Filter.Today);
  const auto news = json->find("news");
  if (news == json->end() || !news->is_array()) return items;
  for (const Json& element : *news) {
    const std::optional<TNewsInfo> item = ReadItem(element);
    if (!item) continue;
    if (IsNewsRead(Filter.MsgIDs, item->id)) continue;
    if (item->expired < reference) continue;
    if (!item->langcode.empty() && !IsLangInList(item->langcode, Filter.LangCodes)) continue;
    // A missing "type" was read as 0, so such an item is withheld from a paying user as well.
    if (item->mtype == 0 && Filter.IsPro) continue;
    items.push_back(*item);
  }
  return items;
}

std::string NewsCheckUrl(std::string_view NewsBase, int Pid) {
  return ServiceAddress(NewsBase, "/messages/index.php?to=checknews&pid=" + std::to_string(Pid));
}

std::string NewsScaleText(double Factor) {
  // to_chars gives the shortest text that reads back as the same number, and
  // follows no locale: the page wants "1.5", never "1,5".
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, Factor);
  return ec == std::errc() ? std::string(text, end) : std::string("1");
}

std::string NewsPageUrl(std::string_view Url, double Factor) {
  std::string url(TrimView(Url));
  url += url.find('?') == std::string::npos ? "?d=" : "&d=";
  return url + NewsScaleText(Factor);
}

std::string AppendReadNewsId(std::string MsgIDs, int Id) {
  MsgIDs += "," + std::to_string(Id);
  while (MsgIDs.size() >= MaxMsgIDsLength) {
    // Drop the oldest id with the comma before it.
    const size_t next = MsgIDs.find(',', 1);
    // For ",12,15" the search from 1 skips the leading comma and finds 3, and erasing three
    // characters leaves ",15". A lone id has no second comma, so the loop has to end here.
    if (next == std::string::npos) break;
    MsgIDs.erase(0, next);
  }
  return MsgIDs;
}

TGetNews::TGetNews(std::string NewsUrl, bool isPro) : FNewsUrl(std::move(NewsUrl)), FIsPro(isPro) {}

TGetNews::~TGetNews() = default;

bool TGetNews::Start() {
  if (FNewsUrl.empty() || worker_.Running()) return false;
  // The request runs on the worker with its own copy of the address; the function it returns runs
  // on the main loop, where FMsg is written. A failed request stores an empty body, so the
  // previous reply does not linger. worker_ is the last member and so is destroyed first, while
  // the fields used here still exist.
  return worker_.Start([this, url = FNewsUrl](ServiceWorker& self) -> ServiceWorker::Done {
    HttpResult r = self.Client().Get(url);
    return [this, body = r.ok ? std::move(r.body) : std::string()]() mutable {
      FMsg = std::move(body);
      if (OnFetched) OnFetched(*this);
    };
  });
}

TNewsResult TGetNews::DoFinish(TNewsFilter Filter) const {
  Filter.IsPro = FIsPro;
  return ReadNewsReply(FMsg, Filter);
}

TNewsInfo TGetNews::GetFirstNews(const TNewsFilter& Filter) const {
  TNewsResult items = DoFinish(Filter);
  return items.empty() ? TNewsInfo{} : items.front();
}
