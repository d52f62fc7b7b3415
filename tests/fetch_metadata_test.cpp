#include "fetch_metadata.h"

#include <gtest/gtest.h>

#include "http_request.h"

namespace {

using enum JoinVerdict;

std::string Request(const std::string& headers, const std::string& target = "/join?game=x") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n" + headers + "\r\n";
}

std::string Fetch(const std::string& mode, const std::string& dest) {
  return Request("Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: " + mode + "\r\nSec-Fetch-Dest: " + dest + "\r\n");
}

JoinVerdict Judge(std::string_view received) { return JudgeJoin(ReadFetchMetadata(received)).verdict; }

// Every mode and destination Chromium and Firefox send, with what each request is.
TEST(JudgeJoinTest, EachKindOfBrowserRequest) {
  struct Case {
    std::string received;
    JoinVerdict verdict;
  };
  const Case cases[] = {
      {Request(""), Join},                             // curl, the tests, a browser without Fetch Metadata
      {Fetch("cors", "empty"), Join},                  // fetch, XMLHttpRequest, EventSource
      {Request("Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: cors\r\n"), Join},  // before Sec-Fetch-Dest
      {Fetch("navigate", "document"), Ask},            // a link, location, window.open, a form
      {Fetch("navigate", "iframe"), Ask},
      {Fetch("navigate", "frame"), Ask},
      {Fetch("navigate", "fencedframe"), Ask},
      {Fetch("navigate", "embed"), Ask},
      {Fetch("navigate", "object"), Ask},
      {Fetch("no-cors", "embed"), Ask},                // <embed> and <object> before they navigated
      {Fetch("no-cors", "object"), Ask},
      {Fetch("navigate", "a-destination-to-come"), Ask},
      {Request("Sec-Fetch-Site: none\r\nSec-Fetch-Mode: navigate\r\nSec-Fetch-User: ?1\r\nSec-Fetch-Dest: document\r\n"), Ask},
      {Fetch("no-cors", "image"), Refuse},             // <img>
      {Fetch("no-cors", "script"), Refuse},            // <script>
      {Fetch("no-cors", "style"), Refuse},             // <link rel=stylesheet>
      {Fetch("no-cors", "audio"), Refuse},
      {Fetch("no-cors", "video"), Refuse},
      {Fetch("no-cors", "empty"), Refuse},             // sendBeacon, fetch with mode "no-cors"
      {Fetch("cors", "image"), Refuse},                // <img crossorigin>
      {Fetch("cors", "script"), Refuse},               // a module script
      {Fetch("cors", "style"), Refuse},
      {Fetch("cors", "font"), Refuse},
      {Fetch("cors", "json"), Refuse},
      {Fetch("cors", "manifest"), Refuse},
      {Fetch("cors", "track"), Refuse},
      {Fetch("cors", "audioworklet"), Refuse},
      {Fetch("cors", "paintworklet"), Refuse},
      {Fetch("cors", "report"), Refuse},
      {Fetch("cors", "webidentity"), Refuse},
      {Fetch("same-origin", "worker"), Refuse},
      {Fetch("same-origin", "sharedworker"), Refuse},
      {Fetch("same-origin", "serviceworker"), Refuse},
      {Fetch("same-origin", "xslt"), Refuse},
      {Fetch("same-origin", "empty"), Refuse},
      {Fetch("websocket", "websocket"), Refuse},
      {Fetch("cors", "a-destination-to-come"), Refuse},
      {Fetch("a-mode-to-come", "empty"), Refuse},
      {Request("Sec-Fetch-Site: cross-site\r\n"), Refuse},  // no mode: no browser we know
      {Request("Sec-Fetch-Dest: empty\r\n"), Refuse},
      // Names in any case; values as browsers write them, blanks around them aside.
      {Request("SEC-FETCH-MODE: navigate\r\nsec-fetch-dest: document\r\n"), Ask},
      {Request("sec-fetch-mode:no-cors\r\nSec-Fetch-DEST: image\r\n"), Refuse},
      {Request("Sec-Fetch-Mode: \t navigate \t\r\n"), Ask},
      {Request("Sec-Fetch-Mode: Navigate\r\nSec-Fetch-Dest: Document\r\n"), Refuse},
      {Request("Sec-Fetch-Mode: cors\r\nSec-Fetch-Mode: navigate\r\n"), Refuse},  // "cors, navigate"
      {"GET /join?game=x HTTP/1.1\nSec-Fetch-Mode: navigate\nSec-Fetch-Dest: document\n\n", Ask},
      // A blank before the colon makes another name, which HTTP forbids and no browser
      // writes; a program that writes it could as well send no Fetch Metadata at all.
      {Request("Sec-Fetch-Mode : navigate\r\n"), Join},
  };
  for (const Case& c : cases) EXPECT_EQ(Judge(c.received), c.verdict) << testing::PrintToString(c.received);
}

// What was not read could have said "navigate" or "no-cors": a request whose headers are
// cut, at the 4095-byte edge or before a NUL, never joins at once.
TEST(JudgeJoinTest, HeadersCutShortNeverJoinAtOnce) {
  const std::string longQuery = "/join?game=" + std::string(4000, 'g');
  struct Case {
    std::string received;
    JoinVerdict verdict;
  };
  const Case cases[] = {
      {Request("Sec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: document\r\n", longQuery), Ask},
      {Request("Cookie: " + std::string(4100, 'c') + "\r\n"), Ask},  // no Fetch Metadata read
      {Request("Sec-Fetch-Mode: cors\r\nSec-Fetch-Dest: empty\r\nCookie: " + std::string(4100, 'c') + "\r\n"), Ask},
      {Request("Sec-Fetch-Mode: no-cors\r\nCookie: " + std::string(4100, 'c') + "\r\n"), Refuse},
      {Request(std::string("X: ") + '\0' + "\r\nSec-Fetch-Mode: cors\r\n"), Ask},
  };
  for (const Case& c : cases) {
    const std::string received = c.received.substr(0, kMaxRequestBytes);
    EXPECT_EQ(Judge(received), c.verdict) << testing::PrintToString(received.substr(received.size() - 60));
  }
  // Cut anywhere, a request that is asked about or refused never joins.
  for (const std::string& whole : {Fetch("navigate", "document"), Fetch("no-cors", "image"), Fetch("cors", "font"),
                                   Request("Sec-Fetch-Dest: iframe\r\nSec-Fetch-Mode: navigate\r\n")}) {
    for (size_t cut = 0; cut < whole.size(); ++cut)
      EXPECT_NE(Judge(whole.substr(0, cut)), Join) << testing::PrintToString(whole.substr(0, cut));
  }
}

}  // namespace
