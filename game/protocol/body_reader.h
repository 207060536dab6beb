// The one way a handler reads a command body: field by field in wire order, never past the body's end. A
// read that would go past it fails, and so does every later one, so a parse checks once at its end.
#pragma once

#include <cstdint>
#include <string>

class cBodyReader {
 public:
  cBodyReader(const uint8_t* body, uint32_t size) : mData(body), mSize(size) {}

  bool u8(uint8_t& out);
  bool u16(uint16_t& out);
  bool u32(uint32_t& out);
  bool i32(int32_t& out);
  bool f32(float& out);
  bool bytes(void* out, uint32_t count);
  bool skip(uint32_t count);
  // Narrow text up to its NUL, which must lie inside the body; the NUL is consumed.
  bool text(std::string& out);
  // A field of fieldSize bytes holding text up to its first NUL (or all of it).
  bool fixedText(std::string& out, uint32_t fieldSize);

  // False once a read has failed.
  bool ok() const { return mOk; }
  uint32_t offset() const { return mOffset; }
  uint32_t remaining() const { return mSize - mOffset; }
  const uint8_t* current() const { return mData + mOffset; }

 private:
  // The next count bytes, or null (and the reader failed) when fewer remain.
  const uint8_t* take(uint32_t count);

  const uint8_t* mData;
  uint32_t mSize;
  uint32_t mOffset = 0;
  bool mOk = true;
};

// The log line of a body its handler could not read: the handler's name and the body's size.
void logBadBody(const char* handler, uint32_t size);
