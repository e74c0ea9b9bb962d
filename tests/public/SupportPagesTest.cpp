/*
 * Checks the addresses and scripts that tie the program to its support web pages. Unread ids
 * parsed from a poll reply choose the start page, BeforeNavigate decides what happens to each link
 * followed from there, and the upload scripts report files back to the page. URL encoding runs
 * through the poll address, the page context and the upload reply.
 */
#include "public/SupportPages.h"

#include <gtest/gtest.h>

#include "platform/net/Json.h"

namespace {

const TSupportPages pages("http://support.example/kf");
const std::string Home = "http://support.example/kf/index.php?to=home";

// A space becomes "+", so a real plus sign has to become %2B to stay distinct. The case with a
// zero byte gives its length, since the literal alone would end at "a".
TEST(SupportUrlEncodeTest, KeepsTheServicesSafeCharactersAndEncodesEveryOtherByte) {
  const struct {
    std::string text, encoded;
  } cases[] = {
      {"", ""},
      {"azAZ09", "azAZ09"},
      {"@!$'()*-._", "@!$'()*-._"},
      {"a b", "a+b"},
      {"~+%&=/?#", "%7E%2B%25%26%3D%2F%3F%23"},
      {"{5E17A0C2-7B3D}", "%7B5E17A0C2-7B3D%7D"},
      {"\n\t\x7f", "%0A%09%7F"},
      {"\xc3\xa9\xe4\xb8\xad", "%C3%A9%E4%B8%AD"},  // UTF-8, byte by byte
      {std::string("a\0b", 3), "a%00b"},
      {UploadFailureReply, "%7B%22err%22%3A%22upload+failure%22%7D"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.text), c.encoded) << c.text;
}

// Ids keep the order of the reply. An element without a usable id is skipped and the rest still
// count: 1.5 and 99999999999, which does not fit an int, are dropped, while the string "12" is
// read as 12. A reply that is cut off gives no ids at all.
TEST(SupportPagesTest, TheUnreadPollReadsTheIdOfEachElementOfAnArray) {
  const struct {
    const char* reply;
    std::vector<int> ids;
  } cases[] = {
      {"", {}},
      {"[]", {}},
      {R"([{"id":7}])", {7}},
      {R"([{"id":7,"title":"x"},{"id":9}])", {7, 9}},
      {R"({"id":7})", {}},  // not an array
      {"<html>Welcome to nginx!</html>", {}},
      {R"([{"id":7}, 3, "x", {"name":1}, {"id":1.5}, {"id":"12"}, {"id":9}])", {7, 12, 9}},
      {R"([{"id":99999999999}, {"id":-1}])", {-1}},
      {R"([{"id":7})", {}},  // cut off
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMessageIds(c.reply), c.ids) << c.reply;
}

// No unread reply leads to the home page, one leads straight to its question, and several lead to
// the list. With an empty base address the pages are off and each address asked for here is empty.
TEST(SupportPagesTest, TheStartPageFollowsTheNumberOfUnreadReplies) {
  EXPECT_EQ(pages.StartPage({}), Home);
  EXPECT_EQ(pages.StartPage({7}), "http://support.example/kf/index.php?to=question&id=7");
  EXPECT_EQ(pages.StartPage({7, 9}), "http://support.example/kf/index.php?to=my-feedback");
  EXPECT_EQ(pages.UnreadPoll("{A B}"),
            "http://support.example/kf/index.php?to=fetch-unread-message&guid=%7BA+B%7D");
  EXPECT_EQ(pages.Upload(), "http://support.example/kf/index.php?to=upload-file");
  const TSupportPages off("");
  EXPECT_TRUE(off.Off());
  EXPECT_EQ(off.StartPage({7}), "");
  EXPECT_EQ(off.UnreadPoll("g"), "");
}

TEST(SupportPagesTest, ThePageContextEncodesEachText) {
  // The text starts with "&" because it is added to an address that already has a query.
  TSupportContext c{"{5E17-7B3D}", 12, "2.0.6 beta", "6.1.0/x", false};
  EXPECT_EQ(TSupportPages::PageContext(c),
            "&guid=%7B5E17-7B3D%7D&product_id=12&version=2.0.6+beta&system_info=6.1.0%2Fx&vip=0");
  c.Vip = true;
  EXPECT_TRUE(TSupportPages::PageContext(c).ends_with("&vip=1"));
}

// The context is added only on the service's own host and only while the address has no guid, so a
// page that has it is not sent round again. Pseudo links are judged by the current page instead:
// its scheme and host are compared without regard to case, and another port, a longer host name or
// the service's address inside a query is refused.
TEST(SupportPagesTest, PagesAboutTheUsersQuestionsGetTheContextAndPseudoLinksOnlyFromTheService) {
  using N = TSupportNavigation;
  const std::string q = "http://support.example/kf/index.php?to=question";
  const struct {
    std::string url, current;
    N action;
  } cases[] = {
      {Home, "", N::Proceed},
      {q + "&id=7", Home, N::AddContext},
      {q + "&id=7&guid=%7BX%7D", Home, N::Proceed},  // already has it
      {"http://support.example/kf/index.php?to=write-question", Home, N::AddContext},
      {"http://support.example/kf/index.php?to=my-feedback", Home, N::AddContext},
      {"http://support.example/kf/index.php?to=MY-FEEDBACK", Home, N::AddContext},  // case ignored here only
      {"http://support.example/kf/index.php?to=my-feedback&page=2", Home, N::Proceed},
      {"http://support.example/kf/index.php?to=QUESTION&id=7", Home, N::Proceed},
      {"http://other.example/kf/index.php?to=question&id=7", Home, N::Proceed},
      {"javascript:screenshot;", Home, N::Screenshot},
      {"javascript:add-image;", q + "&id=7&guid=x", N::AddImage},
      {"javascript:add-file;", "HTTP://Support.Example/kf/other", N::AddFile},
      {"javascript:add-file;", "http://other.example/kf/index.php?to=home", N::Refuse},
      {"javascript:add-file;", "http://support.example:8080/", N::Refuse},
      {"javascript:screenshot;", "http://support.example.evil/", N::Refuse},
      {"javascript:screenshot;", "http://evil.example/?http://support.example/", N::Refuse},
      {"javascript:screenshot;", "", N::Refuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pages.BeforeNavigate(c.url, c.current), c.action) << c.url << " on " << c.current;
}

TEST(SupportPagesTest, UploadScriptsCarryAnyFileNameAsOneStringLiteral) {
  // The folder must be dropped, and the quote, backslash and line break in the name must come out
  // escaped.
  const std::string awkward = "/tmp/up/a\"b\\c\nd.png";
  EXPECT_EQ(UploadBeginScript(awkward), R"(uploadBegain("a\"b\\c\nd.png", ".png"))");
  EXPECT_EQ(UploadCallbackScript(awkward, UploadFailureReply),
            R"(uploadCallback("a\"b\\c\nd.png", "%7B%22err%22%3A%22upload+failure%22%7D"))");
  // Names the script language would end a literal at, or that are not UTF-8,
  // still give one literal that reads back as a JSON string.
  for (const std::string name : {"x\xe2\x80\xa8y.zip", "\xff\xfe.7z", "</script>'.gif"}) {
    const std::string script = UploadBeginScript(name);
    ASSERT_TRUE(script.starts_with("uploadBegain(")) << script;
    // Cuts off the 13 characters of "uploadBegain(" and the closing bracket, then wraps the two
    // arguments as a JSON array so that the parser can check them.
    const std::string args = "[" + script.substr(13, script.size() - 14) + "]";
    const auto json = ParseJson(args);
    ASSERT_TRUE(json && json->is_array() && json->size() == 2) << script;
    // Read as unsigned, because a signed char above 0x7F would be negative and pass the
    // comparison.
    for (unsigned char c : script) EXPECT_LT(c, 0x80) << script;
  }
}

}  // namespace
