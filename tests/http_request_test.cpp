/*
 * Tests the request helpers: ParseRequestLine splits the first line into method and target,
 * RouteRequest picks a Route from them, and JoinQuery, HoldsHeaderEnd, HeaderValue, FormatResponse
 * and ReplyFor cover the query text, the end of the headers, header lookup and the reply. Each
 * table pairs an input with the exact result expected.
 */
#include "http_request.h"

#include <gtest/gtest.h>

namespace {

struct RouteCase {
  std::string request;
  Route route;
  std::string target;
};

// Prints only the request, so a failing parameter shows its raw bytes with escapes.
void PrintTo(const RouteCase& c, std::ostream* out) { *out << testing::PrintToString(c.request); }

class RouteRequestTest : public testing::TestWithParam<RouteCase> {};

// Checks the parsed target as well as the route, so a wrong route can be told apart from a wrong
// parse.
TEST_P(RouteRequestTest, RoutesOnTheExactTarget) {
  const RequestLine request = ParseRequestLine(GetParam().request);
  EXPECT_EQ(request.target, GetParam().target);
  EXPECT_EQ(RouteRequest(request), GetParam().route);
}

// /ping must match exactly, with no query, slash or other case, while /join matches any target
// starting with it and /consent needs its question mark. OPTIONS is Preflight whatever the target,
// and the method is taken in any case. A target needs one blank on each side: without the second,
// or after two blanks, it stays empty. A NUL ends the line, so one after the version is harmless
// but one inside the target cuts it short.
INSTANTIATE_TEST_SUITE_P(
    Requests, RouteRequestTest,
    testing::Values(RouteCase{"GET /ping HTTP/1.1\r\nHost: x\r\n\r\n", Route::Ping, "/ping"},
                    RouteCase{"GET /ping?x=1 HTTP/1.1\r\n", Route::NotFound, "/ping?x=1"},
                    RouteCase{"GET /ping/ HTTP/1.1\r\n", Route::NotFound, "/ping/"},
                    RouteCase{"GET /PING HTTP/1.1\r\n", Route::NotFound, "/PING"},
                    RouteCase{"GET /join HTTP/1.1\r\n", Route::Join, "/join"},
                    RouteCase{"GET /join? HTTP/1.1\r\n", Route::Join, "/join?"},
                    RouteCase{"GET /joinanything?a=b HTTP/1.1\r\n", Route::Join, "/joinanything?a=b"},
                    RouteCase{"GET /join/x?a=b HTTP/1.1\r\n", Route::Join, "/join/x?a=b"},
                    RouteCase{"POST /join?a=b HTTP/1.1\r\n\r\nbody", Route::Join, "/join?a=b"},
                    RouteCase{"POST /consent?join=1 HTTP/1.1\r\n", Route::Answer, "/consent?join=1"},
                    RouteCase{"GET /consent?x HTTP/1.1\r\n", Route::Answer, "/consent?x"},
                    RouteCase{"POST /consent HTTP/1.1\r\n", Route::NotFound, "/consent"},
                    RouteCase{"OPTIONS /join?a=b HTTP/1.1\r\n", Route::Preflight, "/join?a=b"},
                    RouteCase{"OPTIONS /ping HTTP/1.1\r\n", Route::Preflight, "/ping"},
                    RouteCase{"GET /ping", Route::NotFound, ""},             // no second blank
                    RouteCase{"GET", Route::NotFound, ""},
                    RouteCase{"", Route::NotFound, ""},
                    RouteCase{"GET /ping HTTP/1.1\nHost: x\n\n", Route::Ping, "/ping"},  // LF only
                    RouteCase{std::string("GET /ping HTTP/1.1\0\r\n", 20), Route::Ping, "/ping"},
                    RouteCase{std::string("GET /pi\0ng HTTP/1.1\r\n", 21), Route::NotFound, ""},
                    RouteCase{"GET  /ping HTTP/1.1\r\n", Route::NotFound, ""},  // two blanks
                    RouteCase{"get /ping HTTP/1.1\r\n", Route::Ping, "/ping"}));

TEST(ParseRequestLineTest, LineEndsAtFirstCrLfOrCoversAll) {
  // With CRLF the line stops at the first one; with LF only it covers the whole text, yet routing
  // still finds /ping since the target lies between the first two blanks.
  EXPECT_EQ(ParseRequestLine("GET /a HTTP/1.1\r\nX: y\r\n").line, "GET /a HTTP/1.1");
  EXPECT_EQ(ParseRequestLine("GET /a HTTP/1.1\nX: y\n").line, "GET /a HTTP/1.1\nX: y\n");
  EXPECT_EQ(ParseRequestLine(std::string("GET /a\0 HTTP/1.1", 16)).line, "GET /a");
  // One word gives the method alone.
  EXPECT_EQ(ParseRequestLine("OPTIONS").method, "OPTIONS");
}

TEST(JoinQueryTest, TextAfterTheFirstQuestionMark) {
  EXPECT_EQ(JoinQuery("/join"), "");
  EXPECT_EQ(JoinQuery("/join?"), "");
  EXPECT_EQ(JoinQuery("/joinanything?a=b"), "a=b");
  // Only the first question mark splits; later ones and percent escapes stay as received.
  EXPECT_EQ(JoinQuery("/join?a=1?b=2"), "a=1?b=2");
  EXPECT_EQ(JoinQuery("/join?game=Puzzle%20Game.gb&x=+"), "game=Puzzle%20Game.gb&x=+");
}

TEST(HoldsHeaderEndTest, AnEmptyLineEndsTheHeaders) {
  EXPECT_FALSE(HoldsHeaderEnd("GET /ping HTTP/1.1"));
  EXPECT_FALSE(HoldsHeaderEnd("GET /ping HTTP/1.1\r\n"));
  // A lone CR after the last header is not yet the end.
  EXPECT_FALSE(HoldsHeaderEnd("GET /ping HTTP/1.1\r\nHost: x\r\n\r"));
  EXPECT_TRUE(HoldsHeaderEnd("GET /ping HTTP/1.1\r\n\r\n"));
  EXPECT_TRUE(HoldsHeaderEnd("GET /ping HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_TRUE(HoldsHeaderEnd("GET /ping HTTP/1.1\nHost: x\n\n"));
}

TEST(HeaderValueTest, WholeHeaderLinesBeforeTheEmptyLine) {
  struct Case {
    std::string received;
    std::optional<std::string> value;
  };
  // Names compare without case and must match whole; values lose blanks and tabs at both ends;
  // repeats join with ", ". Only complete lines between the request line and the first empty line
  // count, and a NUL in an earlier header makes the lookup find nothing.
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nSec-Fetch-Mode: cors\r\n\r\n", "cors"},
      {"GET / HTTP/1.1\r\nsec-FETCH-mode:cors\r\n\r\n", "cors"},
      {"GET / HTTP/1.1\r\nSec-Fetch-Mode: \t cors \t\r\n\r\n", "cors"},
      {"GET / HTTP/1.1\nSec-Fetch-Mode: cors\n\n", "cors"},
      {"GET / HTTP/1.1\r\nSec-Fetch-Mode:\r\n\r\n", ""},
      {"GET / HTTP/1.1\r\nSec-Fetch-Mode: a\r\nX: y\r\nSec-Fetch-Mode: b\r\n\r\n", "a, b"},
      {"GET / HTTP/1.1\r\nSec-Fetch-Mode-X: cors\r\n\r\n", std::nullopt},
      {"GET / HTTP/1.1\r\nX-Sec-Fetch-Mode: cors\r\n\r\n", std::nullopt},
      {"GET /Sec-Fetch-Mode:cors HTTP/1.1\r\n\r\n", std::nullopt},             // the request line
      {"GET / HTTP/1.1\r\n\r\nSec-Fetch-Mode: cors\r\n", std::nullopt},      // the body
      {"GET / HTTP/1.1\r\nSec-Fetch-Mode: cors", std::nullopt},                // a line cut short
      {std::string("GET / HTTP/1.1\r\nX: \0\r\nSec-Fetch-Mode: cors\r\n\r\n", 46), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HeaderValue(c.received, "Sec-Fetch-Mode"), c.value) << testing::PrintToString(c.received);
}

TEST(FormatResponseTest, FixedHeadersAndLength) {
  // Content-Length is the body's byte count, 4 for "pong"; Access-Control-Allow-Origin: * lets a
  // page on any origin read the reply.
  EXPECT_EQ(FormatResponse("HTTP/1.1 200 OK", "pong"),
            "HTTP/1.1 200 OK\r\n"
            "Content-Type: text/plain\r\n"
            "Access-Control-Allow-Origin: *\r\n"
            "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
            "Access-Control-Allow-Headers: Content-Type\r\n"
            "Connection: close\r\n"
            "Content-Length: 4\r\n"
            "\r\n"
            "pong");
}

TEST(ReplyForTest, EachRouteHasItsReply) {
  struct Case {
    Route route;
    bool started;
    std::string_view status;
    std::string_view body;
  };
  // The started flag chooses between the two Join replies; the other routes are checked with one
  // value each, and Preflight has an empty body.
  for (const Case& c : {Case{Route::Ping, false, "HTTP/1.1 200 OK", "pong"},
                        Case{Route::Join, true, "HTTP/1.1 200 OK", "Launcher started."},
                        Case{Route::Join, false, "HTTP/1.1 500 Internal Server Error", "Failed to start launcher."},
                        Case{Route::Preflight, true, "HTTP/1.1 204 No Content", ""},
                        Case{Route::NotFound, true, "HTTP/1.1 404 Not Found", "Not Found"}}) {
    const Reply reply = ReplyFor(c.route, c.started);
    EXPECT_EQ(reply.statusLine, c.status);
    EXPECT_EQ(reply.body, c.body);
  }
}

}  // namespace
