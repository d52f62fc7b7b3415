#include "support/join_folder.h"

#include "support/test_files.h"
#include "support/wait_until.h"

StandinRecord ReadStandinRecord(const std::wstring& file) {
  StandinRecord record;
  const std::string text = ReadBytes(file);
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = (end == std::string::npos) ? text.size() : end + 1;
    if (line.starts_with("cwd: ")) record.cwd = line.substr(5);
    if (line.starts_with("cmdline: ")) record.commandLine = line.substr(9);
    if (line.starts_with("argv[")) record.argv.push_back(line.substr(line.find("]: ") + 3));
    if (line.starts_with("session: ")) record.session = line.substr(9);
    if (line.starts_with("fds: ")) record.descriptors = line.substr(5);
  }
  return record;
}

StandinRecord WaitForStandin(const std::wstring& raFolder, unsigned long timeoutMs) {
  if (!WaitUntil([&] { return !StandinRecordFiles(raFolder).empty(); }, timeoutMs)) return {};
  return ReadStandinRecord(StandinRecordFiles(raFolder).front());
}
