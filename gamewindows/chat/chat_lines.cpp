// The chat's records on the wire and the shaping of a line's text: the speaker's name in brackets, the echo
// of an own whisper, item links; and the names read back from shown lines.
#include "gamewindows/chat/chat_lines.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "gamewindows/chat/chat_item_links.h"

// ---- records

std::string linkBytes(const cItemLink& link) {
  cItemLink marked = link;
  marked.marker = cItemLink::kMarker;
  marked.zero = 0;
  const auto bytes = writeItemLink(marked);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool readMarkedLink(const char* bytes, size_t available, cItemLink& link) {
  if (!bytes || available < cItemLink::kSize) return false;
  cItemLink read;
  if (!readItemLink(reinterpret_cast<const uint8_t*>(bytes), cItemLink::kSize, read)) return false;
  if (read.marker != cItemLink::kMarker) return false;
  link = read;
  return true;
}

std::string cContact::name() const { return std::string(mName, strnlen(mName, kNameSize)); }

// ---- shaping

std::string shownText(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

cShapedLine shapeChatLine(int32_t channel, int32_t characterId, const std::string& bytes) {
  cShapedLine line;
  line.mText = shownText(bytes);
  if (channel == CHAT_SYSTEM) return line;
  const size_t colon = line.mText.find(':');
  if (colon == std::string::npos) return line;

  line.mSender = line.mText.substr(0, colon);
  const bool ownWhisper = channel == CHAT_WHISPER && characterId == 0;
  const std::string name = "[" + line.mSender + (ownWhisper ? ":<<<" : "") + "]:";
  // The link's bytes follow the colon in the line's bytes, zero bytes and all; a link cut short is text.
  if (readMarkedLink(bytes.data() + colon + 1, bytes.size() - colon - 1, line.mLink)) {
    line.mHasLink = true;
    cLinkedItemNames names;
    if (lookUpLinkedItem(line.mLink, names)) line.mText = name + linkedItemText(names);
    return line;
  }
  line.mText = name + line.mText.substr(colon + 1);
  return line;
}

// ---- names read back

bool whisperNameOfLine(const std::string& text, std::string& name) {
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    // "[name]": without its brackets.
    if (colon < 2) return false;
    name = text.substr(1, colon - 2);
    return !name.empty();
  }
  const size_t space = text.find(' ');
  if (space == std::string::npos) return false;
  name = text.substr(0, space);
  return !name.empty();
}

bool menuNameOfLine(const std::string& text, std::string& name) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    const size_t space = text.find(' ');
    if (space == std::string::npos) return false;
    name = text.substr(0, space);
    return !name.empty();
  }
  const size_t bracket = text.find(']');
  const size_t end = bracket == std::string::npos ? colon : std::min(colon, bracket);
  size_t start = 1;
  const size_t markup = text.find('}');
  if (markup != std::string::npos && 1 < markup && markup + 1 < end) start = markup + 1;
  if (end <= start) return false;
  name = text.substr(start, end - start);
  return true;
}
