// UTF-8 <-> wide text conversion, the only way text crosses between the two kinds of string.
// Wide text is UTF-16 on Windows and UTF-32 elsewhere.
#pragma once

#include <string>

// Both convert up to the first NUL; an empty input or a failed conversion gives "".
// Malformed input is not rejected. Windows substitutes U+FFFD for what it cannot read.
// Elsewhere file names are bytes that need not be UTF-8: each byte that does not belong to
// a well-formed UTF-8 sequence becomes U+DC80 + byte, a lone surrogate that no UTF-8 text
// yields, and WideToUtf8 turns it back into that byte, so every name comes back as it was.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
