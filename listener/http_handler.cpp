/*
 * Answers one request to the listener: the request line is parsed and routed, and a /join either
 * starts the launcher at once, gets a question page for the player, or is refused, as the Fetch
 * Metadata judgement says. The player's answer comes back on the Answer route and is matched
 * against the open questions by TakeAnswer.
 */
#include "http_handler.h"

#include "fetch_metadata.h"

namespace {

// Registers the query as an open question under a ticket from newTicket and returns the page that
// shows it.
std::string AskAgain(std::string_view query, JoinQuestions& questions, uint64_t nowMs, const ServerCalls& calls) {
  const uint64_t ticket = calls.newTicket();
  AskPlayer(questions, query, ticket, nowMs);
  return QuestionPage(query, ticket);
}

std::string HandleJoin(const RequestLine& request, std::string_view received, JoinQuestions& questions,
                       uint64_t nowMs, const ServerCalls& calls) {
  const std::string_view query = JoinQuery(request.target);
  const FetchMetadata metadata = ReadFetchMetadata(received);
  const JoinJudgement judgement = JudgeJoin(metadata);
  const std::string why = std::string(judgement.reason) + " (" + DescribeFetchMetadata(metadata) + ")";
  // Join leaves the switch for the launch below; Ask and Refuse return before the launcher is
  // touched.
  switch (judgement.verdict) {
    case JoinVerdict::Join:
      break;
    case JoinVerdict::Ask:
      calls.log("Join needs the player's consent: " + why);
      return AskAgain(query, questions, nowMs, calls);
    case JoinVerdict::Refuse:
      calls.log("Join refused: " + why);
      return FormatResponse("HTTP/1.1 403 Forbidden", "Join refused.");
  }
  const Reply reply = ReplyFor(Route::Join, calls.startLauncher(query));
  return FormatResponse(reply.statusLine, reply.body);
}

std::string HandleAnswer(const RequestLine& request, std::string_view received, JoinQuestions& questions,
                         uint64_t nowMs, const ServerCalls& calls) {
  Answer answer = TakeAnswer(questions, request, received, nowMs);
  switch (answer.outcome) {
    case AnswerOutcome::Join:
      calls.log("Join confirmed by the player");
      // The launcher's boolean result picks the Started or NotStarted page.
      return OutcomePage(calls.startLauncher(answer.query) ? Outcome::Started : Outcome::NotStarted);
    case AnswerOutcome::Cancel:
      calls.log("Join cancelled by the player");
      return OutcomePage(Outcome::Cancelled);
    case AnswerOutcome::TooSoon:
      calls.log("Join pressed within 1 s of its question: asked again");
      // A press too soon after its question does not start a join; the query is registered again
      // and a new question page is returned.
      return AskAgain(answer.query, questions, nowMs, calls);
    case AnswerOutcome::NotFromPage:
      calls.log("Join answer refused: not a press on the listener's own question page (" +
                DescribeFetchMetadata(ReadFetchMetadata(received)) + ")");
      return OutcomePage(Outcome::NotFromPage);
    case AnswerOutcome::NotOpen:
      break;
  }
  calls.log("Join answer refused: no open question has that ticket");
  return OutcomePage(Outcome::NotOpen);
}

}  // namespace

std::string HandleRequest(std::string_view received, JoinQuestions& questions, uint64_t nowMs,
                          const ServerCalls& calls) {
  const RequestLine request = ParseRequestLine(received);
  calls.log("Request: " + std::string(request.line));
  const Route route = RouteRequest(request);
  // Join and Answer need the questions and the clock; every other route is answered by ReplyFor,
  // with false as the launch result.
  if (route == Route::Join) return HandleJoin(request, received, questions, nowMs, calls);
  if (route == Route::Answer) return HandleAnswer(request, received, questions, nowMs, calls);
  const Reply reply = ReplyFor(route, false);
  return FormatResponse(reply.statusLine, reply.body);
}
