/*
 * Drives the text-level HTTP calls against a server inside the test process. Route() picks the
 * answer by target, while the fixture shortens the time-out before a test and puts the default
 * back after it. A failed call gives empty text, so the tests compare returned strings and, for
 * what was sent, the server's own record of requests.
 */
#include "public/HttpText.h"

#include <gtest/gtest.h>

#include "platform/net/LoopbackServer.h"

namespace {

const std::string kUtf8Body = "Grüße — Привет, 日本語, العربية 🙂\n";

std::string Route(const LoopbackServer::Request& r, LoopbackServer& s) {
  if (r.target == "/utf8") return LoopbackServer::Response(200, kUtf8Body);
  if (r.target == "/latin1") return LoopbackServer::Response(200, "caf\xE9");
  if (r.target == "/missing") return LoopbackServer::Response(404, "no such page");
  if (r.target == "/slow") {
    // Ten times the fixture's 300 ms time-out, so the client has given up well before this answer
    // is due.
    s.Wait(3000);
    return LoopbackServer::Response(200, "too late");
  }
  if (r.target == "/form") return LoopbackServer::Response(200, "ok:" + r.body);
  return LoopbackServer::Response(500, "");
}

class HttpText : public testing::Test {
 protected:
  void SetUp() override { SetHttpTimeoutMs(300); }
  // The time-out outlives the fixture; without this the default checked by HttpTextTimeout would
  // depend on the order of the tests.
  void TearDown() override { SetHttpTimeoutMs(HttpClient::DefaultTimeoutMs); }
  LoopbackServer server{Route};
};

}  // namespace

TEST_F(HttpText, Utf8BodyComesBackUnchanged) {
  EXPECT_EQ(HttpGetText(server.Url("/utf8")), kUtf8Body);
  EXPECT_EQ(server.Requests().at(0).Header("Accept-Charset"), "utf-8");
}

TEST_F(HttpText, MalformedUtf8IsReplacedNotPassedOn) {
  // E9 opens a three-byte UTF-8 sequence that never continues, so it becomes U+FFFD, which is EF
  // BF BD.
  EXPECT_EQ(HttpGetText(server.Url("/latin1")), "caf\xEF\xBF\xBD");
}

TEST_F(HttpText, EveryFailureGivesEmptyText) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/";
  // The slow one last: the test server answers one request at a time.
  for (const std::string& url : {server.Url("/missing"), refused, server.Url("/other"),
                                 std::string("ftp://127.0.0.1/"), std::string(""), server.Url("/slow")}) {
    EXPECT_EQ(HttpGetText(url), "") << url;
    EXPECT_EQ(HttpPostForm(url, {{"a", "1"}}), "") << url;
  }
}

TEST_F(HttpText, PostFormEncodesFields) {
  // Reserved signs become %XX and a blank becomes "+", so a real "+" has to go out as %2B. "Ç" is
  // two bytes in UTF-8, hence %C3%87.
  const std::string reply = HttpPostForm(server.Url("/form"), {{"pid", "14"},
                                                               {"uid", "{5E17A0C2-7B3D}"},
                                                               {"email", "ann+b@example.org"},
                                                               {"good", "Ça & co = 100%"}});
  EXPECT_EQ(reply,
            "ok:pid=14&uid=%7B5E17A0C2-7B3D%7D&email=ann%2Bb%40example.org&good=%C3%87a+%26+co+%3D+100%25");
  EXPECT_EQ(server.Requests().at(0).Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(HttpTextTimeout, DefaultIsThirtySeconds) {
  EXPECT_EQ(HttpTimeoutMs(), 30000);
}
