// Any bytes as retroarch.cfg and as a core info file. With NUL bytes the input is also cut
// into a key, a value and a text: a line setting that key put first must win.
#include <cstdint>

#include "fuzz_support.h"
#include "retroarch_config_file.h"

namespace {

bool IsKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (c <= ' ' || c >= 0x7F) return false;
  return true;
}

void CheckValue(std::string_view text, std::string_view key) {
  const std::optional<std::string> value = ConfigFileValue(text, key);
  if (!value) return;
  FUZZ_CHECK(IsKey(key));
  FUZZ_CHECK(value->find('\n') == std::string::npos && value->find('\0') == std::string::npos);
  FUZZ_CHECK(text.find(*value) != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes = FuzzBytes(data, size);

  const CoreInfo info = ParseCoreInfo(bytes);
  FUZZ_CHECK(info.coreName.find('\n') == std::string::npos);
  for (const std::string& extension : info.supportedExtensions) {
    FUZZ_CHECK(!extension.empty() && extension.find('|') == std::string::npos);
    for (char c : extension) FUZZ_CHECK(c < 'A' || c > 'Z');
  }
  const RetroArchFolders folders = ParseRetroArchFolders(bytes);
  FUZZ_CHECK(folders.infoFolder != "default" && folders.playlistFolder != "default");
  CheckValue(bytes, "corename");
  CheckValue(bytes, "");

  const std::vector<std::string_view> parts = SplitAtNul(bytes, 3);
  CheckValue(parts[2], parts[0]);
  const std::string_view value = parts[1];
  // A '#' or a quote in the key changes where RetroArch sees the comment start.
  const bool plainKey = IsKey(parts[0]) && parts[0].find_first_of("#\"") == std::string_view::npos;
  if (plainKey && value.find_first_of("\"\n\r") == std::string_view::npos) {
    const std::string text = std::string(parts[0]) + " = \"" + std::string(value) + "\"\n" +
                             std::string(parts[2]);
    FUZZ_CHECK(ConfigFileValue(text, parts[0]) == std::string(value));
  }
  return 0;
}
