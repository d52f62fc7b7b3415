/*
 * Tests HandleRequest, which turns received bytes into a response using the open questions in
 * JoinQuestions, the time in milliseconds and three calls: one writing a log line, one starting
 * the launcher with a query, one making a ticket. A join the browser opens as a page gets a
 * question page whose buttons post to /consent with a ticket; only a same-origin POST of that
 * ticket, more than a second after it was asked, starts the query. Each test drives a Server that
 * keeps this state across Send calls.
 */
#include "http_handler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The server around HandleRequest, with a launcher that only records its queries.
struct Server {
  // Kept across calls, so a later press can answer a question an earlier navigation opened.
  JoinQuestions questions;
  std::vector<std::string> log;
  std::vector<std::string> started;
  // What the launcher reports; tests set it false to see the failure replies.
  bool launcherStarts = true;
  // Each question takes the next value, so the first page's ticket and the re-asked one differ by
  // one, as the expected actions show.
  uint64_t nextTicket = 0x00c0ffee12345678;

  std::string Send(const std::string& received, uint64_t nowMs) {
    const ServerCalls calls{[&](std::string_view line) { log.emplace_back(line); },
                            [&](std::string_view query) {
                              started.emplace_back(query);
                              return launcherStarts;
                            },
                            [&] { return nextTicket++; }};
    // A new ServerCalls on each call, whose lambdas write into this Server's log, started list and
    // ticket counter.
    return HandleRequest(received, questions, nowMs, calls);
  }
};

// The headers a browser sends when another site opens /join as a page, which is the case that asks
// the player.
std::string Navigation(const std::string& target) {
  return "GET " + target +
         " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\n"
         "Sec-Fetch-Dest: document\r\n\r\n";
}

// A press on a button of the question page, as the browser sends it, or another site's copy.
std::string Press(const std::string& action, const std::string& site = "same-origin",
                  const std::string& method = "POST") {
  // Host and Origin name the listener itself; site and method default to a genuine press and are
  // changed to build the refused copies.
  return method + " " + action + " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nOrigin: http://127.0.0.1:8080\r\n"
         "Sec-Fetch-Site: " + site + "\r\nSec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: document\r\n"
         "Content-Length: 0\r\n\r\n";
}

// The target a button of the page posts to.
std::string Action(const std::string& page, const std::string& button) {
  const std::string mark = "action=\"/consent?" + button + "=";
  const size_t at = page.find(mark);
  // Skips the 8 characters of action=" and keeps the rest of the mark plus a 16-character ticket:
  // for join, 14 + 16 = 30 characters, "/consent?join=" and the ticket. Empty when the button is
  // not on the page.
  return at == std::string::npos ? "" : page.substr(at + 8, mark.size() - 8 + 16);
}

// Everything after the first empty line, to check against Content-Length.
std::string Body(const std::string& response) { return response.substr(response.find("\r\n\r\n") + 4); }

const std::string kQuery = "host=192.0.2.7&game=Puzzle%20Game.gb&password=s3cret";

TEST(HandleRequestTest, ANavigationAsksAndOnlyALateJoinPressStartsItsQuery) {
  Server server;
  const std::string page = server.Send(Navigation("/join?" + kQuery), 0);
  EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"));
  for (const char* header : {"\r\nX-Frame-Options: DENY\r\n", "frame-ancestors 'none'", "default-src 'none';"})
    EXPECT_NE(page.find(header), std::string::npos) << header;
  EXPECT_EQ(page.find("Access-Control-Allow-Origin"), std::string::npos);  // no other page may read it
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The navigation is logged with the three Fetch headers that made it need consent.
  EXPECT_EQ(server.log, (std::vector<std::string>{
                            "Request: GET /join?" + kQuery + " HTTP/1.1",
                            "Join needs the player's consent: the browser opened it as a page or in a frame, not a "
                            "page's script (Sec-Fetch-Site: cross-site, Sec-Fetch-Mode: navigate, Sec-Fetch-Dest: document)"}));

  const std::string join = Action(page, "join");
  ASSERT_EQ(join, "/consent?join=00c0ffee12345678");
  // Pressed within a second: the second press of a double click. The page comes again.
  const std::string again = server.Send(Press(join), 999);
  // 999 ms after asking is within the one-second window, taken as a double click: a new question
  // opens instead of a start.
  EXPECT_EQ(server.log.back(), "Join pressed within 1 s of its question: asked again");
  const std::string joinAgain = Action(again, "join");
  EXPECT_EQ(joinAgain, "/consent?join=00c0ffee12345679");
  EXPECT_TRUE(server.started.empty());

  // 2000 ms is 1001 ms after the re-ask at 999, past the window, so this press starts the query.
  const std::string done = server.Send(Press(joinAgain), 2000);
  EXPECT_EQ(server.started, std::vector<std::string>{kQuery});
  EXPECT_TRUE(done.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_NE(done.find("<h1>Launcher started.</h1>"), std::string::npos);
  EXPECT_EQ(server.log.back(), "Join confirmed by the player");
  // Each question is answered once.
  for (const std::string& used : {join, joinAgain}) {
    // The first ticket was replaced by the re-ask and the second was used, so neither finds a
    // question and the launcher started only once.
    EXPECT_TRUE(server.Send(Press(used), 3000).starts_with("HTTP/1.1 404 Not Found\r\n"));
    EXPECT_EQ(server.log.back(), "Join answer refused: no open question has that ticket");
  }
  EXPECT_EQ(server.started.size(), 1u);
}

TEST(HandleRequestTest, OnlyAPressOnTheListenersOwnPageAnswers) {
  Server server;
  const std::string page = server.Send(Navigation("/join?" + kQuery), 0);
  const std::string join = Action(page, "join");
  const std::string cancel = Action(page, "cancel");
  for (const std::string& forged : {Press(join, "cross-site"), Press(join, "same-site"), Press(join, "none"),
                                    Press(join, "same-origin", "GET"), "POST " + join + " HTTP/1.1\r\n\r\n"}) {
    // Each copy is refused with 403: another site, the same site, no site, a GET, or no Fetch
    // headers at all. None starts the launcher and the question stays open.
    EXPECT_TRUE(server.Send(forged, 5000).starts_with("HTTP/1.1 403 Forbidden\r\n")) << forged;
    EXPECT_TRUE(server.log.back().starts_with("Join answer refused: not a press on the listener's own question page"));
  }
  // Tickets are matched exactly, so the same digits in upper case find nothing.
  EXPECT_TRUE(server.Send(Press("/consent?join=00C0FFEE12345678"), 5000).starts_with("HTTP/1.1 404"));
  // Only join and cancel answer a question; leave finds nothing.
  EXPECT_TRUE(server.Send(Press("/consent?leave=00c0ffee12345678"), 5000).starts_with("HTTP/1.1 404"));
  EXPECT_TRUE(server.started.empty());

  // The question stayed open through all of that; Cancel closes it.
  EXPECT_NE(server.Send(Press(cancel), 5000).find("<h1>Nothing was joined.</h1>"), std::string::npos);
  EXPECT_EQ(server.log.back(), "Join cancelled by the player");
  EXPECT_TRUE(server.Send(Press(join), 6000).starts_with("HTTP/1.1 404"));
  EXPECT_TRUE(server.started.empty());
}

TEST(HandleRequestTest, JoinsAtOnceAreRefusedOrStartedAsBefore) {
  Server server;
  const std::string noCors = "GET /join?game=x HTTP/1.1\r\nSec-Fetch-Mode: no-cors\r\nSec-Fetch-Dest: image\r\n\r\n";
  // A no-cors request such as an image is refused at once and opens no question.
  EXPECT_EQ(server.Send(noCors, 0), FormatResponse("HTTP/1.1 403 Forbidden", "Join refused."));
  EXPECT_EQ(server.log.back(), "Join refused: a no-cors request (an image, script, style, beacon or no-cors fetch), "
                               "not a page's script (Sec-Fetch-Site: -, Sec-Fetch-Mode: no-cors, Sec-Fetch-Dest: image)");
  const std::string fetch = "GET /join?game=x HTTP/1.1\r\nSec-Fetch-Mode: cors\r\nSec-Fetch-Dest: empty\r\n\r\n";
  // A cors fetch and a request without Fetch headers start at once, with no question; the second
  // fails because the launcher reports false.
  EXPECT_EQ(server.Send(fetch, 0), FormatResponse("HTTP/1.1 200 OK", "Launcher started."));
  server.launcherStarts = false;
  EXPECT_EQ(server.Send("GET /join?game=y HTTP/1.1\r\n\r\n", 0),
            FormatResponse("HTTP/1.1 500 Internal Server Error", "Failed to start launcher."));
  EXPECT_EQ(server.started, (std::vector<std::string>{"game=x", "game=y"}));
  EXPECT_TRUE(server.questions.open.empty());

  // A confirmed join that cannot start says so on its page.
  const std::string page = server.Send(Navigation("/join?game=z"), 0);
  // launcherStarts is still false, so the confirmed press returns 500 on its page.
  EXPECT_TRUE(server.Send(Press(Action(page, "join")), 1000).starts_with("HTTP/1.1 500 Internal Server Error\r\n"));
}

TEST(HandleRequestTest, ThePageShowsTheJoinAsTextAndNeverThePassword) {
  struct Case {
    std::string query;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"host=192.0.2.7&port=55436&core=gambatte&game=Tetris%20(World).gb&crc=EE33042D&nickname=Zo%C3%AB&password=s3cret",
       {"<tr><th>Host</th><td>192.0.2.7</td></tr>", "<th>Port</th><td>55436</td>", "<td>gambatte</td>",
        "<td>Tetris (World).gb</td>", "<th>CRC</th><td>EE33042D</td>", "<td>Zo\xC3\xAB</td>"},
       {"s3cret", "<th>Relay"}},
      {"host=192.0.2.7&relay=198.51.100.7&session=q3K9&game=g",
       {"<tr><th>Relay server</th><td>198.51.100.7</td></tr>"}, {"<th>Host", "<th>Port", "<th>Core", "<th>CRC"}},
      {"game=%3Cimg%20src%3Dx%20onerror%3D%22a()%22%3E&nickname=%27%26amp%3B",
       {"<td>&lt;img src=x onerror=&quot;a()&quot;&gt;</td>", "<td>&#39;&amp;amp;</td>"}, {"<img"}},
      // What would change how the text reads unseen: controls, and right-to-left overrides.
      {"host=evil%E2%80%AEmoc.elpmaxe&game=a%0Ab%C2%85c%E2%81%A6",
       {"<td>evil\xEF\xBF\xBDmoc.elpmaxe</td>", "<td>a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD</td>"},
       {"\xE2\x80\xAE", "\xE2\x81\xA6", "\xC2\x85"}},
  };
  for (const Case& c : cases) {
    Server server;
    const std::string page = server.Send(Navigation("/join?" + c.query), 0);
    const std::string body = Body(page);
    // Content-Length must count the bytes of the escaped body.
    EXPECT_NE(page.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    for (const std::string& text : c.shown) EXPECT_NE(body.find(text), std::string::npos) << c.query << ": " << text;
    for (const std::string& text : c.absent) EXPECT_EQ(body.find(text), std::string::npos) << c.query << ": " << text;
  }
}

TEST(HandleRequestTest, AtMostSixteenQuestionsStayOpen) {
  Server server;
  const std::string first = Action(server.Send(Navigation("/join?game=0"), 0), "join");
  for (int i = 1; i <= 16; ++i) server.Send(Navigation("/join?game=" + std::to_string(i)), 0);
  // Seventeen navigations, one more than the limit, leave kMaxOpenQuestions open; the first one
  // asked is the one dropped, so its press finds nothing.
  EXPECT_EQ(server.questions.open.size(), kMaxOpenQuestions);
  EXPECT_TRUE(server.Send(Press(first), 2000).starts_with("HTTP/1.1 404"));
  EXPECT_TRUE(server.started.empty());
}

}  // namespace
