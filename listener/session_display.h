// The display a desktop session gives its programs, as the systemd user manager knows it.
// Pure text work: the listener asks the manager.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// DISPLAY, WAYLAND_DISPLAY and XAUTHORITY from the output of `systemctl --user
// show-environment` (one NAME=value a line), in that order. A value the manager had to
// quote ($'…', for bytes a shell would read otherwise) or an empty one is left out.
std::vector<std::pair<std::string, std::string>> SessionDisplayVariables(std::string_view environment);
