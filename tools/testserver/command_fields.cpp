/*
 * Holds the parts of the field visitors that need no template: printing a value, converting it to
 * a wire type and matching an indexed path to its layout name. cSetter converts its numbers
 * through fieldFromValue, and setField puts the path in front of the error, which is why the
 * messages begin with a verb.
 */
#include "tools/testserver/command_fields.h"

#include <cfloat>
#include <cmath>

std::string cValue::show() const {
  if (mIsText) return mText;
  // Below 1e15 a double holds whole numbers exactly and the cast fits; larger ones, NaN and
  // infinities go to the format below.
  if (std::isfinite(mNumber) && mNumber == std::floor(mNumber) && std::fabs(mNumber) < 1e15)
    return std::to_string(static_cast<int64_t>(mNumber));
  char text[32];
  // Nine significant digits are enough to get the same float back.
  std::snprintf(text, sizeof text, "%.9g", mNumber);
  return text;
}

bool fieldFromValue(eFieldType type, const cValue& value, uint64_t& integer, float& real,
                    std::string& error) {
  // A text leaves integer and real untouched; the caller takes it from the value itself.
  if (type == eFieldType::kText) {
    if (!value.mIsText) error = "takes a text";
    return value.mIsText;
  }
  if (value.mIsText) {
    error = "takes a number";
    return false;
  }
  const double number = value.mNumber;
  if (type == eFieldType::kF32) {
    // Checked before the cast, since narrowing a double beyond the float range is undefined.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
      error = "is out of range for a float";
      return false;
    }
    real = static_cast<float>(number);
    return true;
  }
  // As in the raw fields: the width's unsigned range, or its signed one as two's complement.
  const double top = std::ldexp(1.0, int(8 * commandfields::widthOf(type)));
  // For a u8 top is 256, so -128 to 255 pass. NaN fails the first comparison, infinities the
  // range.
  if (number != std::floor(number) || number < -top / 2 || number >= top) {
    error = "takes a whole number from " + cValue::number(-top / 2).show() + " to " +
            cValue::number(top - 1).show();
    return false;
  }
  // Through int64_t because a negative double cannot be cast to unsigned; for a u16, -1 becomes
  // 65535.
  integer = static_cast<uint64_t>(static_cast<int64_t>(number)) & static_cast<uint64_t>(top - 1);
  return true;
}

std::string layoutPath(const std::string& path) {
  std::string out;
  for (size_t k = 0; k < path.size(); ++k) {
    out += path[k];
    if (path[k] != '[') continue;
    size_t end = k + 1;
    while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
    // Only digits closed by "]" become "i"; "[i]" is copied unchanged, so a layout name maps to
    // itself.
    if (end > k + 1 && end < path.size() && path[end] == ']') {
      out += 'i';
      // The loop's own step then lands on the "]" and copies it.
      k = end - 1;
    }
  }
  return out;
}

// The result points into fields and lasts only as long as that vector is unchanged. The index is
// not held against mCells.
const cFieldInfo* findField(const std::vector<cFieldInfo>& fields, const std::string& path) {
  const std::string wanted = layoutPath(path);
  for (const cFieldInfo& field : fields)
    if (field.mPath == wanted) return &field;
  return nullptr;
}

const char* typeName(eFieldType type) {
  switch (type) {
    case eFieldType::kU8: return "u8";
    case eFieldType::kU16: return "u16";
    case eFieldType::kU32: return "u32";
    case eFieldType::kI32: return "i32";
    case eFieldType::kF32: return "f32";
    case eFieldType::kText: return "text";
  }
  return "?";
}
