#include "game_match.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "ascii_case.h"

namespace {

// A superset of ASCII case folding (it also pairs '@' with '`' and the like): the cheap
// first test of a candidate position, which the full compare then confirms.
char RoughFold(char c) { return static_cast<char>(c | 0x20); }

// Tests 16 positions at a time for the needle's first and last byte, roughly folded, and
// compares only where both fit: playlists are searched about as fast as they are read.
bool ContainsIgnoringAsciiCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  const size_t last = needle.size() - 1;
  const char first = RoughFold(needle.front());
  const char end = RoughFold(needle.back());
  const auto matchesAt = [&](size_t at) {
    return EqualIgnoringAsciiCase(haystack.substr(at, needle.size()), needle);
  };
  size_t at = 0;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i firsts = _mm_set1_epi8(first);
  const __m128i ends = _mm_set1_epi8(end);
  for (; at + last + 16 <= haystack.size(); at += 16) {
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack.data() + at)), fold);
    const __m128i b =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack.data() + at + last)), fold);
    auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, ends))));
    for (; candidates != 0; candidates &= candidates - 1) {
      if (matchesAt(at + static_cast<size_t>(std::countr_zero(candidates)))) return true;
    }
  }
#endif
  for (; at + last < haystack.size(); ++at) {
    if (RoughFold(haystack[at]) == first && RoughFold(haystack[at + last]) == end && matchesAt(at)) return true;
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

size_t PlaylistSearchLength(const WantedGame& wanted) { return std::max<size_t>(wanted.game.size(), 8); }

bool PlaylistMayNameGame(std::string_view bytes, const WantedGame& wanted) {
  if (wanted.crc && ContainsIgnoringAsciiCase(bytes, CrcText(*wanted.crc))) return true;
  if (!SurvivesJsonUnchanged(wanted.game)) return true;
  return ContainsIgnoringAsciiCase(bytes, wanted.game);
}
