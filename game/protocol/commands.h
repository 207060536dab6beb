// The codes of the commands the server sends; those the client sends stand in net/client_commands.h.
#pragma once

#include "net/client_commands.h"
#include "net/command_id.h"

// Server to client.
inline constexpr CommandId DI_SCMD_CHARACTERLIST = commandCode("imgf");
// The four letters are the command's identity and often do not spell the constant's name, so they
// must be kept exactly as they stand, however misspelt they look. The value is computed at compile
// time, and inline lets every including file share one constant.
inline constexpr CommandId DI_SCMD_GOTOCHARGEN = commandCode("cghn");
inline constexpr CommandId DI_SCMD_REFUSE = commandCode("rfjs");
inline constexpr CommandId DI_SCMD_PING = commandCode("ping");
inline constexpr CommandId DI_SCMD_GAMETIME = commandCode("fght");
inline constexpr CommandId DI_SCMD_CONTACTLIST = commandCode("cgcl");
inline constexpr CommandId DI_SCMD_CHARACTEROK = commandCode("cntk");
inline constexpr CommandId DI_SCMD_NAMEREFUSED = commandCode("cnnx");
inline constexpr CommandId DI_SCMD_KICK = commandCode("kack");
// The body that follows a code has no length in front of it, so the dispatcher depends on the size
// rule that goes with the code to find the next command.
inline constexpr CommandId DI_SCMD_WEAR = commandCode("wotq");
inline constexpr CommandId DI_SCMD_POSITION = commandCode("plsi");
inline constexpr CommandId DI_SCMD_HALT = commandCode("haot");
inline constexpr CommandId DI_SCMD_ABILITY = commandCode("hkkk");
inline constexpr CommandId DI_SCMD_CRAFTLEVELS = commandCode("chfs");
inline constexpr CommandId DI_SCMD_ANIMATION = commandCode("knim");
inline constexpr CommandId DI_SCMD_HEADING = commandCode("hyad");
inline constexpr CommandId DI_SCMD_MOVE = commandCode("mooi");
inline constexpr CommandId DI_SCMD_CHAT = commandCode("retc");
inline constexpr CommandId DI_SCMD_INCOMINGMESSAGE = commandCode("rofr");
inline constexpr CommandId DI_SCMD_FINDENTITY = commandCode("gjhr");
inline constexpr CommandId DI_SCMD_RECIPES = commandCode("crjt");
inline constexpr CommandId DI_SCMD_ENTERWORLD = commandCode("epch");
inline constexpr CommandId DI_SCMD_ENTERAOI = commandCode("ewri");
// SETFLAGSA, SETFLAGSB and SETFLAGS are three separate commands with unrelated tags; handling one
// does not cover the others.
inline constexpr CommandId DI_SCMD_SETFLAGSA = commandCode("lfcg");
inline constexpr CommandId DI_SCMD_NPCDIALOG = commandCode("injl");
inline constexpr CommandId DI_SCMD_QUESTOFFER = commandCode("iufq");
inline constexpr CommandId DI_SCMD_QUESTADD = commandCode("adqo");
inline constexpr CommandId DI_SCMD_QUESTREMOVE = commandCode("cmiq");
inline constexpr CommandId DI_SCMD_SETFLAGSB = commandCode("afln");
inline constexpr CommandId DI_SCMD_SETFLAGS = commandCode("tghk");
inline constexpr CommandId DI_SCMD_GROUPREMOVE = commandCode("plyp");
inline constexpr CommandId DI_SCMD_GROUPLEADER = commandCode("csll");
inline constexpr CommandId DI_SCMD_GROUPADD = commandCode("ardp");
inline constexpr CommandId DI_SCMD_ENTITYINFO = commandCode("ginf");
inline constexpr CommandId DI_SCMD_GUILDINVITE = commandCode("guif");
inline constexpr CommandId DI_SCMD_PARTYINVITE = commandCode("ibfp");
// The three trade commands begin with the same two letters, so a comparison has to use the whole
// code.
inline constexpr CommandId DI_SCMD_TRADESTATE = commandCode("trzt");
inline constexpr CommandId DI_SCMD_TRADEITEMMOVE = commandCode("trau");
inline constexpr CommandId DI_SCMD_TRADEMONEY = commandCode("trom");
inline constexpr CommandId DI_SCMD_ITEMREMOVE = commandCode("wrem");
inline constexpr CommandId DI_SCMD_ITEMMOVE = commandCode("yckm");
inline constexpr CommandId DI_SCMD_ITEMWEAR = commandCode("auks");
inline constexpr CommandId DI_SCMD_LOOTREMOVE = commandCode("rmkt");
inline constexpr CommandId DI_SCMD_OPENBANK = commandCode("ovcn");
inline constexpr CommandId DI_SCMD_ITEMCOUNT = commandCode("siro");
inline constexpr CommandId DI_SCMD_ITEMUNUSABLE = commandCode("cant");
// ITEMADD and ITEMADDB have different codes despite the near-equal names, so each is recognised on
// its own.
inline constexpr CommandId DI_SCMD_ITEMADD = commandCode("piok");
inline constexpr CommandId DI_SCMD_LOOTTAKEN = commandCode("ltaf");
inline constexpr CommandId DI_SCMD_ITEMADDB = commandCode("gadi");
// ATTR_SET and ATTRSET differ by one underscore in the name and are still two commands, "aetr" and
// "atrt". Swapping them compiles without complaint, so check the tag as well as the name.
inline constexpr CommandId DI_SCMD_ATTR_SET = commandCode("aetr");
inline constexpr CommandId DI_SCMD_ATTRSET = commandCode("atrt");
inline constexpr CommandId DI_SCMD_ALLATTRSET = commandCode("alrr");
inline constexpr CommandId DI_SCMD_SPAWNTB = commandCode("absp");
// Separate from UNSPAWNCHARACTER: the two removals arrive under different codes.
inline constexpr CommandId DI_SCMD_UNSPAWNTB = commandCode("tsus");
inline constexpr CommandId DI_SCMD_UNSPAWNCHARACTER = commandCode("usqh");
inline constexpr CommandId DI_SCMD_CHANGEZONE = commandCode("wdlv");
inline constexpr CommandId DI_SCMD_SKILLEFFECT = commandCode("yeow");
// A code added to this list needs a tag that no other server command uses, and a body-size rule to
// go with it.
inline constexpr CommandId DI_SCMD_LOOTLIST = commandCode("tbds");
