/*
 * Splits CR LF text into lines, and reads the listener's log as messages with the time prefix
 * removed.
 */
#include "support/test_files.h"

#include "path_rules.h"

std::vector<std::string> SplitCrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    // A lone LF stays inside its line. Text ending in CR LF gives no empty last line: "a\r\nb\r\n"
    // gives a and b.
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> ReadLogMessages(const std::wstring& folder) {
  std::vector<std::string> messages;
  for (const std::string& line : SplitCrLfLines(ReadBytes(JoinPath(folder, L"launcher-log.txt")))) {
    // "[YYYY-MM-DDTHH:MM:SSZ] " is 23 bytes.
    if (line.size() >= 23 && line[0] == '[' && line[21] == ']' && line[22] == ' ')
      messages.push_back(line.substr(23));
    else
      messages.push_back(line);
  }
  return messages;
}
