// Text helpers: narrow text is Windows-1254, wide text is wchar_t. Conversions use our own tables, never the
// C locale.
#pragma once

#include <string>

// At most 4095 characters are converted; longer text is cut. Conversion stops at a NUL.
std::wstring toWide(const char* text);
std::wstring toWide(const std::string& text);
std::string toNarrow(const wchar_t* text);
std::string toNarrow(const std::wstring& text);
// Replaces every ',' by '.' in place and converts the longest decimal number at the front (white space, sign,
// digits, one point, exponent) like strtod in the "C" locale; 0 when there is none.
double parseDecimal(char* text);

// Single code points of Windows-1254. The seven bytes the code page leaves undefined map to the C1 control of
// the same value, as Windows does, so every byte survives a round trip; code points outside the code page
// become '?'.
wchar_t cp1254ToWide(unsigned char byte);
char wideToCp1254(wchar_t ch);

// UTF-8 only at library edges (SDL, GTK, FreeType, libxml2). Malformed input becomes U+FFFD.
std::string wideToUtf8(const std::wstring& text);
std::wstring utf8ToWide(const std::string& text);
