#include "crc_cache.h"

#include <charconv>
#include <cstdio>

#include "crc32.h"

// The file, one record a line, fields split by tabs:
//   zelv-crc-cache 1
//   <size> <write time> <crc> <head crc or -> <path>        (decimal sizes, hex CRCs)
//   end <records> <CRC-32 of every byte above this line>
// The last line finds a file that was cut or changed; a later format number is a file of
// a newer launcher, which this one leaves alone rather than misreads.

namespace {

constexpr std::string_view kHeader = "zelv-crc-cache ";
constexpr unsigned kFormat = 1;

bool StorablePath(std::string_view path) {
  if (path.empty()) return false;
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

std::string Hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

// The fields of one line, split at tabs; false when there are not exactly count of them.
bool SplitFields(std::string_view line, std::string_view* fields, size_t count) {
  for (size_t i = 0; i + 1 < count; ++i) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  fields[count - 1] = line;
  return line.find('\t') == std::string_view::npos;
}

std::optional<CrcCacheEntry> ParseEntry(std::string_view line) {
  std::string_view fields[5];
  CrcCacheEntry entry;
  if (!SplitFields(line, fields, 5) || !ParseNumber(fields[0], entry.size, 10) ||
      !ParseNumber(fields[1], entry.writeTime, 10) || !ParseNumber(fields[2], entry.crc, 16) ||
      !StorablePath(fields[4])) {
    return std::nullopt;
  }
  if (fields[3] != "-") {
    std::uint32_t head = 0;
    if (!ParseNumber(fields[3], head, 16)) return std::nullopt;
    entry.headCrc = head;
  }
  entry.path = fields[4];
  return entry;
}

CrcCacheRead Problem(std::string problem) { return CrcCacheRead{{}, std::move(problem)}; }

}  // namespace

CrcCacheRead ParseCrcCache(std::string_view bytes) {
  if (!bytes.starts_with(kHeader)) return Problem("not a CRC cache of this launcher");
  const size_t headerEnd = bytes.find('\n');
  unsigned format = 0;
  if (headerEnd == std::string_view::npos ||
      !ParseNumber(bytes.substr(kHeader.size(), headerEnd - kHeader.size()), format, 10)) {
    return Problem("its first line is damaged");
  }
  if (format > kFormat) return Problem("written by a newer launcher (format " + std::to_string(format) + ")");
  if (format != kFormat) return Problem("format " + std::to_string(format) + " is unknown");

  // The check line is the last one, ending in a line feed.
  if (!bytes.ends_with('\n')) return Problem("it was cut short");
  const size_t checkStart = bytes.rfind('\n', bytes.size() - 2) + 1;
  std::string_view check[3];
  size_t records = 0;
  std::uint32_t crc = 0;
  if (checkStart <= headerEnd || !SplitFields(bytes.substr(checkStart, bytes.size() - 1 - checkStart), check, 3) ||
      check[0] != "end" || !ParseNumber(check[1], records, 10) || !ParseNumber(check[2], crc, 16)) {
    return Problem("it was cut short");
  }
  if (crc != Crc32(0, bytes.data(), checkStart)) return Problem("its check does not match its contents");

  CrcCacheRead read;
  std::string_view body = bytes.substr(headerEnd + 1, checkStart - headerEnd - 1);
  while (!body.empty()) {
    const size_t end = body.find('\n');
    std::optional<CrcCacheEntry> entry = ParseEntry(body.substr(0, end));
    if (!entry) return Problem("record " + std::to_string(read.entries.size() + 1) + " is damaged");
    read.entries.push_back(std::move(*entry));
    body.remove_prefix(end + 1);
  }
  if (read.entries.size() != records) return Problem("it holds other records than its check counts");
  return read;
}

std::string FormatCrcCache(const std::vector<CrcCacheEntry>& entries) {
  std::vector<const CrcCacheEntry*> kept;
  for (auto it = entries.rbegin(); it != entries.rend() && kept.size() < kMaxCrcCacheEntries; ++it) {
    if (StorablePath(it->path)) kept.push_back(&*it);
  }
  std::string text = std::string(kHeader) + std::to_string(kFormat) + "\n";
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    const CrcCacheEntry& entry = **it;
    text += std::to_string(entry.size) + '\t' + std::to_string(entry.writeTime) + '\t' + Hex(entry.crc) + '\t' +
            (entry.headCrc ? Hex(*entry.headCrc) : "-") + '\t' + entry.path + '\n';
  }
  text += "end\t" + std::to_string(kept.size()) + '\t' + Hex(Crc32(0, text.data(), text.size())) + '\n';
  return text;
}
