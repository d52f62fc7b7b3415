#include "text_convert.h"

#include <gtest/gtest.h>

namespace {

// File names on Linux are bytes; those that are not UTF-8 must come back as they were, and
// must never turn into other characters, a '/' least of all.
TEST(TextConvertPosixTest, BytesThatAreNotUtf8ComeBackAsTheyWere) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"caf\xE9.gb", L"caf\xDCE9.gb"},                     // Latin-1
      {"\xC0\xAF", L"\xDCC0\xDCAF"},                       // '/' in an overlong form
      {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},             // an encoded surrogate
      {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},   // beyond U+10FFFF
      {"\xE2\x82", L"\xDCE2\xDC82"},                       // cut short
      {"a\x80\xE2\x82\xAC", L"a\xDC80\x20AC"},             // a stray continuation byte
  };
  for (const auto& [bytes, wide] : cases) {
    EXPECT_EQ(Utf8ToWide(bytes), wide) << bytes;
    EXPECT_EQ(WideToUtf8(wide), bytes) << bytes;
  }
  // Wide text with a surrogate of its own has no UTF-8 form.
  EXPECT_EQ(WideToUtf8(L"a\xD800"), "a\xEF\xBF\xBD");
}

}  // namespace
