// The NPC dialogue and the attribute sets, their bodies read by pure functions (fields in wire order; false
// when the body ends early). Task handlers run on the main thread from the task queue with a copy of the
// body.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/protocol/body_reader.h"

void net_npcdialog(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_attrset(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_allattrset(const uint8_t* body, uint32_t size, uint32_t sequence);

// 'injl': the text ends at its first NUL or after its length, whichever comes first.
struct cNpcDialogBody {
  uint32_t mNpcId = 0;
  std::string mText;
};
bool readNpcDialog(cBodyReader& in, cNpcDialogBody& out);

// One dialogue row of the text: its kind and its text.
struct cDialogRow {
  enum class eKind { kText, kBold, kOption };
  eKind mKind = eKind::kText;
  std::string mText;
  bool operator==(const cDialogRow&) const = default;
};
// The rows of a dialogue text split at every '|': "*" an option, "&" a bold line, anything else a line.
std::vector<cDialogRow> dialogRows(const std::string& text);

// 'atrt' (the attributes 1, 4, 5, 6, 7, 24 and 65) and 'alrr' (all 68 in id order): per attribute its base
// and temporary value, then the flag word.
struct cAttributeSetBody {
  uint32_t mEntityId = 0;
  std::vector<std::array<float, 2>> mValues;
  uint32_t mFlags = 0;
};
inline constexpr int kAttrSetIds[7] = {1, 4, 5, 6, 7, 24, 65};
bool readAttributeSet(cBodyReader& in, size_t count, cAttributeSetBody& out);
