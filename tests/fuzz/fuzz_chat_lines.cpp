// The chat's command bodies over any bytes: a chat line, a contact list and a stored message read through the
// bounded reader, the line shaped for the pane, and the names read back from what it shows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/handlers/chat_handlers.h"
#include "game/protocol/body_reader.h"
#include "gamewindows/chat/chat_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024000) return 0;
  const auto bytes = static_cast<uint32_t>(size);
  cChatMessage line;
  cBodyReader chat(data, bytes);
  if (readChatLine(chat, line)) {
    const cShapedLine shaped = shapeChatLine(line.mChannel, line.mCharacterId, line.mText);
    std::string name;
    whisperNameOfLine(shaped.mText, name);
    menuNameOfLine(shaped.mText, name);
  }
  cContactListBody list;
  cBodyReader contacts(data, bytes);
  if (readContactList(contacts, list))
    for (const cContact& contact : list.mContacts) (void)contact.name();
  cStoredMessage message;
  cBodyReader stored(data, bytes);
  readStoredMessage(stored, message);
  return 0;
}
