#include "game_match.h"

#include <array>
#include <cstdio>

#include "ascii_case.h"

namespace {

// Boyer-Moore-Horspool over ASCII-folded bytes: the playlists of a large collection are
// searched at close to the speed they are read.
bool ContainsIgnoringAsciiCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  std::array<size_t, 256> skip;
  skip.fill(needle.size());
  for (size_t i = 0; i + 1 < needle.size(); ++i) {
    const auto c = static_cast<unsigned char>(LowerAscii(needle[i]));
    skip[c] = needle.size() - 1 - i;
    skip[static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)] = skip[c];
  }
  const size_t last = needle.size() - 1;
  for (size_t at = 0; at + needle.size() <= haystack.size();) {
    const char end = haystack[at + last];
    if (LowerAscii(end) == LowerAscii(needle[last]) &&
        EqualIgnoringAsciiCase(haystack.substr(at, last), needle.substr(0, last))) {
      return true;
    }
    at += skip[static_cast<unsigned char>(end)];
  }
  return false;
}

// A JSON writer leaves printable ASCII other than '"' and '\' as it is.
bool SurvivesJsonUnchanged(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

std::string LowerExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) c = LowerAscii(c);
  return extension;
}

bool CoreTakes(std::string_view fileName, const WantedGame& wanted) {
  if (!wanted.extensions) return true;
  const std::string extension = LowerExtension(fileName);
  for (const std::string& known : *wanted.extensions) {
    if (known == extension) return true;
  }
  return false;
}

NameMatch MatchGameName(std::string_view fileName, const WantedGame& wanted) {
  if (wanted.game.empty()) return NameMatch::None;
  if (fileName == wanted.game) return NameMatch::Exact;
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return NameMatch::None;
  if (!EqualIgnoringAsciiCase(fileName.substr(0, dot), wanted.game)) return NameMatch::None;
  return CoreTakes(fileName, wanted) ? NameMatch::Stem : NameMatch::None;
}

bool MatchesCrc(const GameCandidate& candidate, std::uint32_t crc) {
  return candidate.crc == crc || candidate.headCrc == crc;
}

std::optional<size_t> ChooseGame(const std::vector<GameCandidate>& candidates,
                                 std::optional<std::uint32_t> crc) {
  std::optional<size_t> best;
  // Of the CRC matches the best name wins, and the first found among equals.
  if (crc) {
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (!MatchesCrc(candidates[i], *crc)) continue;
      if (!best || candidates[i].match > candidates[*best].match) best = i;
    }
    if (best) return best;
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].match == NameMatch::None) continue;
    if (!best || candidates[i].match > candidates[*best].match) best = i;
  }
  return best;
}

std::string CrcText(std::uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
  return text;
}

bool PlaylistMayNameGame(std::string_view bytes, const WantedGame& wanted) {
  if (wanted.crc && ContainsIgnoringAsciiCase(bytes, CrcText(*wanted.crc))) return true;
  if (!SurvivesJsonUnchanged(wanted.game)) return true;
  return ContainsIgnoringAsciiCase(bytes, wanted.game);
}
