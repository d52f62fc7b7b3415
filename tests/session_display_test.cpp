/*
 * Checks by table that SessionDisplayVariables keeps only DISPLAY, WAYLAND_DISPLAY and XAUTHORITY
 * from an environment listing, in that order whatever the input order. Names must match exactly,
 * and empty or $'...' values are dropped.
 */
#include "session_display.h"

#include <gtest/gtest.h>

namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

TEST(SessionDisplayVariablesTest, TakesTheDisplayOfTheSessionAsTheUserManagerPrintsIt) {
  const struct {
    std::string_view environment;
    Variables display;
  } cases[] = {
      {"HOME=/home/p\nXAUTHORITY=/run/user/1000/xauth\nDISPLAY=:0\nWAYLAND_DISPLAY=wayland-0\n",
       {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XAUTHORITY", "/run/user/1000/xauth"}}},
      {"DISPLAYS=:9\nMY_DISPLAY=:8\nDISPLAY=:1", {{"DISPLAY", ":1"}}},
      {"DISPLAY=\nWAYLAND_DISPLAY=$'odd\\001'\nPATH=/usr/bin\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SessionDisplayVariables(c.environment), c.display) << c.environment;
}

}  // namespace
