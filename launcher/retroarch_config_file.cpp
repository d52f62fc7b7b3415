// The line rules are those of RetroArch's own reader (libretro-common config_file.c), so the
// launcher reads the value RetroArch uses, even from lines that look wrong.
#include "retroarch_config_file.h"

#include <utility>

namespace {

// RetroArch's ISSPACE and the "C" locale's isgraph: bytes of 0x80 and above are neither.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsGraph(char c) { return c > ' ' && c < 0x7F; }

// The part of a line that RetroArch parses: up to a NUL (it works on C strings), without
// the comment. A '#' counts as text only between the line's first quote and the quote
// that closes it; a line that starts with '#' is a comment or a directive as a whole, and
// "#include" files are not followed (the launcher reads only the file it names).
std::optional<std::string_view> StripComment(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  const size_t hash = line.find('#');
  if (hash == std::string_view::npos) return line;
  if (hash == 0) return std::nullopt;
  const size_t open = line.find('"');
  if (open != std::string_view::npos && open < hash) {
    const size_t close = line.find('"', open + 1);
    if (close != std::string_view::npos && close > hash) return line;
  }
  return line.substr(0, hash);
}

// key = value, the key a run of printable ASCII: "key=value" therefore has no value.
std::optional<std::pair<std::string_view, std::string_view>> ParseLine(std::string_view line) {
  const std::optional<std::string_view> text = StripComment(line);
  if (!text) return std::nullopt;
  size_t i = 0;
  const size_t n = text->size();
  const auto at = [&](size_t k) { return (*text)[k]; };
  while (i < n && IsSpace(at(i))) ++i;
  const size_t keyStart = i;
  while (i < n && IsGraph(at(i))) ++i;
  const std::string_view key = text->substr(keyStart, i - keyStart);
  while (i < n && IsSpace(at(i))) ++i;
  if (i == n || at(i) != '=') return std::nullopt;
  ++i;
  while (i < n && IsSpace(at(i))) ++i;
  size_t end = i;
  if (i < n && at(i) == '"') {
    // A quote never closed runs to the end of the line.
    ++i;
    end = text->find('"', i);
    if (end == std::string_view::npos) end = n;
  } else {
    while (end < n && IsGraph(at(end))) ++end;
  }
  return std::pair{key, text->substr(i, end - i)};
}

}  // namespace

std::optional<std::string> ConfigFileValue(std::string_view text, std::string_view key) {
  // RetroArch keeps the first line that sets a key and ignores later ones.
  while (!text.empty()) {
    const size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto entry = ParseLine(line);
    if (entry && entry->first == key) return std::string(entry->second);
  }
  return std::nullopt;
}

CoreInfo ParseCoreInfo(std::string_view text) {
  CoreInfo info;
  info.coreName = ConfigFileValue(text, "corename").value_or("");
  const std::string extensions = ConfigFileValue(text, "supported_extensions").value_or("");
  std::string_view rest = extensions;
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    std::string extension(rest.substr(0, bar));
    rest.remove_prefix(bar == std::string_view::npos ? rest.size() : bar + 1);
    if (extension.empty()) continue;
    for (char& c : extension)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    info.supportedExtensions.push_back(std::move(extension));
  }
  return info;
}

namespace {

std::string FolderValue(std::string_view text, std::string_view key) {
  std::string value = ConfigFileValue(text, key).value_or("");
  if (value == "default") value.clear();
  return value;
}

}  // namespace

RetroArchFolders ParseRetroArchFolders(std::string_view text) {
  return {FolderValue(text, "libretro_info_path"), FolderValue(text, "playlist_directory")};
}
