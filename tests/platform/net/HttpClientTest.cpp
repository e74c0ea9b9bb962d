/*
 * Drives HttpClient against a LoopbackServer whose handler, Route, picks a canned reply by request
 * target. Tests that need a server start their own, so its request log begins empty. The server
 * logs a request before it answers, so once the client has its reply the test can inspect what was
 * sent. Failures come back in HttpResult as ok, status and error, and the tests read those fields
 * instead of catching exceptions.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/net/LoopbackServer.h"

namespace {

// Matches the target exactly, and an unknown one gets 400. "/echo" returns the request body under
// the request's own Content-Type, which lets a test read back what the client posted.
std::string Route(const LoopbackServer::Request& r, LoopbackServer& s) {
  if (r.target == "/text") return LoopbackServer::Response(200, "plain reply");
  if (r.target == "/missing") return LoopbackServer::Response(404, "not here");
  if (r.target == "/broken") return LoopbackServer::Response(500, "oops");
  if (r.target == "/big") return LoopbackServer::Response(200, std::string(1000, 'x'));
  if (r.target == "/slow") {
    // Wait gives up early when the server stops, so the destructor's join need not sit out the
    // full 3 seconds.
    s.Wait(3000);
    return LoopbackServer::Response(200, "late");
  }
  if (r.target == "/moved") return LoopbackServer::Response(302, "", "text/plain", "Location: /text\r\n");
  if (r.target == "/to-ftp")
    return LoopbackServer::Response(302, "", "text/plain", "Location: ftp://127.0.0.1/file\r\n");
  if (r.target == "/echo") return LoopbackServer::Response(200, r.body, r.Header("Content-Type"));
  return LoopbackServer::Response(400, "bad");
}

}  // namespace

TEST(HttpClient, GetReturnsBodyAndSendsAcceptCharset) {
  LoopbackServer server(Route);
  HttpClient client;
  const HttpResult r = client.Get(server.Url("/text"));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "plain reply");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Accept-Charset"), "utf-8");
}

TEST(HttpClient, FailuresAreReportedNotThrown) {
  LoopbackServer server(Route);
  HttpClient client;
  // Far shorter than the 3000 ms that "/slow" takes, so that case ends by time-out and the test
  // stays quick.
  client.SetTimeoutMs(300);
  struct Case {
    std::string url;
    // The expected status: 0 when no HTTP reply was received, -1 when the test leaves the status
    // unchecked.
    long status;
  } cases[] = {
      {server.Url("/missing"), 404},
      {server.Url("/broken"), 500},
      {"http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/", 0},
      {"ftp://127.0.0.1/file", 0},
      {"file:///etc/hostname", 0},
      {"not a url", 0},
      {server.Url("/to-ftp"), -1},  // a redirect to another scheme is refused
      {server.Url("/slow"), 0},     // last: the test server answers one request at a time
  };
  for (const auto& c : cases) {
    const HttpResult r = client.Get(c.url);
    EXPECT_FALSE(r.ok) << c.url;
    EXPECT_FALSE(r.error.empty()) << c.url;
    if (c.status >= 0) {
      EXPECT_EQ(r.status, c.status) << c.url;
    }
  }
}

TEST(HttpClient, ErrorStatusKeepsBody) {
  LoopbackServer server(Route);
  const HttpResult r = HttpClient().Get(server.Url("/missing"));
  EXPECT_FALSE(r.ok);
  // A 404 makes ok false, yet the body the server sent is still handed over beside the error text.
  EXPECT_EQ(r.body, "not here");
  EXPECT_EQ(r.error, "HTTP status 404");
}

TEST(HttpClient, FollowsRedirectOnSameScheme) {
  LoopbackServer server(Route);
  const HttpResult r = HttpClient().Get(server.Url("/moved"));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, "plain reply");
}

TEST(HttpClient, ReplyLargerThanLimitFails) {
  LoopbackServer server(Route);
  HttpClient client;
  client.SetMaxBodyBytes(100);
  const HttpResult r = client.Get(server.Url("/big"));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;
  // The reply is exactly 1000 bytes long, so a limit equal to the size still passes; only a larger
  // body fails.
  client.SetMaxBodyBytes(1000);
  EXPECT_TRUE(client.Get(server.Url("/big")).ok);
}

TEST(HttpClient, FormEncoding) {
  struct Case {
    HttpFields fields;
    std::string encoded;
  } cases[] = {
      {{}, ""},
      {{{"a", "1"}}, "a=1"},
      {{{"version", "2.06.108"}, {"pid", "12"}}, "version=2.06.108&pid=12"},
      {{{"q", "a b&c=d"}}, "q=a+b%26c%3Dd"},
      {{{"name", "J\xC3\xBCrgen"}}, "name=J%C3%BCrgen"},
      {{{"k+", "~-._*/%"}}, "k%2B=~-._%2A%2F%25"},
      {{{"", ""}}, "="},
  };
  // A space becomes "+", while "~", "-", "." and "_" stay as they are and "*" is escaped. Other
  // text is escaped byte by byte, so the two UTF-8 bytes of one letter give "%C3%BC". Fields keep
  // their order, and an empty pair still yields "=".
  for (const auto& c : cases) EXPECT_EQ(EncodeFormFields(c.fields), c.encoded);
}

TEST(HttpClient, PostFormSendsEncodedFields) {
  LoopbackServer server(Route);
  const HttpResult r = HttpClient().PostForm(server.Url("/echo"), {{"mail", "a@b.c"}, {"text", "x y"}});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, "mail=a%40b.c&text=x+y");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "POST");
  EXPECT_EQ(server.Requests()[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(HttpClient, HeaderGivenByCallerReplacesOwn) {
  LoopbackServer server(Route);
  HttpClient client;
  // The trailing space marks this line as the caller's. The client's own header would end right
  // after "urlencoded", and the last check searches for exactly that form to show it was not sent
  // as well.
  client.AddHeader("Content-Type: application/x-www-form-urlencoded ");
  client.SetUserAgent("TestAgent/1");
  ASSERT_TRUE(client.PostForm(server.Url("/echo"), {{"a", "1"}}).ok);
  const auto req = server.Requests().at(0);
  EXPECT_EQ(req.Header("User-Agent"), "TestAgent/1");
  EXPECT_EQ(req.headers.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
}

TEST(HttpClient, PostMultipartSendsFieldsAndFile) {
  LoopbackServer server(Route);
  // The process id keeps test runs that go on side by side from sharing a file.
  const std::string path = testing::TempDir() + "upload-" + std::to_string(getpid()) + ".txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // upload reads it.
  std::ofstream(path) << "file body 123";
  // A part lists name, value, file path, file name and content type. A part with a path takes its
  // body from that file.
  const HttpResult r = HttpClient().PostMultipart(
      server.Url("/echo"), {{"field", "value 1", "", "", ""}, {"file", "", path, "shot.png", "image/png"}});
  // Removed before the assertion, which could otherwise leave the test early and the file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(r.ok) << r.error;
  const std::string body = server.Requests().at(0).body;
  EXPECT_NE(server.Requests()[0].Header("Content-Type").find("multipart/form-data; boundary="),
            std::string::npos);
  // The blank line comes straight after the name, so a plain field carries neither a file name nor
  // a Content-Type.
  EXPECT_NE(body.find("name=\"field\"\r\n\r\nvalue 1\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("name=\"file\"; filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\nfile body 123"),
            std::string::npos)
      << body;

  // A file that cannot be opened fails the whole request instead of sending an empty part.
  const HttpResult missing =
      HttpClient().PostMultipart(server.Url("/echo"), {{"f", "", "/no/such/file", "", ""}});
  EXPECT_FALSE(missing.ok);
}

TEST(HttpClient, HttpsToPlainServerFailsCleanly) {
  // A TLS handshake against a plain HTTP listener must fail, not fall back.
  LoopbackServer server(Route);
  HttpClient client;
  // The server looks for the blank line that ends HTTP headers and waits up to 2 seconds for more
  // bytes, so this shorter limit bounds the test.
  client.SetTimeoutMs(500);
  const HttpResult r = client.Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/text");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.body, "plain reply");
}

TEST(HttpClient, AReplyThatStallsEndsAtTheReadTimeOutAndACancelEndsAnyRequest) {
  LoopbackServer server(Route);
  HttpClient client;
  // The overall limit is set far out of reach, so only the 300 ms read limit can end the "/slow"
  // request, which sends nothing for 3 seconds.
  client.SetTimeoutMs(60000);
  client.SetReadTimeoutMs(300);
  EXPECT_TRUE(client.Get(server.Url("/text")).ok);  // a quick reply is untouched
  const HttpResult stalled = client.Get(server.Url("/slow"));
  EXPECT_FALSE(stalled.ok);
  EXPECT_EQ(stalled.error, "no data for 300 ms");

  // The test server answers one request at a time: this one waits behind the slow one.
  std::atomic<bool> cancel{true};
  HttpClient cancelled;
  // The client is given the flag's address. The flag is declared before the client and so outlives
  // it.
  cancelled.SetCancelFlag(&cancel);
  // The flag is already set when the request starts, and the error must name the cancel rather
  // than a time-out.
  const HttpResult r = cancelled.Get(server.Url("/text"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "cancelled");
}

TEST(HttpClient, AFilePartCanComeFromMemory) {
  LoopbackServer server(Route);
  // The length is given because the text holds a zero byte; without it the string would end after
  // "a".
  const std::string bytes("a\0b\xFF", 4);
  // With an empty path the value itself is the file's content, and it must arrive byte for byte,
  // zero and 0xFF included.
  const HttpResult r =
      HttpClient().PostMultipart(server.Url("/echo"), {{"file", bytes, "", "shot.png", "image/png"}});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_NE(
      r.body.find("name=\"file\"; filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\n" + bytes + "\r\n"),
      std::string::npos);
}
