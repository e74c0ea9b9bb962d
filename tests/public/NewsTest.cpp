/*
 * Checks how a news reply becomes the list of items to offer, and how the fetch around it behaves.
 * The filter tests build JSON text with Item() and Reply(), pass it to ReadNewsReply() with a
 * filter from German(), and compare the ids that are left. The fetch tests run TGetNews against a
 * LoopbackService and turn the main loop until its callback has come. The remaining tests cover
 * language matching, the stored list of read ids and the page address with its scale.
 */
#include "public/News.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "LoopbackService.h"
#include "platform/net/ServiceClient.h"
#include "platform/runtime/LoopHelpers.h"

namespace {

// One news element of the reply; the fields a case does not name are sound.
std::string Item(const std::string& id, const std::string& expired = "\"2026-12-13\"",
                 const std::string& lang = "\"\"", const std::string& type = "1",
                 const std::string& url = "\"https://news.example/?to=show&id=1\"") {
  // The arguments go in as raw JSON, so strings bring their own quotes. That lets a case send a
  // wrong type, such as the bare number 20261213 as an expiry.
  return R"({"id":)" + id + R"(,"expired":)" + expired + R"(,"lang":)" + lang + R"(,"type":)" + type +
         R"(,"title":"Item )" + id + R"(","url":)" + url +
         R"(,"FormWidth":800,"FormHeight":500,"color":255})";
}

std::string Reply(const std::vector<std::string>& items, const std::string& servertime = "2026-12-13") {
  std::string news;
  // Elements are joined as they are, so a list may also hold things that are no news item, such as
  // 17 or null.
  for (const auto& i : items) news += (news.empty() ? "" : ",") + i;
  return R"({"servertime":")" + servertime + R"(","news":[)" + news + "]}";
}

std::vector<int> Ids(const TNewsResult& r) {
  std::vector<int> ids;
  for (const auto& i : r) ids.push_back(i.id);
  return ids;
}

TNewsFilter German(std::string MsgIDs = "") {
  TNewsFilter f;
  f.MsgIDs = std::move(MsgIDs);
  // Windows language ids in hex, separated by "|".
  f.LangCodes = "0407|0807|0C07|1007|1407";
  // Equals the default service date in Reply(). It decides only when the service's date cannot be
  // read: with "2026-13-40", an item expiring on the 12th goes and one expiring on the 13th stays.
  f.Today = EncodeDate(2026, 12, 13);
  return f;
}

TEST(NewsFilterTest, WhichItemsAreOffered) {
  struct Case {
    const char* what;
    std::string reply;
    TNewsFilter filter;
    std::vector<int> kept;
  };
  TNewsFilter pro = German();
  pro.IsPro = true;
  // An item given by id alone expires on the service's own day, has no language and is of type 1,
  // so it is kept unless its id was read. Changing the defaults of Item() therefore moves many of
  // these results. In the case of bad elements 3 and 6 remain: 17 and null are no objects, "x" is
  // no number, item 4 has a script address and item 5 a number as its expiry.
  const Case cases[] = {
      {"read ids are whole ids",
       Reply({Item("1"), Item("12"), Item("125"), Item("15")}),
       German(",12,15"),
       {1, 125}},
      {"the id after the last comma counts", Reply({Item("12"), Item("15")}), German("12,15"), {}},
      {"expiring on the service's day stays, a day earlier goes",
       Reply({Item("1", "\"2026-12-13\""), Item("2", "\"2026-12-12\""), Item("3", "\"2027-1-5\"")}),
       German(),
       {1, 3}},
      {"a bad expiry drops that item only",
       Reply({Item("1", "\"2026-13-01\""), Item("2", "\"soon\""), Item("3", "20261213"), Item("4")}),
       German(),
       {4}},
      {"the service's own date decides, not ours",
       Reply({Item("1", "\"2026-12-20\"")}, "2026-12-21"),
       German(),
       {}},
      {"an unreadable service date is today: today's items stay",
       Reply({Item("1", "\"2026-12-13\""), Item("2", "\"2026-12-12\"")}, "2026-13-40"),
       German(),
       {1}},
      {"no service date, no news", R"({"news":[)" + Item("1") + "]}", German(), {}},
      {"languages: empty kept, DE in any case, the id itself, others dropped",
       Reply({Item("1", "\"2026-12-13\"", "\"\""), Item("2", "\"2026-12-13\"", "\"de\""),
              Item("3", "\"2026-12-13\"", "\"DE-at\""), Item("4", "\"2026-12-13\"", "\"0807\""),
              Item("5", "\"2026-12-13\"", "\"en\""), Item("6", "\"2026-12-13\"", "\"zh\"")}),
       German(),
       {1, 2, 3, 4}},
      {"type 0 is not for a paying user",
       Reply({Item("1", "\"2026-12-13\"", "\"\"", "0"), Item("2")}),
       pro,
       {2}},
      {"type 0 is for everybody else",
       Reply({Item("1", "\"2026-12-13\"", "\"\"", "0"), Item("2")}),
       German(),
       {1, 2}},
      {"a bad element is skipped, the rest read",
       Reply({"17", "null", R"({"id":"x","expired":"2026-12-13","url":"https://a.example/"})", Item("3"),
              Item("4", "\"2026-12-13\"", "\"\"", "1", "\"javascript:alert(1)\""), Item("5", "7"),
              Item("6")}),
       German(),
       {3, 6}},
      {"not JSON", "<html>Welcome to nginx!</html>", German(), {}},
      {"news not a list", R"({"servertime":"2026-12-13","news":{"id":1}})", German(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Ids(ReadNewsReply(c.reply, c.filter)), c.kept) << c.what;
}

TEST(NewsFilterTest, AKeptItemCarriesItsFields) {
  // The address is sent with a blank at both ends and comes back trimmed, and the height is
  // negative on purpose.
  const TNewsResult r = ReadNewsReply(
      R"({"servertime":"2026-12-13","news":[{"id":7,"expired":"2026-12-31","lang":"de","type":2,)"
      R"("title":"Neu","url":" https://news.example/?to=show&id=7 ","FormWidth":900,"FormHeight":-4,)"
      R"("color":3355647}]})",
      German());
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].id, 7);
  EXPECT_EQ(r[0].mtype, 2);
  EXPECT_EQ(r[0].title, "Neu");
  EXPECT_EQ(r[0].url, "https://news.example/?to=show&id=7");
  EXPECT_EQ(r[0].width, 900);
  EXPECT_EQ(r[0].height, 0);  // no size below zero: the window's default
  EXPECT_EQ(r[0].expired, EncodeDate(2026, 12, 31));
  EXPECT_EQ(r[0].langcode, "de");
  EXPECT_EQ(r[0].color, 3355647);
}

TEST(NewsFilterTest, LanguageMatchesTheLanguageFilesIds) {
  struct Case {
    const char* lang;
    const char* codes;
    bool in;
  };
  // A region after the dash does not hinder a match, and neither does letter case. Parts of the
  // list that are no hex id are passed over: "fr" is found in "140C|xyz", but "es" not in "zz0A".
  // An empty language is in no list here, although an item without a language is kept by the
  // filter.
  const Case cases[] = {
      {"de", "0407|0807", true},   {"De", "0807", true},     {"en", "0407|0807", false},
      {"zh", "0804|1004", true},   {"zh-CN", "0804", true},  {"en", "0409|0809", true},
      {"0409", "0409|0809", true}, {"de", "", false},        {"de", "|||", false},
      {"ES", "040A|0C0A", true},   {"es", "zz0A", false},    {"", "0407", false},
      {"fr", "040C", true},        {"fr", "140C|xyz", true}, {"ru", "0419", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLangInList(c.lang, c.codes), c.in) << c.lang << " in " << c.codes;
}

TEST(NewsFilterTest, ReadIdsAreAppendedAndTheOldestDropFirst) {
  EXPECT_EQ(AppendReadNewsId("", 57), ",57");
  EXPECT_EQ(AppendReadNewsId(",12,15", 57), ",12,15,57");
  std::string ids;
  // Each of these ids takes five characters with its comma, so all hundred would need 500. Under
  // the limit of 256 at most 51 fit, which is why 1099 is still there and 1000 is gone.
  for (int id = 1000; id < 1100; ++id) ids = AppendReadNewsId(ids, id);
  EXPECT_LT(ids.size(), 256u);
  EXPECT_EQ(ids.substr(ids.size() - 5), ",1099");
  EXPECT_EQ(ids[0], ',');  // whole ids only: never a cut one at the front
  // A length that divides by five shows that ids were dropped whole.
  EXPECT_EQ(ids.size() % 5, 0u);
  EXPECT_TRUE(IsNewsRead(ids, 1099));
  EXPECT_FALSE(IsNewsRead(ids, 1000));
}

TEST(NewsFilterTest, TheScaleIsWrittenWithAPointWhateverTheLocale) {
  // A locale with a decimal comma, when this machine has one.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_EQ(NewsScaleText(1.0), "1");
  EXPECT_EQ(NewsScaleText(144.0 / 96.0), "1.5");
  EXPECT_EQ(NewsScaleText(120.0 / 96.0), "1.25");
  // The scale joins with "&" when the address already has a query, and with "?" when it has none.
  EXPECT_EQ(NewsPageUrl("https://news.example/?to=show&id=7", 144.0 / 96.0),
            "https://news.example/?to=show&id=7&d=1.5");
  EXPECT_EQ(NewsPageUrl("https://news.example/7", 2.0), "https://news.example/7?d=2");
  // The locale holds for the whole process; "C" is the one a program starts in.
  if (comma) std::setlocale(LC_NUMERIC, "C");
}

class NewsFetch : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoop();
    SetServiceLimits({2000, 1000, 5000});
  }
  // The limits set above would otherwise stay in force for later tests.
  void TearDown() override { SetServiceLimits({}); }
  LoopbackService service;
};

TEST_F(NewsFetch, OneFetchAtATimeReadAgainstTheIdsOfTheMomentItEnds) {
  service.SetNewsReply(Reply({Item("12"), Item("15")}));
  TGetNews news(NewsCheckUrl(service.Base()));
  int fetched = 0;
  TNewsFilter filter = German();
  TNewsInfo first;
  // The filter is captured by reference, so the callback sees the read ids as they are when the
  // fetch ends. Item 12 is marked read after Start(), and the first news is therefore 15.
  news.OnFetched = [&](TGetNews& n) {
    ++fetched;
    first = n.GetFirstNews(filter);
  };
  ASSERT_TRUE(news.Start());
  EXPECT_FALSE(news.Start());
  // The user reads item 12 while the list is on its way.
  filter.MsgIDs = AppendReadNewsId(filter.MsgIDs, 12);
  ASSERT_TRUE(RunUntil([&] { return fetched > 0; }));
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(first.id, 15);
  ASSERT_EQ(service.RequestCount(), 1u);
  EXPECT_EQ(service.Requests()[0].method + " " + service.Requests()[0].target,
            "GET /messages/index.php?to=checknews&pid=13");
}

TEST_F(NewsFetch, AFailedFetchEndsWithoutNews) {
  service.SetMode(LoopbackService::Mode::Status, 500);
  TGetNews news(NewsCheckUrl(service.Base()));
  TNewsInfo first;
  // A value no path here produces, so the -1 below must come from GetFirstNews().
  first.id = 99;
  int fetched = 0;
  news.OnFetched = [&](TGetNews& n) {
    ++fetched;
    first = n.GetFirstNews(German());
  };
  ASSERT_TRUE(news.Start());
  ASSERT_TRUE(RunUntil([&] { return fetched > 0; }));
  EXPECT_EQ(first.id, -1);
  // An empty base means the service is switched off, and Start() then refuses.
  TGetNews off(NewsCheckUrl(""));
  EXPECT_FALSE(off.Start());
}

}  // namespace
