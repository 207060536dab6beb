// Text helpers: narrow text is Windows-1254, wide text is wchar_t. Conversions use our own tables, never the
// C locale.
#pragma once

#include <string>

std::wstring toWide(const char* text);
std::wstring toWide(const std::string& text);
std::string toNarrow(const wchar_t* text);
std::string toNarrow(const std::wstring& text);
// Replaces every ',' by '.' in place and converts like strtod in the "C" locale.
double parseDecimal(char* text);

// Single code points of Windows-1254 (undefined bytes map to U+FFFD; unmappable code points to '?').
wchar_t cp1254ToWide(unsigned char byte);
char wideToCp1254(wchar_t ch);

// UTF-8 only at library edges (SDL, GTK, FreeType, libxml2).
std::string wideToUtf8(const std::wstring& text);
std::wstring utf8ToWide(const std::string& text);
