// The commands the character windows send, and the little-endian body they are written into. The game's
// catalogue (game/protocol/commands.h) lies above the windows; a test holds these codes against it.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "core/little_endian.h"
#include "net/command_id.h"
#include "net/network_manager.h"

namespace character_commands {

inline constexpr CommandId kResistanceValues = commandCode("grat");
inline constexpr CommandId kCraftLevels = commandCode("cnch");
inline constexpr CommandId kAcceptQuest = commandCode("acsq");
inline constexpr CommandId kDeleteQuest = commandCode("dlds");
inline constexpr CommandId kQuickBar = commandCode("pbdt");
inline constexpr CommandId kUseSkill = commandCode("czst");
inline constexpr CommandId kSkillPoints = commandCode("sxlc");

// A body written field by field in wire order.
class cBody {
 public:
  cBody& u32(uint32_t value) {
    const size_t at = mBytes.size();
    mBytes.resize(at + 4);
    writeU32(mBytes.data() + at, value);
    return *this;
  }
  cBody& i32(int32_t value) { return u32(static_cast<uint32_t>(value)); }
  cBody& f32(float value) { return u32(std::bit_cast<uint32_t>(value)); }
  void send(CommandId id) const { sendGameCommand(mBytes.data(), static_cast<uint32_t>(mBytes.size()), id); }
  const std::vector<uint8_t>& bytes() const { return mBytes; }

 private:
  std::vector<uint8_t> mBytes;
};

}  // namespace character_commands
