// Any bytes as launcher-config.json, through value extraction and path resolution. When
// the input holds a NUL, the part before it is also tried as a key in the part after it.
#include <cstdint>
#include <iterator>

#include "config_text.h"
#include "fuzz_support.h"
#include "path_rules.h"

namespace {

constexpr std::string_view kKeys[] = {"retroarchPath", "coresPath", "gamesPath"};
// The bases cover a trailing backslash, a missing one, a forward slash, a POSIX root and an empty
// base, so cases both with and without an added separator come up.
const std::wstring_view kBaseFolders[] = {L"D:\\Join", L"D:\\Join\\", L"C:/x/", L"/join", L""};

// A backslash counts as a separator only in Windows style; '/' counts in both styles.
bool IsSeparator(wchar_t c, PathStyle style) { return c == L'/' || (style == PathStyle::Windows && c == L'\\'); }

void CheckExtract(std::string_view text, std::string_view key) {
  const std::string value = ExtractJsonString(text, key);
  // No extracted value ever holds a quote, whatever the text is.
  FUZZ_CHECK(value.find('"') == std::string::npos);
  // A value found stood between two quotes of the text.
  if (!value.empty()) FUZZ_CHECK(text.find('"' + value + '"') != std::string_view::npos);
  // If the quoted key appears nowhere in the text, nothing can be extracted for it.
  if (text.find('"' + std::string(key) + '"') == std::string_view::npos) FUZZ_CHECK(value.empty());
}

void CheckResolve(std::string_view value) {
  const std::wstring raw = WidenFuzzBytes(value);
  for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
    // Stripping may only remove one leading "./" (or ".\" in Windows style), so the result is a
    // suffix of the raw value, either the same length or two shorter.
    const std::wstring stripped = StripDotPrefix(raw, style);
    FUZZ_CHECK(raw.ends_with(stripped));
    FUZZ_CHECK(stripped.size() == raw.size() ||
               (stripped.size() + 2 == raw.size() && raw[0] == L'.' && IsSeparator(raw[1], style)));

    // Absoluteness is judged on the stripped value, and an absolute value comes back in that
    // stripped form for every base.
    const bool absolute = IsAbsoluteConfigPath(stripped, style);
    for (std::wstring_view base : kBaseFolders) {
      const std::wstring resolved = ResolveConfiguredPath(base, raw, style);
      if (absolute) {
        FUZZ_CHECK(resolved == stripped);
        continue;
      }
      FUZZ_CHECK(resolved.starts_with(base) && resolved.ends_with(stripped));
      // A separator is added only after a nonempty base that does not end in one. For example,
      // "D:\Join" with "a" gives "D:\Join\a", 7+1+1 = 9 characters. "D:\Join\" also gives 9, with
      // nothing added, and the empty base gives just "a".
      const bool separatorAdded = !base.empty() && !IsSeparator(base.back(), style);
      FUZZ_CHECK(resolved.size() == base.size() + stripped.size() + (separatorAdded ? 1 : 0));
      // The added separator follows the style: in Windows style, "/join" with "a" becomes
      // "/join\a".
      if (separatorAdded) FUZZ_CHECK(resolved[base.size()] == (style == PathStyle::Windows ? L'\\' : L'/'));
    }
  }
}

void CheckConfigText(std::string_view bytes) {
  // Only CR LF pairs collapse, so dropping every CR makes both sides the same.
  const std::string text = NormalizeTextModeLineEnds(bytes);
  std::string bytesWithoutCr;
  size_t pairs = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') bytesWithoutCr += bytes[i];
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++pairs;
  }
  std::string textWithoutCr;
  for (char c : text)
    if (c != '\r') textWithoutCr += c;
  FUZZ_CHECK(textWithoutCr == bytesWithoutCr);
  // Each CR LF pair loses exactly one byte. For example, "a\r\nb\r" (5 bytes, one pair) becomes 4
  // bytes, and the lone CR stays.
  FUZZ_CHECK(text.size() + pairs == bytes.size());

  for (std::string_view key : kKeys) CheckExtract(text, key);

  const std::optional<ConfigValues> values = ExtractConfigValues(text);
  // Fields are checked only when extraction succeeds, and then none of the three may be empty.
  if (!values) return;
  const std::string* fields[] = {&values->retroarchPath, &values->coresPath, &values->gamesPath};
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    const std::string& value = *fields[i];
    FUZZ_CHECK(!value.empty());
    const std::string raw = ExtractJsonString(text, kKeys[i]);
    // The stored value may have dropped a leading "./" that the raw text still has.
    FUZZ_CHECK(raw == value || raw == "./" + value);
    CheckResolve(value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes = FuzzBytes(data, size);
  CheckConfigText(bytes);
  // The whole input is also tried as a path value.
  CheckResolve(bytes);
  if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos)
    CheckExtract(bytes.substr(nul + 1), bytes.substr(0, nul));
  return 0;
}
