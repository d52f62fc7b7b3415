#include "playlist.h"

#include <nlohmann/json.hpp>

#include "join_checks.h"

namespace {

// RetroArch's playlists nest four levels (the list, its items, an entry, an entry's
// subsystem files); anything far deeper is no playlist.
constexpr size_t kMaxDepth = 16;

// "XXXXXXXX|crc" as RetroArch writes a known CRC; "DETECT" and zero mean it was never computed.
std::optional<std::uint32_t> EntryCrc(std::string_view text) {
  if (text.size() != 12 || text.substr(8) != "|crc") return std::nullopt;
  const std::optional<std::uint32_t> crc = ParseCrc(text.substr(0, 8));
  if (crc == 0u) return std::nullopt;
  return crc;
}

// Reads only what the launcher needs, "path" and "crc32" of each object in the top-level
// "items" array, as the parser goes, so that a large playlist is never held as a tree. A
// key given twice counts with its last value, as in RetroArch. The parser calls these
// members by name; a false answer stops it.
class ItemsReader {
 public:
  using Json = nlohmann::json;
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  explicit ItemsReader(Playlist& playlist) : playlist_(playlist) {}

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(number_integer_t) { return Value(); }
  bool number_unsigned(number_unsigned_t) { return Value(); }
  bool number_float(number_float_t, const string_t&) { return Value(); }
  bool binary(binary_t&) { return Value(); }

  bool string(string_t& value) {
    if (depth_ == kEntryDepth && inItems_) {
      if (key_ == "path") entry_.path = value;
      if (key_ == "crc32") entry_.crc32 = EntryCrc(value);
    }
    return Value();
  }

  bool start_object(std::size_t) {
    if (!Enter()) return false;
    if (depth_ == kEntryDepth && inItems_) entry_ = PlaylistEntry{};
    return true;
  }

  bool end_object() {
    if (depth_ == kEntryDepth && inItems_ && !entry_.path.empty()) playlist_.entries.push_back(std::move(entry_));
    --depth_;
    return Value();
  }

  bool start_array(std::size_t) {
    if (!Enter()) return false;
    if (depth_ == kEntryDepth - 1) inItems_ = topKey_ == "items";
    return true;
  }

  bool end_array() {
    if (depth_ == kEntryDepth - 1) inItems_ = false;
    --depth_;
    return Value();
  }

  bool key(string_t& value) {
    if (depth_ == 1) topKey_ = value;
    if (depth_ == kEntryDepth) key_ = value;
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    if (playlist_.error.empty()) playlist_.error = "not valid JSON near byte " + std::to_string(position);
    return false;
  }

 private:
  static constexpr size_t kEntryDepth = 3;  // the list, "items", an entry

  bool Enter() {
    if (++depth_ <= kMaxDepth) return true;
    playlist_.error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }

  // A value ends what the last key named: a key of the top object is not "items" by chance.
  bool Value() {
    if (depth_ == 1) topKey_.clear();
    if (depth_ == kEntryDepth) key_.clear();
    return true;
  }

  Playlist& playlist_;
  size_t depth_ = 0;
  bool inItems_ = false;
  std::string topKey_;
  std::string key_;
  PlaylistEntry entry_;
};

Playlist ParseJsonPlaylist(std::string_view bytes) {
  Playlist playlist;
  ItemsReader reader(playlist);
  const bool parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader,
                                                nlohmann::json::input_format_t::json, true, true);
  if (!parsed) {
    if (playlist.error.empty()) playlist.error = "not valid JSON";
    playlist.entries.clear();
  }
  return playlist;
}

// Before 1.7.6 RetroArch wrote six lines an entry: path, label, core path, core name, CRC,
// database. A group of fewer lines is the list's settings and ends it.
Playlist ParseSixLinePlaylist(std::string_view bytes) {
  Playlist playlist;
  std::string_view lines[6];
  while (!bytes.empty()) {
    size_t count = 0;
    for (; count < 6 && !bytes.empty(); ++count) {
      const size_t end = bytes.find('\n');
      std::string_view line = bytes.substr(0, end);
      bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
      // RetroArch ends a line at its first CR, wherever it stands.
      lines[count] = line.substr(0, line.find('\r'));
    }
    if (count < 6) break;
    if (!lines[0].empty()) playlist.entries.push_back(PlaylistEntry{std::string(lines[0]), EntryCrc(lines[4])});
  }
  return playlist;
}

}  // namespace

Playlist ParsePlaylist(std::string_view bytes) {
  if (bytes.starts_with("#RZIPv")) return Playlist{{}, "compressed, which the launcher cannot read"};
  if (bytes.size() > kMaxPlaylistBytes) {
    return Playlist{{}, "larger than " + std::to_string(kMaxPlaylistBytes >> 20) + " MiB"};
  }
  // RetroArch tells the forms apart by the first printable ASCII character.
  for (const char c : bytes) {
    if (c > ' ' && c < 0x7F) return c == '{' ? ParseJsonPlaylist(bytes) : ParseSixLinePlaylist(bytes);
  }
  return Playlist{};
}
