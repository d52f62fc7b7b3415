/*
 * Keeps the open join questions and turns them into HTML pages. AskPlayer stores a question under
 * its ticket, and QuestionPage shows it with two forms whose actions carry that ticket in hex.
 * TakeAnswer checks that a press came from such a page, finds the question by its ticket and
 * removes it. OutcomePage shows what came of the press. The questions live in the caller's
 * JoinQuestions, and each page uses kPageHeaders and kStyle.
 */
#include "join_consent.h"

#include <algorithm>

#include "fetch_metadata.h"
#include "join_query.h"

namespace {

constexpr std::string_view kAnswerPrefix = "/consent?";
// Sixteen hex digits, one for each four bits of the 64-bit ticket.
constexpr size_t kTicketDigits = 16;

// The one inline style of the pages; its hash in the policy lets it, and nothing else, apply.
constexpr std::string_view kStyle =
    "body{font:15px/1.45 system-ui,sans-serif;margin:0;background:#f4f6f9;color:#1b1f24}"
    "main{max-width:520px;margin:32px auto;background:#fff;border:1px solid #d5dbe3;border-radius:10px;"
    "padding:24px 28px}"
    "h1{font-size:20px;margin:0 0 6px}"
    "p{margin:0 0 16px;color:#4a5563}"
    "table{border-collapse:collapse;width:100%}"
    "th{text-align:left;font-weight:normal;color:#4a5563;padding:4px 16px 4px 0;vertical-align:top;width:7em}"
    "td{font-weight:600;padding:4px 0;overflow-wrap:anywhere}"
    ".answers{display:flex;justify-content:flex-end;gap:10px;margin-top:20px}"
    "button{font:inherit;padding:8px 20px;border:0;border-radius:6px;background:#e4e9f0;color:#1b1f24;"
    "cursor:pointer}"
    "button.join{background:#1f6fc0;color:#fff}";

// Nothing loads from anywhere, no script runs, forms go only to the listener itself, and
// no page may show these in a frame (the header of old browsers and the policy of new).
// The hash is base64 of the SHA-256 of kStyle: printf %s "$style" | openssl dgst -sha256 -binary | base64
constexpr std::string_view kPageHeaders =
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-Security-Policy: default-src 'none'; style-src 'sha256-Wsu/EPtEaXgFX8OwLknOFxPojP28SqHZ+Am371K0LZk='; "
    "form-action 'self'; frame-ancestors 'none'; base-uri 'none'\r\n"
    "X-Frame-Options: DENY\r\n"
    "Cross-Origin-Opener-Policy: same-origin\r\n"
    "Cache-Control: no-store\r\n"
    "Connection: close\r\n";

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Bytes of a character that would change how the text around it reads without being seen:
// C0 and C1 controls, DEL, and the bidirectional marks, embeddings, overrides and isolates
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069). 0 for any other byte.
size_t HiddenCharacterBytes(std::string_view text) {
  // Past the end this returns 0, which matches none of the multi-byte cases, so a sequence cut off
  // at the end of the text is not treated as hidden.
  const auto at = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  if (at(0) < 0x20 || at(0) == 0x7F) return 1;
  if (at(0) == 0xC2 && at(1) >= 0x80 && at(1) <= 0x9F) return 2;
  if (at(0) == 0xD8 && at(1) == 0x9C) return 2;
  if (at(0) == 0xE2 && at(1) == 0x80 && (at(2) == 0x8E || at(2) == 0x8F || (at(2) >= 0xAA && at(2) <= 0xAE)))
    return 3;
  if (at(0) == 0xE2 && at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9) return 3;
  return 0;
}

// value as HTML text: the five markup characters as references, hidden characters as U+FFFD.
void AppendText(std::string& html, std::string_view value) {
  while (!value.empty()) {
    // A hidden character becomes one U+FFFD however many bytes it has: the three bytes of U+200E
    // give one replacement, not three.
    if (const size_t hidden = HiddenCharacterBytes(value)) {
      html += kReplacement;
      value.remove_prefix(hidden);
      continue;
    }
    switch (value.front()) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      case '\'': html += "&#39;"; break;
      // All other bytes are copied as they are, so other UTF-8 characters pass through unchanged.
      default: html += value.front();
    }
    value.remove_prefix(1);
  }
}

std::string TicketText(uint64_t ticket) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(kTicketDigits, '0');
  // Fills the text from the right, four bits at a time, so 0x1f becomes "000000000000001f".
  for (size_t i = kTicketDigits; i-- > 0; ticket >>= 4) text[i] = kDigits[ticket & 0xF];
  return text;
}

std::optional<uint64_t> ParseTicket(std::string_view text) {
  // Only the exact form that TicketText writes is accepted: 16 digits with lowercase a to f.
  // Uppercase, shorter or longer text gives nothing.
  if (text.size() != kTicketDigits) return std::nullopt;
  uint64_t ticket = 0;
  for (const char c : text) {
    const int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    ticket = (ticket << 4) | static_cast<uint64_t>(digit);
  }
  return ticket;
}

bool FromQuestionPage(const RequestLine& request, std::string_view received) {
  // The method must be POST and the Fetch Metadata must describe a same-origin navigation to a
  // document, which is how the page's forms submit.
  const FetchMetadata metadata = ReadFetchMetadata(received);
  return request.method == "POST" && metadata.site == "same-origin" && metadata.mode == "navigate" &&
         metadata.dest == "document";
}

// The title and main are inserted as they are, so any text from the request must already have
// passed through AppendText.
std::string HtmlResponse(std::string_view statusLine, std::string_view title, std::string_view main) {
  std::string body =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  body += title;
  body += "</title>\n<style>";
  body += kStyle;
  body += "</style>\n</head>\n<body>\n<main>\n";
  body += main;
  body += "</main>\n</body>\n</html>\n";

  std::string response(statusLine);
  response += "\r\n";
  response += kPageHeaders;
  // Content-Length counts the bytes of the whole HTML body.
  response += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  response += body;
  return response;
}

void AppendRow(std::string& html, std::string_view label, std::string_view value) {
  // A missing or empty parameter leaves out its whole row. The label is fixed text and is not
  // escaped.
  if (value.empty()) return;
  html += "<tr><th>";
  html += label;
  html += "</th><td>";
  AppendText(html, value);
  html += "</td></tr>\n";
}

}  // namespace

void AskPlayer(JoinQuestions& questions, std::string_view query, uint64_t ticket, uint64_t nowMs) {
  // When the list is full, the front entry is dropped; new questions are appended, so the front
  // entry is the oldest.
  if (questions.open.size() >= kMaxOpenQuestions) questions.open.erase(questions.open.begin());
  questions.open.push_back({ticket, std::string(query), nowMs});
}

Answer TakeAnswer(JoinQuestions& questions, const RequestLine& request, std::string_view received,
                  uint64_t nowMs) {
  // This check comes first, so a press from anywhere else is refused without looking up or closing
  // any question.
  if (!FromQuestionPage(request, received)) return {AnswerOutcome::NotFromPage, {}};
  std::string_view target = request.target;
  if (!target.starts_with(kAnswerPrefix)) return {AnswerOutcome::NotOpen, {}};
  target.remove_prefix(kAnswerPrefix.size());
  const bool join = target.starts_with("join=");
  if (!join && !target.starts_with("cancel=")) return {AnswerOutcome::NotOpen, {}};
  // The '=' is always there because of the checks above. Anything after the 16 digits, such as
  // "&x", makes the ticket unreadable, and no question then matches.
  const std::optional<uint64_t> ticket = ParseTicket(target.substr(target.find('=') + 1));
  const auto question = std::find_if(questions.open.begin(), questions.open.end(), [&](const auto& open) {
    return ticket && open.ticket == *ticket;
  });
  if (question == questions.open.end()) return {AnswerOutcome::NotOpen, {}};

  Answer answer{AnswerOutcome::Cancel, std::move(question->query)};
  // A Join pressed less than kLeastAnswerMs after the question was asked becomes TooSoon. The
  // question is still removed, so the same ticket cannot be pressed again.
  if (join) answer.outcome = nowMs - question->askedAtMs < kLeastAnswerMs ? AnswerOutcome::TooSoon : AnswerOutcome::Join;
  questions.open.erase(question);
  // A cancel returns no query, so there is nothing to launch.
  if (answer.outcome == AnswerOutcome::Cancel) answer.query.clear();
  return answer;
}

std::string QuestionPage(std::string_view query, uint64_t ticket) {
  const std::string relay = GetQueryParam(query, "relay");
  std::string main =
      "<h1>Join this netplay game?</h1>\n"
      "<p>A web page asks Zelv to start RetroArch and join this game. "
      "Join only if you chose this game yourself.</p>\n<table>\n";
  // With a relay set, the host row is left out and the relay row is shown in its place.
  if (relay.empty()) {
    AppendRow(main, "Host", GetQueryParam(query, "host"));
  } else {
    AppendRow(main, "Relay server", relay);
  }
  AppendRow(main, "Port", GetQueryParam(query, "port"));
  AppendRow(main, "Game", GetQueryParam(query, "game"));
  AppendRow(main, "Core", GetQueryParam(query, "core"));
  AppendRow(main, "CRC", GetQueryParam(query, "crc"));
  AppendRow(main, "Nickname", GetQueryParam(query, "nickname"));
  // The ticket text holds only hex digits, so it goes into the form actions without escaping.
  const std::string ticketText = TicketText(ticket);
  // Cancel has the focus, so that a key press the page timed does not join.
  main += "</table>\n<div class=\"answers\">\n<form method=\"post\" action=\"/consent?cancel=" + ticketText +
          "\"><button type=\"submit\" autofocus>Cancel</button></form>\n"
          "<form method=\"post\" action=\"/consent?join=" + ticketText +
          "\"><button type=\"submit\" class=\"join\">Join</button></form>\n</div>\n";
  return HtmlResponse("HTTP/1.1 200 OK", "Join this netplay game? - Zelv", main);
}

std::string OutcomePage(Outcome outcome) {
  struct Text {
    std::string_view statusLine;
    std::string_view title;
    std::string_view text;
  };
  // This is the NotOpen page, and it stays in place unless the switch below picks another.
  Text page{"HTTP/1.1 404 Not Found", "Nothing was joined.",
            "This question is no longer open: it was answered already, or Zelv was restarted. "
            "Start the join again from the lobby page."};
  switch (outcome) {
    case Outcome::Started:
      page = {"HTTP/1.1 200 OK", "Launcher started.",
              "If RetroArch does not open within a few seconds, open the Zelv tray menu, View Logs: "
              "its last lines say why. You can close this tab."};
      break;
    case Outcome::NotStarted:
      page = {"HTTP/1.1 500 Internal Server Error", "Failed to start launcher.",
              "Four joins may still be running, or kovrin.exe is missing: open the Zelv tray menu, "
              "View Logs, and read its last lines."};
      break;
    case Outcome::Cancelled:
      page = {"HTTP/1.1 200 OK", "Nothing was joined.", "You can close this tab."};
      break;
    case Outcome::NotFromPage:
      page = {"HTTP/1.1 403 Forbidden", "Nothing was joined.",
              "Only the Join button of Zelv's own question page can confirm a join."};
      break;
    case Outcome::NotOpen:
      break;
  }
  std::string main = "<h1>";
  main += page.title;
  main += "</h1>\n<p>";
  main += page.text;
  main += "</p>\n";
  // The title is used both in the heading and, with " - Zelv" added, as the page title. All these
  // texts are fixed, so they are not escaped.
  return HtmlResponse(page.statusLine, std::string(page.title) + " - Zelv", main);
}
