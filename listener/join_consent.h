// The player's consent to a join that a browser opened as a page: the listener's own
// question page, and the answer that only that page can send. No platform calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http_request.h"

// Questions left open at once; past this, the oldest is dropped.
inline constexpr size_t kMaxOpenQuestions = 16;
// A Join pressed sooner than this after its page appeared was not read: it is the second
// press of a double click that a page timed to open the question under the pointer.
inline constexpr uint64_t kLeastAnswerMs = 1000;

// The questions whose page was sent and not yet answered, newest last. The ticket in the
// page's answer names its question, so that an answer joins only what the page showed.
struct JoinQuestions {
  struct Question {
    uint64_t ticket = 0;
    std::string query;
    uint64_t askedAtMs = 0;
  };
  std::vector<Question> open;
};

// Opens a question about query at nowMs under ticket.
void AskPlayer(JoinQuestions& questions, std::string_view query, uint64_t ticket, uint64_t nowMs);

enum class AnswerOutcome {
  Join,         // Join pressed on the page: start the query's launcher
  Cancel,       // Cancel pressed: nothing is started
  NotFromPage,  // not a press on the listener's own page: nothing changes
  NotOpen,      // no open question has that ticket (answered, dropped, or never asked)
  TooSoon,      // Join pressed within kLeastAnswerMs of the page: ask again
};

struct Answer {
  AnswerOutcome outcome = AnswerOutcome::NotOpen;
  std::string query;  // for Join and TooSoon
};

// Reads a request to "/consent?join=TICKET" or "/consent?cancel=TICKET" and closes its
// question when it comes from a press on the question page: a POST that the browser marks
// as a navigation from the listener's own origin, which no other site can send.
Answer TakeAnswer(JoinQuestions& questions, const RequestLine& request, std::string_view received,
                  uint64_t nowMs);

// The whole HTTP response of the question page for query: what the join would do (never
// the password), every value as text, Join and Cancel, which answer the ticket.
std::string QuestionPage(std::string_view query, uint64_t ticket);

enum class Outcome { Started, NotStarted, Cancelled, NotFromPage, NotOpen };

// The whole HTTP response of the page that follows an answer.
std::string OutcomePage(Outcome outcome);
