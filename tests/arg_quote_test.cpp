/*
 * Checks Windows and POSIX argument quoting against fixed cases. It also checks, through round
 * trips, that each hostile value quoted comes back as itself from SplitWindowsArguments, whose own
 * rules are checked at the end.
 */
#include "arg_quote.h"

#include <gtest/gtest.h>

#include "hostile_strings.h"
#include "support/windows_arg_split.h"

namespace {

TEST(QuoteWindowsArgTest, EscapesQuotesAndBackslashesBeforeThem) {
  EXPECT_EQ(QuoteWindowsArg(L""), L"\"\"");
  EXPECT_EQ(QuoteWindowsArg(L"a b"), L"\"a b\"");
  EXPECT_EQ(QuoteWindowsArg(L"a\"b"), L"\"a\\\"b\"");
  EXPECT_EQ(QuoteWindowsArg(L"a\\b"), L"\"a\\b\"");          // lone backslash kept
  EXPECT_EQ(QuoteWindowsArg(L"a\\\"b"), L"\"a\\\\\\\"b\"");  // \" becomes \\\"
  // Without the doubling, the closing quote would be read as a literal quote and the argument
  // would run on.
  EXPECT_EQ(QuoteWindowsArg(L"end\\"), L"\"end\\\\\"");      // doubled before closing quote
}

TEST(QuoteWindowsArgTest, IfNeededLeavesSafeValuesBare) {
  // Values with no blank, tab or quote stay bare. A backslash is only special before a quote, so
  // the trailing one of "C:\a\" is harmless unquoted.
  EXPECT_EQ(QuoteWindowsArgIfNeeded(L"192.0.2.7"), L"192.0.2.7");
  EXPECT_EQ(QuoteWindowsArgIfNeeded(L"C:\\a\\"), L"C:\\a\\");
  EXPECT_EQ(QuoteWindowsArgIfNeeded(L"Big Boss"), L"\"Big Boss\"");
  EXPECT_EQ(QuoteWindowsArgIfNeeded(L""), L"\"\"");
  EXPECT_EQ(QuoteWindowsArgIfNeeded(L"tab\t"), L"\"tab\t\"");
}

// The value sits between "--opt" and "next", so quoting that leaked into a neighbour would change
// the count or the last word.
TEST(QuoteWindowsArgTest, EveryHostileValueSplitsBackToItself) {
  for (const std::wstring& value : HostileArguments()) {
    for (const std::wstring& quoted : {QuoteWindowsArg(value), QuoteWindowsArgIfNeeded(value)}) {
      const std::vector<std::wstring> split = SplitWindowsArguments(L"--opt " + quoted + L" next");
      ASSERT_EQ(split.size(), 3u) << quoted;
      EXPECT_EQ(split[1], value) << quoted;
      EXPECT_EQ(split[2], L"next") << quoted;
    }
  }
}

// Anything but a plain word is single-quoted, and an inner ' is closed, escaped and reopened: it's
// becomes 'it'\''s'.
TEST(QuotePosixShellArgTest, QuotesAllButPlainWords) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"/usr/bin/retroarch", L"/usr/bin/retroarch"},
      {L"relay.example|1234|S1", L"'relay.example|1234|S1'"},
      {L"Puzzle Game.gb", L"'Puzzle Game.gb'"},
      {L"it's", L"'it'\\''s'"},
      {L"$HOME`x`", L"'$HOME`x`'"},
      {L"caf\x00e9", L"'caf\x00e9'"},
      {L"", L"''"},
      {L"a\\b", L"'a\\b'"},
  };
  for (const auto& [arg, quoted] : cases) EXPECT_EQ(QuotePosixShellArgIfNeeded(arg), quoted);
}

TEST(WindowsArgSplitTest, FollowsTheRuntimeRules) {
  using Args = std::vector<std::wstring>;
  EXPECT_EQ(SplitWindowsArguments(L"a  b\tc"), (Args{L"a", L"b", L"c"}));
  EXPECT_EQ(SplitWindowsArguments(L"\"a b\" c"), (Args{L"a b", L"c"}));
  // Backslashes not before a quote stay literal: three stay three.
  EXPECT_EQ(SplitWindowsArguments(L"a\\\\\\b"), (Args{L"a\\\\\\b"}));
  // Two backslashes before a quote give one, and the quote opens quoting, so "b c" joins the same
  // argument.
  EXPECT_EQ(SplitWindowsArguments(L"a\\\\\"b c\""), (Args{L"a\\b c"}));
  EXPECT_EQ(SplitWindowsArguments(L"a\\\"b"), (Args{L"a\"b"}));
  EXPECT_EQ(SplitWindowsArguments(L"\"\""), (Args{L""}));
  // Inside quotes, "" gives one literal quote.
  EXPECT_EQ(SplitWindowsArguments(L"\"a\"\"b\""), (Args{L"a\"b"}));
  EXPECT_EQ(SplitWindowsCommandLine(L"\"C:\\x y\\p.exe\" --a"), (Args{L"C:\\x y\\p.exe", L"--a"}));
}

}  // namespace
