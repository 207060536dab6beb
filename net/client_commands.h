// The commands the client sends: their codes, and the little-endian body they are written into. The
// windows, the game and the test server all read the codes from here.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "core/little_endian.h"
#include "net/command_id.h"

// Gives each outgoing command a 32-bit code, packed from four characters at compile time, and a
// builder that collects the bytes that follow the code. A caller chains the builder's calls in the
// order the fields travel, then passes code and body to sendCommand, which hands the bytes on to
// queueCommand. There the code is put in front and the size is checked, so the body itself holds
// neither. Nothing in the body marks where one field ends: order and widths are the whole format.
inline constexpr CommandId DI_CCMD_RESISTANCEVALUES = commandCode("grat");
inline constexpr CommandId DI_CCMD_CRAFTLEVELS = commandCode("cnch");
inline constexpr CommandId DI_CCMD_CHATCHANNELS = commandCode("scal");
inline constexpr CommandId DI_CCMD_CHAT = commandCode("cfdc");
inline constexpr CommandId DI_CCMD_ADDCONTACT = commandCode("ctfr");
inline constexpr CommandId DI_CCMD_KABADAYIMODE = commandCode("kddt");
inline constexpr CommandId DI_CCMD_GROUPKICK = commandCode("rema");
inline constexpr CommandId DI_CCMD_LEAVECLAN = commandCode("gcln");
inline constexpr CommandId DI_CCMD_GUILDACCEPT = commandCode("glda");
inline constexpr CommandId DI_CCMD_PARTYACCEPT = commandCode("inyc");
inline constexpr CommandId DI_CCMD_REVIVE = commandCode("rlsp");
inline constexpr CommandId DI_CCMD_LEAVEGROUP = commandCode("lvqr");
inline constexpr CommandId DI_CCMD_COMPLAIN = commandCode("cmpl");
inline constexpr CommandId DI_CCMD_OPENBANK = commandCode("opvl");
inline constexpr CommandId DI_CCMD_GUILDINVITE = commandCode("glin");
inline constexpr CommandId DI_CCMD_PARTYINVITE = commandCode("inup");
inline constexpr CommandId DI_CCMD_JOINCLAN = commandCode("jcjn");
inline constexpr CommandId DI_CCMD_TALK = commandCode("taak");
inline constexpr CommandId DI_CCMD_DIALOGOPTION = commandCode("klcn");
inline constexpr CommandId DI_CCMD_SELLITEM = commandCode("spll");
inline constexpr CommandId DI_CCMD_DESTROYITEM = commandCode("orps");
// Case is part of a code: the final F packs as 0x46, while f would be 0x66 and make a different
// command. commandCode takes an array of five chars, so a literal that is not four characters long
// does not compile.
inline constexpr CommandId DI_CCMD_CANCELTRADE = commandCode("trqF");
inline constexpr CommandId DI_CCMD_TAKELOOT = commandCode("lomt");
inline constexpr CommandId DI_CCMD_TRADEACCEPT = commandCode("treq");
inline constexpr CommandId DI_CCMD_TRADEITEMMOVE = commandCode("tdmv");
inline constexpr CommandId DI_CCMD_BUYITEM = commandCode("bufi");
inline constexpr CommandId DI_CCMD_USEITEM = commandCode("usti");
inline constexpr CommandId DI_CCMD_DELETERECIPE = commandCode("crvm");
inline constexpr CommandId DI_CCMD_SPLITITEM = commandCode("setm");
inline constexpr CommandId DI_CCMD_MOVEITEM = commandCode("movx");
inline constexpr CommandId DI_CCMD_TRADEMONEY = commandCode("trmm");
inline constexpr CommandId DI_CCMD_CRAFTITEM = commandCode("crbi");
inline constexpr CommandId DI_CCMD_ACCEPTQUEST = commandCode("acsq");
inline constexpr CommandId DI_CCMD_DELETEQUEST = commandCode("dlds");
inline constexpr CommandId DI_CCMD_QUICKBAR = commandCode("pbdt");
inline constexpr CommandId DI_CCMD_USESKILL = commandCode("czst");
inline constexpr CommandId DI_CCMD_SKILLPOINTS = commandCode("sxlc");
inline constexpr CommandId DI_CCMD_VERSION = commandCode("pved");
inline constexpr CommandId DI_CCMD_ZONELOADED = commandCode("zcld");
inline constexpr CommandId DI_CCMD_WORLDLOADED = commandCode("txis");
inline constexpr CommandId DI_CCMD_CREATECHARACTER = commandCode("cntw");
inline constexpr CommandId DI_CCMD_SELECTCHARACTER = commandCode("csal");
inline constexpr CommandId DI_CCMD_DELETECHARACTER = commandCode("cdtl");
inline constexpr CommandId DI_CCMD_REQUESTTRADE = commandCode("trgN");
inline constexpr CommandId DI_CCMD_MOVETO = commandCode("srse");
inline constexpr CommandId DI_CCMD_HALT = commandCode("haot");
inline constexpr CommandId DI_CCMD_TARGETACTION = commandCode("atwc");
inline constexpr CommandId DI_CCMD_USEENTITY = commandCode("rhcn");
inline constexpr CommandId DI_CCMD_OPENBOX = commandCode("rltb");
inline constexpr CommandId DI_CCMD_DEBUGXP = commandCode("xpmp");
inline constexpr CommandId DI_CCMD_LOGIN = commandCode("zwla");

// A body written field by field in wire order.
class cCommandBody {
 public:
  cCommandBody& u32(uint32_t value) {
    // The old size is kept as an offset because resize may move the storage, and a pointer taken
    // before it would dangle. On an empty body, u32(1).chars("ab") leaves 01 00 00 00 61 62.
    const size_t at = mBytes.size();
    mBytes.resize(at + 4);
    writeU32(mBytes.data() + at, value);
    return *this;
  }
  // The cast keeps the bit pattern, so -1 goes out as FF FF FF FF.
  cCommandBody& i32(int32_t value) { return u32(static_cast<uint32_t>(value)); }
  // bit_cast keeps the float's bits where a plain conversion would drop the fraction: 1.0f is
  // 0x3F800000 and goes out as 00 00 80 3F.
  cCommandBody& f32(float value) { return u32(std::bit_cast<uint32_t>(value)); }
  // The characters as they stand, without a NUL.
  cCommandBody& chars(std::string_view text) {
    // No length or padding is added: after three characters on an empty body the next word starts
    // at offset 3.
    mBytes.insert(mBytes.end(), text.begin(), text.end());
    return *this;
  }
  cCommandBody& words(std::span<const int32_t> values) {
    // No count goes in front, and an empty span adds nothing.
    for (int32_t value : values) i32(value);
    return *this;
  }
  // The reference is valid only while this body lives, and a later append may move the bytes.
  const std::vector<uint8_t>& bytes() const { return mBytes; }

 private:
  std::vector<uint8_t> mBytes;
};
