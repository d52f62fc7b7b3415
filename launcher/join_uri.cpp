/*
 * Checks the scheme of a join URI, takes the text after its first '?' as the query, and fills a
 * JoinRequest from the named query values. An empty port or nickname is replaced by its default,
 * and the session is read only for a relay join.
 */
#include "join_uri.h"

namespace {

constexpr std::string_view kSchemes[] = {"zelv://", "retroarch://"};

}  // namespace

std::optional<JoinRequest> ParseJoinUri(std::string_view uri) {
  bool accepted = false;
  // The URI must start with one of the kSchemes entries, and the comparison is case-sensitive.
  for (std::string_view scheme : kSchemes) accepted = accepted || uri.starts_with(scheme);
  if (!accepted) return std::nullopt;

  // A matched scheme starts with a "://", so this find never returns npos.
  const std::string_view rest = uri.substr(uri.find("://") + 3);
  const size_t mark = rest.find('?');
  const std::string_view query =
      (mark == std::string_view::npos) ? std::string_view{} : rest.substr(mark + 1);

  JoinRequest request;
  request.host = GetQueryParam(query, "host");
  request.port = GetQueryParam(query, "port");
  request.core = GetQueryParam(query, "core");
  request.game = GetQueryParam(query, "game");
  request.relay = GetQueryParam(query, "relay");
  request.password = GetQueryParam(query, "password");
  request.nickname = GetQueryParam(query, "nickname");
  request.crc = GetQueryParam(query, "crc");
  if (request.port.empty()) request.port = kDefaultPort;
  if (request.nickname.empty()) request.nickname = kDefaultNickname;
  if (!request.relay.empty()) request.session = GetQueryParam(query, "session");
  return request;
}
