#include "text_convert.h"

#include <cstddef>
#include <cstring>

namespace {

// Where a byte that is no part of UTF-8 text is kept: U+DC80 to U+DCFF.
constexpr char32_t kByteEscape = 0xDC00;

// The code point of a well-formed sequence at the start of text, and its length; length 0
// when the first byte starts none (stray continuation, overlong form, surrogate, > U+10FFFF).
struct Decoded {
  char32_t codePoint = 0;
  size_t length = 0;
};

Decoded DecodeOne(const unsigned char* text, size_t available) {
  const unsigned char lead = text[0];
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
  }
  if (length == 0 || length > available) return {};
  char32_t codePoint = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return {};
    codePoint = (codePoint << 6) | (text[i] & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
  return {codePoint, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  const size_t size = std::strlen(text.c_str());
  std::wstring result;
  result.reserve(size);
  for (size_t at = 0; at < size;) {
    const Decoded decoded = DecodeOne(bytes + at, size - at);
    if (decoded.length == 0) {
      result += static_cast<wchar_t>(kByteEscape + bytes[at]);
      ++at;
    } else {
      result += static_cast<wchar_t>(decoded.codePoint);
      at += decoded.length;
    }
  }
  return result;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string result;
  result.reserve(text.size());
  for (const wchar_t wide : text) {
    if (wide == 0) break;
    const auto c = static_cast<char32_t>(wide);
    if (c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF) {
      result += static_cast<char>(c - kByteEscape);
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      AppendUtf8(result, 0xFFFD);  // no text of ours holds these; they have no UTF-8 form
    } else {
      AppendUtf8(result, c);
    }
  }
  return result;
}
