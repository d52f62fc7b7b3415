/*
 * Unit checks of three input guards. A core name must stay one name inside the cores folder, a
 * password must fit one quoted config line, and a CRC must be exactly eight hex digits. Each test
 * pairs accepted inputs and their results with rejected ones, including strings holding a NUL.
 */
#include "join_checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(IsSafeCoreNameTest, RefusesAnythingThatLeavesTheCoresFolder) {
  for (const char* name : {"examplecore", "mesen-s", "snes9x_2010", "a.b", ".."})
    EXPECT_TRUE(IsSafeCoreName(name)) << name;
  // The last entry is built with length 9 so the NUL stays inside the string; a plain literal
  // would stop at it.
  for (const std::string& name : std::vector<std::string>{"..\\..\\Downloads\\x", "../x", "C:x", "sub/core", "a\\b",
                           std::string("core\0.dll", 9)})
    EXPECT_FALSE(IsSafeCoreName(name)) << name;
}

TEST(NetplayPasswordFragmentTest, OneQuotedLineEndingInCrLf) {
  EXPECT_EQ(NetplayPasswordFragment("s3cret pass"), "netplay_password = \"s3cret pass\"\r\n");
  EXPECT_EQ(NetplayPasswordFragment("\xC3\xA9t\xC3\xA9"), "netplay_password = \"\xC3\xA9t\xC3\xA9\"\r\n");
}

TEST(NetplayPasswordFragmentTest, RefusesWhatWouldBreakOutOfTheValue) {
  for (const std::string& password : std::vector<std::string>{"a\"b", "a\nnetplay_x = 1", "a\rb", std::string("a\0b", 3)})
    EXPECT_FALSE(NetplayPasswordFragment(password));
}

TEST(ParseCrcTest, TakesExactlyEightHexDigitsOfEitherCase) {
  EXPECT_EQ(ParseCrc("EE33042D"), 0xEE33042Du);
  EXPECT_EQ(ParseCrc("ee33042d"), 0xEE33042Du);
  EXPECT_EQ(ParseCrc("00000000"), 0u);
  // The last entry has a NUL as its eighth character, so it has the right length but one digit
  // that is not hex.
  for (const std::string& text : std::vector<std::string>{"", "EE33042", "EE33042D0", "0xEE3304", " E33042D",
                                                          "EE33042G", "+E33042D", std::string("EE33042\0", 8)})
    EXPECT_FALSE(ParseCrc(text)) << text;
}

}  // namespace
