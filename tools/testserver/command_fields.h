// The game commands' layouts as plain structs: each struct names its fields in wire order once, in its
// fields(v) member, and the visitors here turn that one list into body bytes (little-endian, texts as the
// Windows-1254 bytes they hold), back from bytes into the struct, into named values and from named values
// into the struct. A field name of a list element or an array cell carries its index: "items[2].suid".
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/little_endian.h"
#include "net/command_id.h"

// How the length of a text travels in front of it.
enum class eTextLength {
  kU8,       // one byte: at most 255
  kU16In32,  // a u32 of which the receiver counts the low 16 bits: at most 65535
  kU32,      // a u32
};

enum class eFieldType { kU8, kU16, kU32, kI32, kF32, kText };

// A value given to or read from a named field: a number or a text (Windows-1254 bytes).
struct cValue {
  bool mIsText = false;
  double mNumber = 0;
  std::string mText;

  static cValue number(double value) { return {false, value, {}}; }
  static cValue text(std::string value) { return {true, 0, std::move(value)}; }
  // The number without a fraction when it has none ("7", "-1", "1.5"), or the text as it is.
  std::string show() const;
};

// One field of a parsed body: its name, its wire type and its value.
struct cFieldValue {
  std::string mPath;
  eFieldType mType = eFieldType::kU32;
  cValue mValue;
};

// One field of a layout: its name ("items[i].suid" for every element of a list or an array), its type, and
// for a fixed array its cell count (0 otherwise).
struct cFieldInfo {
  std::string mPath;
  eFieldType mType = eFieldType::kU32;
  size_t mCells = 0;
};

struct cNamedValue {
  std::string mPath;
  cValue mValue;
};

// Where one field of a body lies (cLocator below).
struct cFieldSpan {
  enum class eKind { kNumber, kText, kElement };
  std::string mPath;
  eKind mKind = eKind::kNumber;
  eFieldType mType = eFieldType::kU32;
  size_t mOffset = 0;
  size_t mSize = 0;
};

// Converts a value into a field of that type, as the setter does; false with the reason in error. Integers
// take whole numbers that the width holds unsigned or as two's complement, floats any finite number a float
// holds.
bool fieldFromValue(eFieldType type, const cValue& value, uint64_t& integer, float& real, std::string& error);

namespace commandfields {

template <class T>
struct cIsArray : std::false_type {};
template <class T, size_t N>
struct cIsArray<std::array<T, N>> : std::true_type {};

template <class T>
inline constexpr bool kScalar =
    std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t> ||
    std::is_same_v<T, int32_t> || std::is_same_v<T, float>;

template <class T>
constexpr eFieldType typeOf() {
  if constexpr (std::is_same_v<T, uint8_t>) return eFieldType::kU8;
  if constexpr (std::is_same_v<T, uint16_t>) return eFieldType::kU16;
  if constexpr (std::is_same_v<T, uint32_t>) return eFieldType::kU32;
  if constexpr (std::is_same_v<T, int32_t>) return eFieldType::kI32;
  return eFieldType::kF32;
}

constexpr size_t widthOf(eFieldType type) {
  return type == eFieldType::kU8 ? 1 : type == eFieldType::kU16 ? 2 : 4;
}

constexpr size_t maxTextLength(eTextLength length) {
  return length == eTextLength::kU8 ? 255 : length == eTextLength::kU16In32 ? 65535 : 1024000;
}

inline std::string indexed(std::string_view path, size_t index) {
  return std::string(path) + "[" + std::to_string(index) + "]";
}

// Body bytes of a struct.
class cWriter {
 public:
  std::vector<uint8_t> mBytes;

  template <class T>
  void field(std::string_view, T& value) {
    if constexpr (std::is_same_v<T, uint8_t>)
      mBytes.push_back(value);
    else if constexpr (std::is_same_v<T, uint16_t>)
      put(value, 2);
    else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, int32_t>)
      put(static_cast<uint32_t>(value), 4);
    else if constexpr (std::is_same_v<T, float>)
      put(std::bit_cast<uint32_t>(value), 4);
    else if constexpr (cIsArray<T>::value)
      for (auto& cell : value) field({}, cell);
    else
      value.fields(*this);
  }
  void pad(size_t count) { mBytes.insert(mBytes.end(), count, 0); }
  void cstr(std::string_view, std::string& text) {
    mBytes.insert(mBytes.end(), text.begin(), text.end());
    mBytes.push_back(0);
  }
  // Cut to the field, the rest NULs.
  void fixed(std::string_view, std::string& text, size_t size) {
    for (size_t k = 0; k < size; ++k) mBytes.push_back(k < text.size() ? uint8_t(text[k]) : 0);
  }
  // Cut to what the length can count, so the body stays whole.
  void text(std::string_view, std::string& text, eTextLength length, bool withNul = false) {
    const size_t size = std::min(text.size(), maxTextLength(length) - (withNul ? 1 : 0));
    const size_t counted = size + (withNul ? 1 : 0);
    if (length == eTextLength::kU8)
      mBytes.push_back(uint8_t(counted));
    else
      put(uint32_t(counted), 4);
    mBytes.insert(mBytes.end(), text.begin(), text.begin() + long(size));
    if (withNul) mBytes.push_back(0);
  }
  template <class R>
  void counted(std::string_view, std::vector<R>& list) {
    put(uint32_t(list.size()), 4);
    for (auto& element : list) field({}, element);
  }
  template <class R>
  void terminated(std::string_view, std::vector<R>& list) {
    for (auto& element : list) field({}, element);
    put(0xFFFFFFFFu, 4);
  }

 private:
  void put(uint32_t value, int width) {
    for (int k = 0; k < width; ++k) mBytes.push_back(uint8_t(value >> (8 * k)));
  }
};

// A struct from body bytes; mOk is false once a field does not fit. A body fits when every field does and
// no byte is left over.
class cReader {
 public:
  cReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}
  bool mOk = true;
  bool whole() const { return mOk && mAt == mSize; }
  size_t at() const { return mAt; }
  size_t left() const { return mSize - mAt; }

  template <class T>
  void field(std::string_view, T& value) {
    if constexpr (kScalar<T>) {
      constexpr size_t width = sizeof(T);
      if (!take(width)) return;
      const uint8_t* p = mBytes + mAt - width;
      if constexpr (width == 1)
        value = p[0];
      else if constexpr (width == 2)
        value = readU16(p);
      else
        value = std::bit_cast<T>(readU32(p));
    } else if constexpr (cIsArray<T>::value) {
      for (auto& cell : value) field({}, cell);
    } else {
      value.fields(*this);
    }
  }
  void pad(size_t count) { take(count); }
  void cstr(std::string_view, std::string& text) {
    size_t end = mAt;
    while (end < mSize && mBytes[end] != 0) ++end;
    if (end == mSize) {
      mOk = false;
      return;
    }
    text.assign(reinterpret_cast<const char*>(mBytes + mAt), end - mAt);
    mAt = end + 1;
  }
  void fixed(std::string_view, std::string& text, size_t size) {
    if (!take(size)) return;
    const char* start = reinterpret_cast<const char*>(mBytes + mAt - size);
    size_t length = 0;
    while (length < size && start[length] != 0) ++length;
    text.assign(start, length);
  }
  void text(std::string_view, std::string& text, eTextLength length, bool withNul = false) {
    uint32_t counted = 0;
    if (length == eTextLength::kU8) {
      uint8_t byte = 0;
      field({}, byte);
      counted = byte;
    } else {
      field({}, counted);
      // The receiver counts only the low half: a higher one would not reach the same end.
      if (length == eTextLength::kU16In32 && counted > 0xFFFF) mOk = false;
    }
    if (!mOk || !take(counted)) return;
    const char* start = reinterpret_cast<const char*>(mBytes + mAt - counted);
    if (withNul) {
      if (counted == 0 || start[counted - 1] != 0) {
        mOk = false;
        return;
      }
      --counted;
    }
    text.assign(start, counted);
  }
  template <class R>
  void counted(std::string_view, std::vector<R>& list) {
    uint32_t count = 0;
    field({}, count);
    // Every element takes at least a byte, so a larger count cannot fit.
    if (!mOk || count > mSize - mAt) {
      mOk = false;
      return;
    }
    list.resize(count);
    for (auto& element : list) {
      field({}, element);
      if (!mOk) return;
    }
  }
  template <class R>
  void terminated(std::string_view, std::vector<R>& list) {
    list.clear();
    while (mOk) {
      if (mSize - mAt < 4) {
        mOk = false;
        return;
      }
      if (readU32(mBytes + mAt) == 0xFFFFFFFFu) {
        mAt += 4;
        return;
      }
      const size_t before = mAt;
      list.emplace_back();
      field({}, list.back());
      if (mAt == before) mOk = false;  // an element that reads nothing would never end the list
    }
  }

 private:
  bool take(size_t count) {
    if (!mOk || mSize - mAt < count) return mOk = false;
    mAt += count;
    return true;
  }
  const uint8_t* mBytes;
  size_t mSize;
  size_t mAt = 0;
};

// Where each field of a body lies, read as cReader reads it: every number, text, text length ("name#length"),
// list count ("name#count") and list end ("name#end") with its offset, and every list element ("name[2]")
// with its offset and width. A hostile test cuts a body at these offsets and writes odd values into them.

class cLocator {
 public:
  cLocator(const uint8_t* bytes, size_t size) : mBytes(bytes), mReader(bytes, size) {}
  std::vector<cFieldSpan> mSpans;
  bool whole() const { return mReader.whole(); }

  template <class T>
  void field(std::string_view name, T& value) {
    const std::string path = mPrefix + std::string(name);
    if constexpr (kScalar<T>) {
      number(path, typeOf<T>());
      mReader.field({}, value);
    } else if constexpr (cIsArray<T>::value) {
      for (size_t k = 0; k < value.size(); ++k) element(indexed(path, k), value[k]);
    } else {
      nested(path + ".", value);
    }
  }
  void pad(size_t count) { mReader.pad(count); }
  void cstr(std::string_view name, std::string& text) {
    add(mPrefix + std::string(name), cFieldSpan::eKind::kText, eFieldType::kText, 0);
    mReader.cstr({}, text);
    mSpans.back().mSize = mReader.at() - mSpans.back().mOffset;
  }
  void fixed(std::string_view name, std::string& text, size_t size) {
    add(mPrefix + std::string(name), cFieldSpan::eKind::kText, eFieldType::kText, size);
    mReader.fixed({}, text, size);
  }
  void text(std::string_view name, std::string& text, eTextLength length, bool withNul = false) {
    const std::string path = mPrefix + std::string(name);
    number(path + "#length", length == eTextLength::kU8 ? eFieldType::kU8 : eFieldType::kU32);
    const size_t prefix = length == eTextLength::kU8 ? 1 : 4;
    add(path, cFieldSpan::eKind::kText, eFieldType::kText, 0);
    mSpans.back().mOffset += prefix;
    mReader.text({}, text, length, withNul);
    if (mReader.mOk) mSpans.back().mSize = mReader.at() - mSpans.back().mOffset;
  }
  template <class R>
  void counted(std::string_view name, std::vector<R>& list) {
    const std::string path = mPrefix + std::string(name);
    number(path + "#count", eFieldType::kU32);
    uint32_t count = 0;
    mReader.field({}, count);
    if (!mReader.mOk || count > mReader.left()) {
      mReader.mOk = false;
      return;
    }
    list.resize(count);
    for (size_t k = 0; k < list.size() && mReader.mOk; ++k) element(indexed(path, k), list[k]);
  }
  template <class R>
  void terminated(std::string_view name, std::vector<R>& list) {
    const std::string path = mPrefix + std::string(name);
    list.clear();
    while (mReader.mOk && mReader.left() >= 4) {
      if (readU32(mBytes + mReader.at()) == 0xFFFFFFFFu) {
        number(path + "#end", eFieldType::kU32);
        mReader.pad(4);
        return;
      }
      const size_t before = mReader.at();
      list.emplace_back();
      element(indexed(path, list.size() - 1), list.back());
      if (mReader.at() == before) break;
    }
    mReader.mOk = false;
  }

 private:
  void add(const std::string& path, cFieldSpan::eKind kind, eFieldType type, size_t size) {
    mSpans.push_back({path, kind, type, mReader.at(), size});
  }
  void number(const std::string& path, eFieldType type) {
    add(path, cFieldSpan::eKind::kNumber, type, widthOf(type));
  }
  template <class E>
  void element(const std::string& path, E& value) {
    const size_t index = mSpans.size();
    add(path, cFieldSpan::eKind::kElement, eFieldType::kU32, 0);
    if constexpr (kScalar<E>) {
      mSpans.back() = {path, cFieldSpan::eKind::kNumber, typeOf<E>(), mReader.at(), sizeof(E)};
      mReader.field({}, value);
      return;
    } else {
      nested(path + ".", value);
    }
    mSpans[index].mSize = mReader.at() - mSpans[index].mOffset;
  }
  template <class R>
  void nested(const std::string& prefix, R& record) {
    const std::string outer = mPrefix;
    mPrefix = prefix;
    record.fields(*this);
    mPrefix = outer;
  }

  const uint8_t* mBytes;
  cReader mReader;
  std::string mPrefix;
};

// Sets the one field that path names, growing a list to hold the index; mDone when it was found, mError
// when its value did not fit.
class cSetter {
 public:
  cSetter(std::string_view path, const cValue& value) : mPath(path), mValue(value) {}
  bool mDone = false;
  std::string mError;

  template <class T>
  void field(std::string_view name, T& value) {
    if (mDone) return;
    const std::string path = mPrefix + std::string(name);
    if constexpr (kScalar<T>) {
      if (path == mPath) assign(value);
    } else if constexpr (cIsArray<T>::value) {
      size_t index = 0;
      if (!indexIn(path, index) || index >= value.size()) return;
      at(indexed(path, index), value[index]);
    } else {
      if (mPath.compare(0, path.size() + 1, path + ".") != 0) return;
      nested(path + ".", value);
    }
  }
  void pad(size_t) {}
  void cstr(std::string_view name, std::string& text) { setText(name, text, SIZE_MAX); }
  void fixed(std::string_view name, std::string& text, size_t size) { setText(name, text, size); }
  void text(std::string_view name, std::string& text, eTextLength length, bool withNul = false) {
    setText(name, text, maxTextLength(length) - (withNul ? 1 : 0));
  }
  template <class R>
  void counted(std::string_view name, std::vector<R>& list) {
    element(name, list);
  }
  template <class R>
  void terminated(std::string_view name, std::vector<R>& list) {
    element(name, list);
  }

 private:
  static constexpr size_t kMaxListLength = 4096;

  template <class T>
  void assign(T& value) {
    uint64_t integer = 0;
    float real = 0;
    mDone = true;
    if (!fieldFromValue(typeOf<T>(), mValue, integer, real, mError)) return;
    if constexpr (std::is_same_v<T, float>)
      value = real;
    else
      value = static_cast<T>(integer);
  }
  void setText(std::string_view name, std::string& text, size_t limit) {
    if (mDone || mPrefix + std::string(name) != mPath) return;
    mDone = true;
    if (!mValue.mIsText)
      mError = "takes a text";
    else if (mValue.mText.size() > limit)
      mError = "takes at most " + std::to_string(limit) + " bytes";
    else
      text = mValue.mText;
  }
  // path[N] at the start of mPath: N.
  bool indexIn(const std::string& path, size_t& index) const {
    if (mPath.compare(0, path.size() + 1, path + "[") != 0) return false;
    size_t at = path.size() + 1, end = at;
    while (end < mPath.size() && mPath[end] >= '0' && mPath[end] <= '9') ++end;
    if (end == at || end >= mPath.size() || mPath[end] != ']' || end - at > 6) return false;
    index = std::stoul(mPath.substr(at, end - at));
    return true;
  }
  template <class E>
  void at(const std::string& path, E& cell) {
    if constexpr (kScalar<E>) {
      if (path == mPath) assign(cell);
    } else {
      if (mPath.compare(0, path.size() + 1, path + ".") == 0) nested(path + ".", cell);
    }
  }
  template <class R>
  void element(std::string_view name, std::vector<R>& list) {
    if (mDone) return;
    const std::string path = mPrefix + std::string(name);
    size_t index = 0;
    if (!indexIn(path, index) || index >= kMaxListLength) return;
    if (index >= list.size()) list.resize(index + 1);
    at(indexed(path, index), list[index]);
  }
  template <class R>
  void nested(const std::string& prefix, R& record) {
    const std::string outer = mPrefix;
    mPrefix = prefix;
    record.fields(*this);
    mPrefix = outer;
  }

  std::string mPath;
  const cValue& mValue;
  std::string mPrefix;
};

// Every field of a struct with its value, in wire order; with mLayout, the layout instead: one entry for
// every list (its elements' fields under "[i]") and every array.
class cLister {
 public:
  explicit cLister(bool layout = false) : mLayout(layout) {}
  std::vector<cFieldValue> mValues;
  std::vector<cFieldInfo> mFields;

  template <class T>
  void field(std::string_view name, T& value) {
    const std::string path = mPrefix + std::string(name);
    if constexpr (kScalar<T>) {
      add(path, typeOf<T>(), numberOf(value), 0);
    } else if constexpr (cIsArray<T>::value) {
      if (mLayout) {
        cell(path + "[i]", value[0], value.size());
        return;
      }
      for (size_t k = 0; k < value.size(); ++k) cell(indexed(path, k), value[k], 0);
    } else {
      nested(path + ".", value);
    }
  }
  void pad(size_t) {}
  void cstr(std::string_view name, std::string& text) { addText(name, text); }
  void fixed(std::string_view name, std::string& text, size_t) { addText(name, text); }
  void text(std::string_view name, std::string& text, eTextLength, bool = false) { addText(name, text); }
  template <class R>
  void counted(std::string_view name, std::vector<R>& list) {
    elements(name, list);
  }
  template <class R>
  void terminated(std::string_view name, std::vector<R>& list) {
    elements(name, list);
  }

 private:
  template <class T>
  static double numberOf(T value) {
    return static_cast<double>(value);
  }
  void add(const std::string& path, eFieldType type, double number, size_t cells) {
    if (mLayout)
      mFields.push_back({path, type, cells});
    else
      mValues.push_back({path, type, cValue::number(number)});
  }
  void addText(std::string_view name, const std::string& text) {
    const std::string path = mPrefix + std::string(name);
    if (mLayout)
      mFields.push_back({path, eFieldType::kText, 0});
    else
      mValues.push_back({path, eFieldType::kText, cValue::text(text)});
  }
  template <class E>
  void cell(const std::string& path, E& value, size_t cells) {
    if constexpr (kScalar<E>) {
      add(path, typeOf<E>(), numberOf(value), cells);
    } else {
      const size_t first = mFields.size();
      nested(path + ".", value);
      // The fields of an array's records carry its cell count.
      for (size_t k = first; k < mFields.size(); ++k)
        if (mFields[k].mCells == 0) mFields[k].mCells = cells;
    }
  }
  template <class R>
  void elements(std::string_view name, std::vector<R>& list) {
    const std::string path = mPrefix + std::string(name);
    if (mLayout) {
      R sample{};
      nested(path + "[i].", sample);
      return;
    }
    for (size_t k = 0; k < list.size(); ++k) nested(indexed(path, k) + ".", list[k]);
  }
  template <class R>
  void nested(const std::string& prefix, R& record) {
    const std::string outer = mPrefix;
    mPrefix = prefix;
    record.fields(*this);
    mPrefix = outer;
  }

  bool mLayout;
  std::string mPrefix;
};

// Fills a struct for a sample body: every number a small count of its own, every text a few letters, every
// list two elements long.
class cFiller {
 public:
  template <class T>
  void field(std::string_view, T& value) {
    if constexpr (kScalar<T>)
      value = static_cast<T>(++mNext % 100);
    else if constexpr (cIsArray<T>::value)
      for (auto& cell : value) field({}, cell);
    else
      value.fields(*this);
  }
  void pad(size_t) {}
  void cstr(std::string_view, std::string& text) { text = word(); }
  void fixed(std::string_view, std::string& text, size_t size) { text = word().substr(0, size - 1); }
  void text(std::string_view, std::string& text, eTextLength, bool = false) { text = word(); }
  template <class R>
  void counted(std::string_view, std::vector<R>& list) {
    fill(list);
  }
  template <class R>
  void terminated(std::string_view, std::vector<R>& list) {
    fill(list);
  }

 private:
  std::string word() { return std::string("Zen") + char('a' + ++mNext % 26); }
  template <class R>
  void fill(std::vector<R>& list) {
    list.resize(2);
    for (auto& element : list) field({}, element);
  }
  uint32_t mNext = 0;
};

}  // namespace commandfields

// The body bytes of a command's struct.
template <class T>
std::vector<uint8_t> bodyOf(T body) {
  commandfields::cWriter writer;
  body.fields(writer);
  return std::move(writer.mBytes);
}

// The command as it goes on the wire: its code, then its body.
template <class T>
std::vector<uint8_t> commandOf(const T& body) {
  std::vector<uint8_t> bytes(4);
  writeU32(bytes.data(), T::kId);
  const std::vector<uint8_t> rest = bodyOf(body);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// A body into its struct; false when it does not fit the layout (too short, too long, a count or a length
// that runs past its end, a text without the NUL it must end with).
template <class T>
bool parseBody(const uint8_t* bytes, size_t size, T& body) {
  body = T{};
  commandfields::cReader reader(bytes, size);
  body.fields(reader);
  return reader.whole();
}

// One named field of a struct set from a value; false with the reason in error.
template <class T>
bool setField(T& body, const std::string& path, const cValue& value, std::string& error) {
  commandfields::cSetter setter(path, value);
  body.fields(setter);
  if (!setter.mDone) {
    error = "no field " + path;
    return false;
  }
  if (!setter.mError.empty()) {
    error = path + " " + setter.mError;
    return false;
  }
  return true;
}

template <class T>
std::vector<cFieldValue> fieldsOf(T body) {
  commandfields::cLister lister;
  body.fields(lister);
  return std::move(lister.mValues);
}

template <class T>
std::vector<cFieldInfo> layoutOf() {
  T body{};
  commandfields::cLister lister(true);
  body.fields(lister);
  return std::move(lister.mFields);
}

// A command's layout in the tables of both directions, reached by its code.
struct cCommandLayout {
  CommandId mId = 0;
  const char* mConstant = "";
  // The body of the named values, every other field zero or empty; false with the reason in error.
  bool (*mBuild)(const std::vector<cNamedValue>& values, std::vector<uint8_t>& body, std::string& error);
  // The named fields of a body; false when it does not fit the layout.
  bool (*mParse)(const uint8_t* bytes, size_t size, std::vector<cFieldValue>& fields);
  std::vector<cFieldInfo> (*mFields)();
  // A body with every field filled, every list two long.
  std::vector<uint8_t> (*mSample)();
  // Where the fields of a body lie; empty when it does not fit the layout.
  std::vector<cFieldSpan> (*mSpans)(const uint8_t* bytes, size_t size);
};

template <class T>
bool buildNamed(const std::vector<cNamedValue>& values, std::vector<uint8_t>& body, std::string& error) {
  T record{};
  for (const cNamedValue& value : values)
    if (!setField(record, value.mPath, value.mValue, error)) return false;
  body = bodyOf(record);
  return true;
}

template <class T>
bool parseNamed(const uint8_t* bytes, size_t size, std::vector<cFieldValue>& fields) {
  T record{};
  if (!parseBody(bytes, size, record)) return false;
  fields = fieldsOf(record);
  return true;
}

template <class T>
std::vector<uint8_t> sampleBody() {
  T record{};
  commandfields::cFiller filler;
  record.fields(filler);
  return bodyOf(record);
}

template <class T>
std::vector<cFieldSpan> spansOf(const uint8_t* bytes, size_t size) {
  T record{};
  commandfields::cLocator locator(bytes, size);
  record.fields(locator);
  return locator.whole() ? std::move(locator.mSpans) : std::vector<cFieldSpan>{};
}

template <class T>
constexpr cCommandLayout layoutRow(const char* constant) {
  return {T::kId, constant, &buildNamed<T>, &parseNamed<T>, &layoutOf<T>, &sampleBody<T>, &spansOf<T>};
}

// "items[3].suid" as its layout names it: "items[i].suid".
std::string layoutPath(const std::string& path);
// The field of that name in a layout, or null.
const cFieldInfo* findField(const std::vector<cFieldInfo>& fields, const std::string& path);
const char* typeName(eFieldType type);
