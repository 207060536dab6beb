// Text built in a fixed buffer, for code that runs in a signal handler (the crash report): no allocation, no
// locale, no printf. Text beyond the capacity is dropped; the buffer always stays terminated.
#pragma once

#include <cstddef>
#include <cstdint>

template <size_t N>
class cFixedText {
 public:
  cFixedText& add(char ch) {
    if (mSize + 1 < N) {
      mText[mSize++] = ch;
      mText[mSize] = 0;
    }
    return *this;
  }
  cFixedText& add(const char* text) {
    while (text != nullptr && *text != 0) add(*text++);
    return *this;
  }
  // Upper-case hexadecimal with at least minDigits digits, as "%.8X" gives.
  cFixedText& hex(uint64_t value, int minDigits) {
    char digits[16];
    int count = 0;
    do {
      digits[count++] = "0123456789ABCDEF"[value & 0xF];
      value >>= 4;
    } while (value != 0);
    for (int i = count; i < minDigits; ++i) add('0');
    while (count > 0) add(digits[--count]);
    return *this;
  }
  // Decimal with at least minDigits digits.
  cFixedText& decimal(uint64_t value, int minDigits = 1) {
    char digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (int i = count; i < minDigits; ++i) add('0');
    while (count > 0) add(digits[--count]);
    return *this;
  }
  void clear() {
    mSize = 0;
    mText[0] = 0;
  }

  const char* c_str() const { return mText; }
  size_t size() const { return mSize; }

 private:
  char mText[N] = {};
  size_t mSize = 0;
};
