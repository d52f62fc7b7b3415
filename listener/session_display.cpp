/*
 * Makes one pass over the manager's lines for each wanted name and stops at that name's first
 * line. The result therefore follows the order of the name list, not the order of the input.
 */
#include "session_display.h"

std::vector<std::pair<std::string, std::string>> SessionDisplayVariables(std::string_view environment) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const std::string_view name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"}) {
    for (std::string_view rest = environment; !rest.empty();) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      // The '=' must come right after the name, so a line "DISPLAYX=1" is not read as DISPLAY.
      if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != '=') continue;
      const std::string_view value = line.substr(name.size() + 1);
      if (!value.empty() && !value.starts_with("$'")) found.emplace_back(name, value);
      // The first matching line ends the search even when its value is left out, so a later line
      // with the same name is never used.
      break;
    }
  }
  return found;
}
