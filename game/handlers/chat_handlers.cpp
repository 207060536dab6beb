// The chat's command handlers: chat lines into the chat, stored messages with their notice, contact lists
// into the friend and ban lists.
#include "game/handlers/chat_handlers.h"

#include <algorithm>
#include <exception>

#include "core/platform.h"
#include "core/text.h"
#include "game/modules/module_startup.h"
#include "game/protocol/body_reader.h"
#include "gamewindows/chat/chat.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

// Turns chat-related command bodies into calls on the chat. Each net_ handler wraps its body in a
// cBodyReader, lets the matching read function fill a plain struct, and logs and drops the command
// when that returns false. The read functions touch only the reader and their output, so kChat,
// the UI manager and the module startup change only after a body has been read in full.
bool readChatLine(cBodyReader& in, cChatMessage& line) {
  uint32_t length = 0;
  if (!in.i32(line.mChannel) || !in.i32(line.mCharacterId) || !in.u32(length)) return false;
  // The size rule counts the low 16 bits of the length; the text never reaches past the body.
  const uint32_t taken = std::min<uint32_t>({length, in.remaining(), uint32_t{cChatMessage::kMaxText}});
  line.mText.assign(reinterpret_cast<const char*>(in.current()), taken);
  return in.skip(taken);
}

bool readContactList(cBodyReader& in, cContactListBody& list) {
  uint32_t count = 0;
  if (!in.i32(list.mKind) || !in.u32(count)) return false;
  // Checked before the resize, so a false count cannot ask for a huge list. The product needs 64
  // bits: 0x10000000 records of 48 bytes would wrap to 0 in 32 bits and pass.
  if (uint64_t{count} * cContact::kSize > in.remaining()) return false;
  list.mContacts.resize(count);
  for (cContact& contact : list.mContacts) {
    in.i32(contact.mId);
    in.i32(contact.mTypeCode);
    in.i32(contact.mLevel);
    in.i32(contact.mZone);
    in.bytes(contact.mName, cContact::kNameSize);
  }
  return in.ok();
}

bool readStoredMessage(cBodyReader& in, cStoredMessage& message) {
  uint32_t length = 0;
  if (!in.u32(message.mSenderId) || !in.skip(4) || !in.u32(length)) return false;
  const uint32_t taken = std::min(length, in.remaining());
  const std::string bytes(reinterpret_cast<const char*>(in.current()), taken);
  // With no NUL, find gives npos and substr keeps all the bytes.
  message.mText = bytes.substr(0, bytes.find('\0'));
  return in.skip(taken);
}

void net_chat(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cChatMessage line;
  if (!readChatLine(in, line)) return logBadBody("net_chat", size);
  // A standard exception from one line ends here and does not leave the handler.
  try {
    kChat.onChatMessage(line);
  } catch (const std::exception&) {
    cThisPlatform::log(kLogInfo, "Chat message caused exception.");
  }
}

void net_incomingmessage(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cStoredMessage message;
  if (!readStoredMessage(in, message)) return logBadBody("net_incomingmessage", size);
  // The icon may be null; the message is still stored and announced.
  if (cWindow* icon = kUIManager.mIncomingOfflineIcon) icon->show(true, false);
  kChat.mIncomingMessages.push_back({message.mSenderId, message.mText});
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"Gelen mesajınız var:\n%ls",
                             toWide(message.mText).c_str());
}

void net_contactlist(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cContactListBody list;
  if (!readContactList(in, list)) return logBadBody("net_contactlist", size);
  kChat.onContactList(list.mKind, std::move(list.mContacts));
}
