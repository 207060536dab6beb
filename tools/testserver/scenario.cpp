/*
 * Turns the text of a test scenario into steps and plays them against a game server, counting what
 * goes wrong. parseScenario splits the text into tokenized lines, and parseSteps builds steps from
 * them, recursing for blocks. The runner then takes the steps in order: sends become bytes through
 * encodeCommand and go out as one frame, while expects take the front of the queue of received
 * commands and compare it through matchPayload or by named fields. Token parsers share an index
 * that each advances, so every one must leave it where its caller goes on. Parse failures come
 * back as false with a reason; run failures are printed and counted.
 */
#include "tools/testserver/scenario.h"

#include "tools/testserver/builders.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/testserver/client_commands.h"

namespace {

// The result for one line. The tokens may be partly filled when mError is set, so a caller has to
// look at mError first.
struct cTokenized {
  std::vector<std::string> mTokens;
  std::string mError;
};

// Splits a line at white space; double quotes and parentheses group (with backslash escapes kept for
// unquote); '#' starts a comment outside them.
cTokenized tokenize(const std::string& line) {
  cTokenized out;
  std::string token;
  bool quoted = false;
  // True once the current token has a character. It keeps runs of blanks from producing empty
  // tokens, and the parsers depend on that when they read token[0] without a length check.
  bool any = false;
  int depth = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a backslash and the character after it are copied as a pair, so \" does not
      // end the string. Quotes and backslashes stay in the token for unquote to resolve later.
      token += c;
      if (c == '\\' && i + 1 < line.size())
        token += line[++i];
      else if (c == '"')
        quoted = false;
      continue;
    }
    // A ) without an open ( is an ordinary character and leaves depth at 0. While depth is above
    // 0, blanks and # belong to the token, so x=(1 + 2) comes out as one token.
    if (c == '(' || (c == ')' && depth > 0)) depth += c == '(' ? 1 : -1;
    if (depth == 0 && c == '#') break;
    if (depth == 0 && (c == ' ' || c == '\t' || c == '\r')) {
      if (any) out.mTokens.push_back(token);
      token.clear();
      any = false;
      continue;
    }
    if (c == '"') quoted = true;
    token += c;
    any = true;
  }
  // A quote opened inside parentheses can leave both unfinished; the string is then the one
  // reported, since the missing ) may merely be inside it.
  if (quoted) out.mError = "unterminated string";
  if (depth > 0 && out.mError.empty()) out.mError = "a ) is missing";
  if (any) out.mTokens.push_back(token);
  return out;
}

// The largest byte count of zero=N and skip=N, and the longest time of a step.
constexpr uint64_t kMaxByteCount = 1048576;
constexpr uint64_t kMaxMs = 0x7FFFFFFF;

// A whole decimal or 0x number from minimum to maximum, a negative one as two's complement; false with the
// reason in error, which names what (the token the number came from). A leading 0 is not octal.
bool parseInteger(const std::string& text, int64_t minimum, uint64_t maximum, const std::string& what,
                  uint64_t& value, std::string& error) {
  const bool negative = !text.empty() && text[0] == '-';
  const char* digits = text.c_str() + (negative ? 1 : 0);
  // digits[1] is read only after digits[0] proved to be '0', so for empty text the test stops at
  // the terminating NUL.
  const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  if (hex) digits += 2;
  char* end = nullptr;
  errno = 0;
  const unsigned long long magnitude = std::strtoull(digits, &end, hex ? 16 : 10);
  // strtoull by itself skips leading blanks and takes a sign. Requiring a digit first refuses
  // "+5", "--5" and an empty number, and the test of *end refuses trailing text such as "12ab".
  const auto first = static_cast<unsigned char>(*digits);
  if (!(hex ? std::isxdigit(first) : std::isdigit(first)) || *end != '\0') {
    error = "not a number: " + what;
    return false;
  }
  // The magnitude of minimum, computed without overflowing at INT64_MIN.
  const uint64_t lowest = minimum < 0 ? uint64_t(-(minimum + 1)) + 1 : 0;
  // The sign was cut off before the conversion, so each sign has its own limit on the magnitude.
  // With a minimum of -128 and a maximum of 255, "-128" gives magnitude 128 and passes, while
  // "-129" and "256" fail.
  if (errno == ERANGE || (negative ? magnitude > lowest : magnitude > maximum)) {
    error = what + " is out of range (" + std::to_string(minimum) + " to " + std::to_string(maximum) + ")";
    return false;
  }
  // Unsigned subtraction wraps, which yields two's complement over 64 bits: "-1" becomes
  // 0xFFFFFFFFFFFFFFFF. Callers mask or cast this down to the width they need.
  value = negative ? uint64_t(0) - magnitude : magnitude;
  return true;
}

// Appends to bytes rather than replacing them, so "send raw" can gather several tokens in one
// buffer. On failure the pairs before the bad one have already been appended.
bool parseHexBytes(const std::string& token, std::vector<uint8_t>& bytes) {
  if (token.empty() || token.size() % 2 != 0) return false;
  for (size_t i = 0; i < token.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = token.substr(i, 2);
    const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
    // The end test alone would let "+1" or " 1" through, because strtoul accepts a sign and
    // blanks; the first character must therefore be a hex digit. A bad second character stops the
    // conversion early and shows up in *end.
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
    bytes.push_back(uint8_t(value));
  }
  return true;
}

// The single quotes are part of the token, so a valid one has exactly six characters: four of code
// between two quotes. id is left alone on failure.
bool parseCommandId(const std::string& token, CommandId& id) {
  if (token.size() != 6 || token.front() != '\'' || token.back() != '\'') return false;
  id = commandCode({token[1], token[2], token[3], token[4], 0});
  return true;
}

// name=value for the fields; expects may use '*' values, skip=N and rest=*.
bool parseField(const std::string& token, bool forExpect, cField& field, std::string& error) {
  const size_t eq = token.find('=');
  const std::string name = token.substr(0, eq);
  const std::string value = token.substr(eq + 1);
  // The source text is kept with the field because the mismatch messages of matchPayload quote it.
  field.mSource = token;
  // Only a bare star is the wildcard. With quotes, as in cstr="*", the value is different text and
  // is matched literally.
  field.mAny = value == "*";
  if (field.mAny && !forExpect) {
    error = "'*' only matches in an expect: " + token;
    return false;
  }
  // One row per integer spelling; limit is the largest unsigned value and also serves as the mask.
  // i32 shares the type of u32 because both are the same four bytes on the wire.
  struct cWidth {
    const char* name;
    cField::Type type;
    uint64_t limit;
  };
  static const cWidth kIntegers[] = {{"u8", cField::Type::kU8, 0xFF},
                                     {"u16", cField::Type::kU16, 0xFFFF},
                                     {"u32", cField::Type::kU32, 0xFFFFFFFF},
                                     {"i32", cField::Type::kU32, 0xFFFFFFFF}};
  for (const auto& integer : kIntegers) {
    if (name != integer.name) continue;
    field.mType = integer.type;
    if (field.mAny) return true;
    // A value fits when the field's width holds it, unsigned or as two's complement.
    uint64_t number = 0;
    // For u8 the limit 0xFF gives -127 - 1 = -128, the lowest signed value of that width, so u8
    // accepts -128 to 255.
    const int64_t minimum = -int64_t(integer.limit / 2) - 1;
    if (!parseInteger(value, minimum, integer.limit, token, number, error)) return false;
    // Cuts the 64-bit two's complement down to the field: u8=-1 arrives as 0xFFFFFFFFFFFFFFFF and
    // is stored as 0xFF. matchPayload compares with a zero-extended value, so the upper bits have
    // to be clear.
    field.mInteger = number & integer.limit;
    return true;
  }
  if (name == "f32") {
    field.mType = cField::Type::kF32;
    if (field.mAny) return true;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be mistaken for one of this number.
    errno = 0;
    field.mFloat = std::strtof(value.c_str(), &end);
    if (value.empty() || *end != '\0') {
      error = "not a number: " + token;
      return false;
    }
    // Too large for a float, or too small to be anything but zero (subnormals fit).
    if (errno == ERANGE && (std::isinf(field.mFloat) || field.mFloat == 0)) {
      error = token + " is out of range for a float";
      return false;
    }
    return true;
  }
  if (name == "hex") {
    field.mType = cField::Type::kBytes;
    if (!field.mAny && !parseHexBytes(value, field.mBytes)) {
      error = "not hex bytes: " + token;
      return false;
    }
    return !field.mAny || (error = "hex=* matches nothing; use skip=N", false);
  }
  if (name == "str" || name == "cstr") {
    field.mType = name == "str" ? cField::Type::kBytes : cField::Type::kCString;
    // A star needs some way to find the end of the field. cstr has its NUL, but str and hex are
    // plain runs of bytes with no length of their own, so they refuse it and point to skip=N.
    if (field.mAny) return name == "cstr" || (error = "str=* matches nothing; use skip=N", false);
    return unquote(value, field.mBytes, error);
  }
  // fstrN="text": a field of N bytes, the text and zeros after it.
  if (name.size() > 4 && name.compare(0, 4, "fstr") == 0) {
    uint64_t width = 0;
    if (!parseInteger(name.substr(4), 0, kMaxByteCount, token, width, error)) return false;
    if (width == 0) {
      error = token + " is out of range (1 to " + std::to_string(kMaxByteCount) + ")";
      return false;
    }
    if (field.mAny) {
      error = name + "=* matches nothing; use skip=" + name.substr(4);
      return false;
    }
    field.mType = cField::Type::kBytes;
    if (!unquote(value, field.mBytes, error)) return false;
    // Must come before the resize, which would otherwise cut a long text silently. A text of
    // exactly N bytes is accepted and then has no zero after it.
    if (field.mBytes.size() > width) {
      error = token + " does not fit its " + name.substr(4) + " bytes";
      return false;
    }
    // Pads with zeros: fstr8="abc" becomes 61 62 63 and five zero bytes. In an expect the padding
    // is compared as well.
    field.mBytes.resize(width, 0);
    return true;
  }
  // The two differ in an expect: zero=4 demands four zero bytes, while skip=4 passes over four
  // bytes of any value. skip is kept as a count in mInteger, zero as real bytes, so zero also
  // works in a send.
  if (name == "zero" || (forExpect && name == "skip")) {
    uint64_t count = 0;
    if (field.mAny) {
      error = name + "=N takes a byte count: " + token;
      return false;
    }
    if (!parseInteger(value, 0, kMaxByteCount, token, count, error)) return false;
    field.mType = name == "zero" ? cField::Type::kBytes : cField::Type::kSkip;
    if (name == "zero")
      field.mBytes.assign(count, 0);
    else
      field.mInteger = count;
    return true;
  }
  // Stores no text. The ticket is handed to matchPayload at the time of the comparison, so it may
  // be issued after the script was parsed.
  if (forExpect && name == "ticket" && value == "last") {
    field.mType = cField::Type::kTicket;
    return true;
  }
  if (forExpect && name == "rest" && field.mAny) {
    field.mType = cField::Type::kRest;
    return true;
  }
  error = "unknown field " + token;
  return false;
}

// The builders of whole bodies: "quest" followed by its fields (any of id=, word=, title=, objectives= and
// description=, in any order; 0 and empty texts by default) as one field of bytes. i is left on the builder's
// last token.
bool parseQuest(const std::vector<std::string>& tokens, size_t& i, cField& field, std::string& error) {
  int64_t numbers[2] = {0, 0};
  std::vector<uint8_t> texts[3];
  static const char* const kNumbers[] = {"id", "word"};
  static const char* const kTexts[] = {"title", "objectives", "description"};
  field.mSource = tokens[i];
  // Looks one token ahead and advances i only after that token was taken. On a break i is still on
  // the last token of the builder, and the ++i of the loop in parseBody moves on to the first
  // foreign one.
  for (; i + 1 < tokens.size(); ++i) {
    const std::string& token = tokens[i + 1];
    const size_t eq = token.find('=');
    if (eq == std::string::npos) break;
    const std::string name = token.substr(0, eq), value = token.substr(eq + 1);
    bool known = false;
    for (int k = 0; k < 2; ++k) {
      if (name != kNumbers[k]) continue;
      uint64_t number = 0;
      if (!parseInteger(value, INT32_MIN, 0xFFFFFFFF, token, number, error)) return false;
      // The cast brings a negative number back from its 64-bit two's complement form. The later
      // cast to int32_t keeps the low 32 bits, so word=-1 and word=0xFFFFFFFF give the same field.
      numbers[k] = int64_t(number);
      known = true;
    }
    for (int k = 0; k < 3; ++k) {
      if (name != kTexts[k]) continue;
      if (!unquote(value, texts[k], error)) return false;
      known = true;
    }
    // An unknown name is no error here: it ends the builder, and parseBody then reads the token as
    // a field of its own.
    if (!known) break;
    field.mSource += " " + token;
  }
  field.mType = cField::Type::kBytes;
  field.mBytes = questBody(int32_t(numbers[0]), int32_t(numbers[1]), texts[0], texts[1], texts[2]);
  return true;
}

// "shop partner=N stock=LIST,LIST,...": 'trzt' state 1 of an NPC shop with the stock of the named lists
// (weapons, armour, potions, goods, all) or class uids, in that order (all by default). "offer partner=N
// state=S items=UID[xCOUNT],...": 'trzt' with a player's offer, one entry per offer cell from 0 (an empty
// entry leaves its cell empty; state 2 by default). i is left on the builder's last token.
bool parseTradeBuilder(const std::vector<std::string>& tokens, size_t& i, cField& field, std::string& error) {
  const bool shop = tokens[i] == "shop";
  // These defaults hold when the script leaves the names out. state can be changed for an offer
  // alone; a shop does not take that name and would end the builder at it.
  uint64_t partner = 0, state = 2;
  std::string list = shop ? "all" : "";
  field.mSource = tokens[i];
  for (; i + 1 < tokens.size(); ++i) {
    const std::string& token = tokens[i + 1];
    const size_t eq = token.find('=');
    if (eq == std::string::npos) break;
    const std::string name = token.substr(0, eq), value = token.substr(eq + 1);
    if (name == "partner") {
      if (!parseInteger(value, 0, 0xFFFFFFFF, token, partner, error)) return false;
    } else if (name == "state" && !shop) {
      if (!parseInteger(value, 0, 0xFFFFFFFF, token, state, error)) return false;
    } else if ((name == "stock" && shop) || (name == "items" && !shop)) {
      list = value;
    } else {
      break;
    }
    field.mSource += " " + token;
  }
  std::vector<std::string> entries;
  // Splits at commas and keeps empty entries, which stand for empty cells in an offer: "120,,7x2"
  // gives "120", "" and "7x2". An empty list still gives one empty entry.
  for (size_t at = 0;;) {
    const size_t comma = list.find(',', at);
    entries.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  field.mType = cField::Type::kBytes;
  if (shop) {
    std::vector<int32_t> stock;
    for (const std::string& entry : entries) {
      // Names are tried first; an entry that is not the name of a list must then be a uid, and
      // parseInteger supplies the error if it is neither.
      if (stockList(entry, stock)) continue;
      uint64_t uid = 0;
      if (!parseInteger(entry, 0, 0x7FFFFFFF, "stock " + entry, uid, error)) return false;
      stock.push_back(int32_t(uid));
    }
    field.mBytes = shopBody(uint32_t(partner), stock);
    return true;
  }
  std::vector<cOfferCell> cells;
  for (const std::string& entry : entries) {
    cOfferCell cell;
    if (!entry.empty()) {
      // The first x parts the uid from the count: "7x2" is uid 7 with count 2. Without an x, times
      // is npos, the substr takes the whole entry and the count stays 1.
      const size_t times = entry.find('x');
      uint64_t uid = 0, count = 1;
      if (!parseInteger(entry.substr(0, times), 0, 0x7FFFFFFF, "offer " + entry, uid, error)) return false;
      if (times != std::string::npos &&
          !parseInteger(entry.substr(times + 1), 0, 0x7FFFFFFF, "offer " + entry, count, error))
        return false;
      if (count == 0) {
        error = "an offered item has a count of at least 1: " + entry;
        return false;
      }
      cell = {int32_t(uid), int32_t(count)};
    }
    cells.push_back(cell);
  }
  // Empty entries count too, since an entry's position decides its cell: "5,,,,,,6" has seven
  // entries and is refused.
  if (cells.size() > 6) {
    error = "an offer has six cells: " + list;
    return false;
  }
  field.mBytes = bodyOf(offerState(uint32_t(partner), uint32_t(state), cells));
  return true;
}

// The arguments of the item builders (loot, recipes, items): name=value tokens after the builder's word, in
// any order, the numbers within 32 bits and the lists as they stand or quoted. i is left on the last one.
struct cBuilderArguments {
  // Values for arguments the script leaves out. One set serves the three users: loot reads source
  // and suid, recipes reads character, and the items form of send reads slot and suid.
  int64_t source = 0, character = 0, suid = 1000, slot = 13;
  std::string list;
};

// Works by the same look-ahead as parseQuest: i ends on the last token taken, and an unknown name
// ends the arguments without an error. source collects the text of the tokens for later messages.
bool parseBuilderArguments(const std::vector<std::string>& tokens, size_t& i, std::string& source,
                           cBuilderArguments& out, std::string& error) {
  source = tokens[i];
  for (; i + 1 < tokens.size(); ++i) {
    const std::string& token = tokens[i + 1];
    const size_t eq = token.find('=');
    if (eq == std::string::npos) break;
    const std::string name = token.substr(0, eq), value = token.substr(eq + 1);
    // Picks the variable that the name stands for; a null pointer means that the name is not one
    // of the numbers and may be a list or the end of the arguments.
    int64_t* number = name == "source" ? &out.source : name == "character" ? &out.character
                      : name == "suid"                 ? &out.suid
                      : name == "slot"                 ? &out.slot
                                                       : nullptr;
    if (number) {
      uint64_t parsed = 0;
      if (!parseInteger(value, INT32_MIN, 0xFFFFFFFF, token, parsed, error)) return false;
      *number = int64_t(parsed);
    } else if (name == "items" || name == "list") {
      // Quotes are needed when the list holds blanks or a #, which would otherwise end the token.
      // unquote yields bytes, so they are copied back into a string for the list parsers.
      if (value.starts_with('"')) {
        std::vector<uint8_t> bytes;
        if (!unquote(value, bytes, error)) return false;
        out.list.assign(bytes.begin(), bytes.end());
      } else {
        out.list = value;
      }
    } else {
      break;
    }
    source += " " + token;
  }
  return true;
}

// "loot source=N [suid=S] items=..." (a 'tbds' body) and "recipes character=N list=..." (a 'crjt' body).
bool parseItemBuilder(const std::vector<std::string>& tokens, size_t& i, cField& field, std::string& error) {
  const bool loot = tokens[i] == "loot";
  cBuilderArguments arguments;
  if (!parseBuilderArguments(tokens, i, field.mSource, arguments, error)) return false;
  field.mType = cField::Type::kBytes;
  if (loot) {
    std::vector<cBuiltItem> items;
    if (!parseBuiltItems(arguments.list, items, error)) return false;
    // The limit is checked here, before the body is built, so that the script's author gets a
    // message with the reason.
    if (items.size() > 9) return (error = "a loot list holds at most nine items", false);
    field.mBytes = lootListBody(uint32_t(arguments.source), int32_t(arguments.suid), items);
    return true;
  }
  std::vector<std::array<int32_t, 4>> recipes;
  if (!parseRecipes(arguments.list, recipes, error)) return false;
  field.mBytes = recipesBody(uint32_t(arguments.character), recipes);
  return true;
}

// The body of one command: fields (name=value), hex bytes, a builder, or the keywords body, fields and empty.
bool parseBody(const std::vector<std::string>& tokens, size_t& i, bool forExpect, cScenarioCommand& command,
               std::string& error) {
  // i is shared with the caller. On success it rests on the "+" or the first @ option that ended
  // the body, or past the last token, and the caller decides what may follow.
  for (; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token == "+" || token[0] == '@') return true;
    // These words just make a script easier to read. They do not set mExact, so an expect with
    // nothing after "body" still accepts any payload.
    if (token == "body" || token == "fields" || token == "with") continue;
    if (token.find('=') != std::string::npos && !isRawField(token)) {
      // mExact is set as soon as raw content begins, so here it tells that raw fields came before
      // this named one. The two kinds are encoded and matched by different code and cannot share a
      // body.
      if (command.mExact) {
        error = "a command's fields are either raw or named, not both: " + token;
        return false;
      }
      return parseNamedFields(tokens, i, forExpect, command, error);
    }
    // Makes matchPayload refuse bytes left over after the last field. An expect with just a
    // command code never gets here and so accepts any payload, while "empty" sets the flag without
    // adding a field and thereby demands a payload of zero bytes.
    command.mExact = true;
    if (token == "empty") continue;
    // lcstr="text": the length of the text with its NUL as a u32, then the text and its NUL.
    if (token.compare(0, 6, "lcstr=") == 0) {
      cField text;
      // Rewriting the token as cstr gives it the same quoting rules and the same star. With
      // lcstr=* the length is a wildcard too, since it cannot be known.
      if (!parseField("cstr=" + token.substr(6), forExpect, text, error)) return false;
      cField length;
      length.mType = cField::Type::kU32;
      length.mAny = text.mAny;
      // lcstr="abc" gives a length of 4, for three letters and the NUL, then 61 62 63 00. Both
      // fields carry the whole token as their source, so a mismatch in either quotes what the
      // script says.
      length.mInteger = text.mBytes.size() + 1;
      length.mSource = text.mSource = token;
      command.mFields.push_back(std::move(length));
      command.mFields.push_back(std::move(text));
      continue;
    }
    if (token == "shop" || token == "offer") {
      cField trade;
      if (!parseTradeBuilder(tokens, i, trade, error)) return false;
      command.mFields.push_back(std::move(trade));
      continue;
    }
    if (token == "quest") {
      cField quest;
      if (!parseQuest(tokens, i, quest, error)) return false;
      command.mFields.push_back(std::move(quest));
      continue;
    }
    if (token == "loot" || token == "recipes") {
      cField built;
      if (!parseItemBuilder(tokens, i, built, error)) return false;
      command.mFields.push_back(std::move(built));
      continue;
    }
    if (token.find('=') != std::string::npos) {
      cField field;
      if (!parseField(token, forExpect, field, error)) return false;
      command.mFields.push_back(std::move(field));
      continue;
    }
    // Anything else has to be plain hex such as 01ff. It becomes a field of its own, so a mismatch
    // names this token and its offset.
    cField bytes;
    bytes.mSource = token;
    if (!parseHexBytes(token, bytes.mBytes)) {
      error = "neither a field nor hex bytes: " + token;
      return false;
    }
    command.mFields.push_back(std::move(bytes));
  }
  return true;
}

// Reads the @name=value tokens that end a step. Nothing but options may follow the first one, so a
// stray word after the body is reported here as unexpected.
bool parseOptions(const std::vector<std::string>& tokens, size_t i, cStep& step, std::string& error) {
  for (; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const size_t eq = token.find('=');
    if (token[0] != '@' || eq == std::string::npos) {
      error = "unexpected " + token;
      return false;
    }
    const std::string name = token.substr(1, eq - 1);
    const std::string value = token.substr(eq + 1);
    uint64_t number = 0;
    if (name == "split") {
      size_t from = 0;
      // Running while from <= size, not <, makes an empty value or a trailing comma reach
      // parseInteger with an empty piece and fail. "2,5" is stored as 2 and 5, which sendBytes
      // takes as offsets into the frame.
      while (from <= value.size()) {
        size_t comma = value.find(',', from);
        if (comma == std::string::npos) comma = value.size();
        if (!parseInteger(value.substr(from, comma - from), 0, 0xFFFFFFFF, token, number, error))
          return false;
        step.mSplit.push_back(size_t(number));
        from = comma + 1;
      }
      continue;
    }
    // The check word and the length are u32 fields of the plain block; the times are milliseconds.
    const bool word = name == "checkword" || name == "length";
    if (!word && name != "pause" && name != "timeout") {
      error = "unknown option " + token;
      return false;
    }
    if (!parseInteger(value, word ? INT32_MIN : 0, word ? 0xFFFFFFFF : kMaxMs, token, number, error))
      return false;
    if (name == "checkword") {
      step.mHasCheckWord = true;
      step.mCheckWord = uint32_t(number);
    } else if (name == "length") {
      // Masked to 32 bits because the field is a u32: @length=-1 is stored as 4294967295 and never
      // as a negative number, although the member is signed.
      step.mDeclaredLength = int64_t(number & 0xFFFFFFFF);
    } else if (name == "pause") {
      step.mPauseMs = int64_t(number);
    } else {
      // Overrides the scenario's timeout for this one step. A negative mMs means that none was
      // given, which is why the minimum for times is 0.
      step.mMs = int64_t(number);
    }
  }
  return true;
}

}  // namespace

// Decides how parseBody reads a name=value token: a name listed here is raw, other names are left
// to the named fields. skip, rest and ticket count as raw in a send too, so there they end in
// parseField's unknown field error.
bool isRawField(const std::string& token) {
  static const std::set<std::string> kRaw = {"u8",   "u16",   "u32",  "i32",  "f32",  "hex",   "str",
                                             "cstr", "lcstr", "zero", "skip", "rest", "ticket"};
  const std::string name = token.substr(0, token.find('='));
  // fstrN: a text in a field of N bytes.
  const bool fixedText = name.size() > 4 && name.compare(0, 4, "fstr") == 0 &&
                         name.find_first_not_of("0123456789", 4) == std::string::npos;
  return fixedText || kRaw.count(name) != 0;
}

// Expects at least one token and an empty error: the end of the method tells an unknown verb from
// a failed world step by whether error is still empty. On false the step may be partly filled and
// is to be dropped.
bool parseStepTokens(const std::vector<std::string>& tokens, cStep& step, std::string& error) {
  const std::string& verb = tokens[0];
  size_t i = 1;
  using Kind = cStep::Kind;
  if (verb == "accept" || verb == "expect-close") {
    step.mKind = verb == "accept" ? Kind::kAccept : Kind::kExpectClose;
    return parseOptions(tokens, i, step, error);
  }
  if (verb == "close" || verb == "reset") {
    step.mKind = verb == "close" ? Kind::kClose : Kind::kReset;
    return parseOptions(tokens, i, step, error);
  }
  if (verb == "wait" || verb == "timeout") {
    step.mKind = verb == "wait" ? Kind::kWait : Kind::kTimeout;
    uint64_t ms = 0;
    // These two take exactly one number and no options, so anything after it is refused as well.
    if (tokens.size() != 2) {
      error = verb + " takes milliseconds";
      return false;
    }
    if (!parseInteger(tokens[1], 0, kMaxMs, verb + " " + tokens[1], ms, error)) return false;
    step.mMs = int64_t(ms);
    return true;
  }
  if (verb == "ignore") {
    step.mKind = Kind::kIgnore;
    for (; i < tokens.size(); ++i) {
      cScenarioCommand command;
      if (!parseCommandId(tokens[i], command.mId)) {
        error = "ignore takes command codes such as 'pbdt'";
        return false;
      }
      step.mCommands.push_back(command);
    }
    // A comma expression: the assignment sets the message and the value of the whole is false. A
    // bare "ignore" would have no effect, so it counts as a mistake in the script.
    return !step.mCommands.empty() || (error = "ignore takes command codes", false);
  }
  if (verb == "expect") {
    step.mKind = Kind::kExpect;
    if (i < tokens.size() && tokens[i] == "command") ++i;
    cScenarioCommand command;
    if (i >= tokens.size() || !parseCommandId(tokens[i], command.mId)) {
      error = "expect takes a command code such as 'pved'";
      return false;
    }
    ++i;
    if (!parseBody(tokens, i, true, command, error)) return false;
    // parseBody stops at "+" for sends, which may join commands. An expect holds a single pattern,
    // and runStep reads just the front one, so the joining is refused here.
    if (i < tokens.size() && tokens[i] == "+") {
      error = "a client frame holds one command";
      return false;
    }
    step.mCommands.push_back(std::move(command));
    return parseOptions(tokens, i, step, error);
  }
  if (verb == "send") {
    if (i < tokens.size() && tokens[i] == "raw") {
      step.mKind = Kind::kSendRaw;
      // Tokens up to the first option are appended to one buffer, so "send raw 01 02ff" sends 01
      // 02 ff. These bytes go out as they are, without the frame that sendCommands builds.
      for (++i; i < tokens.size() && tokens[i][0] != '@'; ++i) {
        if (!parseHexBytes(tokens[i], step.mRaw)) {
          error = "send raw takes hex bytes: " + tokens[i];
          return false;
        }
      }
      return parseOptions(tokens, i, step, error);
    }
    step.mKind = Kind::kSend;
    // One turn per command code; a "+" leads to another turn, and a code must follow it. All
    // commands gathered here travel in one frame.
    for (;;) {
      cScenarioCommand command;
      if (i >= tokens.size() || !parseCommandId(tokens[i], command.mId)) {
        error = "send takes command codes such as 'retc' (or raw)";
        return false;
      }
      ++i;
      // "items slot=S suid=N items=...": one command of that code per item, in one frame.
      if (i < tokens.size() && tokens[i] == "items") {
        cBuilderArguments arguments;
        std::string source;
        std::vector<cBuiltItem> items;
        if (!parseBuilderArguments(tokens, i, source, arguments, error) ||
            !parseBuiltItems(arguments.list, items, error))
          return false;
        // The argument parser leaves i on its last token, unlike parseBody, so it has to be moved
        // on before "+" and the options are looked for.
        ++i;
        for (std::vector<uint8_t>& body :
             itemAddBodies(int32_t(arguments.slot), int32_t(arguments.suid), items)) {
          cScenarioCommand one;
          one.mId = command.mId;
          // Built bodies are complete, so they are marked exact as in parseBody. The shared source
          // text names the whole items group rather than a single item.
          one.mExact = true;
          cField bytes;
          bytes.mSource = source;
          bytes.mBytes = std::move(body);
          one.mFields.push_back(std::move(bytes));
          step.mCommands.push_back(std::move(one));
        }
        if (i < tokens.size() && tokens[i] == "+") {
          ++i;
          continue;
        }
        return parseOptions(tokens, i, step, error);
      }
      if (!parseBody(tokens, i, false, command, error)) return false;
      step.mCommands.push_back(std::move(command));
      if (i < tokens.size() && tokens[i] == "+") {
        ++i;
        continue;
      }
      return parseOptions(tokens, i, step, error);
    }
  }
  // Tried last, so the verbs above take precedence. If it sets a reason, that reason is kept; with
  // none, the verb is taken to be unknown.
  if (parseWorldStep(tokens, step, error)) return true;
  if (error.empty()) error = "unknown step " + verb;
  return false;
}

// Shows at most limit bytes and then " ..." if more were there. Bytes 01 ff 20 with a limit of 2
// give "01 ff ...".
std::string hexText(const uint8_t* bytes, size_t count, size_t limit) {
  std::string text;
  // Room for a blank, two hex digits and the NUL. The blank goes before every byte but the first,
  // so the text has none at either end.
  char pair[4];
  for (size_t i = 0; i < count && i < limit; ++i) {
    std::snprintf(pair, sizeof pair, i ? " %02x" : "%02x", bytes[i]);
    text += pair;
  }
  if (count > limit) text += " ...";
  return text;
}

// Takes the bytes from the highest down and replaces unprintable ones with '?', so a garbled code
// cannot upset the output. Two different codes can therefore look the same in a message.
std::string commandText(CommandId id) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char(id >> shift);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text + "'";
}

namespace {

// A line of the script that has at least one token, with its number in the original text for
// messages.
struct cLine {
  int mNumber;
  std::string mSource;
  std::vector<std::string> mTokens;
};

// The kinds of step that hold up the script until something happens or time passes. parseSteps
// bars them from blocks.
bool waits(cStep::Kind kind) {
  using Kind = cStep::Kind;
  return kind == Kind::kAccept || kind == Kind::kExpect || kind == Kind::kExpectClose || kind == Kind::kWait;
}

// The steps from lines[at] up to the "end" of the block of line opener (0: to the end of the script).
bool parseSteps(const std::vector<cLine>& lines, size_t& at, std::vector<cStep>& steps, int opener,
                std::string& error) {
  // at is shared with the recursive calls: a nested call consumes the lines up to and including
  // its "end", and the loop here goes on with the line after it.
  while (at < lines.size()) {
    const cLine& line = lines[at++];
    // Adds the line number to a reason. Errors from a nested call already carry theirs and are
    // returned without passing through here.
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(line.mNumber) + ": " + why;
      return false;
    };
    if (line.mTokens[0] == "end") {
      if (line.mTokens.size() != 1) return fail("end stands alone");
      // Inside a block this "end" completes it and returns true; at the top level there is nothing
      // to close, so it fails.
      return opener != 0 || fail("end without a block");
    }
    cStep step;
    step.mLine = line.mNumber;
    step.mSource = line.mSource;
    std::string why;
    if (!parseStepTokens(line.mTokens, step, why)) return fail(why);
    if (opener != 0 && waits(step.mKind))
      return fail(line.mTokens[0] + " waits, so it cannot answer in a block");
    // The step's own line becomes the opener of its body. If the body runs to the end of the
    // script, the message below names that line, where the block began, and not the last one.
    if (step.mOpensBlock && !parseSteps(lines, at, step.mBody, step.mLine, error)) return false;
    steps.push_back(std::move(step));
  }
  if (opener == 0) return true;
  error = "line " + std::to_string(opener) + ": the block has no end";
  return false;
}

}  // namespace

// Tokenizes the whole text before it parses a step, so an unterminated string near the end is
// reported ahead of a bad step near the start. On false, steps may already hold those parsed
// before the error.
bool parseScenario(const std::string& text, std::vector<cStep>& steps, std::string& error) {
  std::vector<cLine> lines;
  int number = 0;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    // The last line needs no newline. Moving from to end + 1 then puts it past the size, which
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    ++number;
    cTokenized tokens = tokenize(line);
    if (!tokens.mError.empty()) {
      error = "line " + std::to_string(number) + ": " + tokens.mError;
      return false;
    }
    // Blank and comment lines are dropped here but were counted, so line numbers stay right.
    // Dropping them also guarantees that mTokens[0] exists in parseSteps.
    if (!tokens.mTokens.empty()) lines.push_back({number, line, std::move(tokens.mTokens)});
  }
  size_t at = 0;
  return parseSteps(lines, at, steps, 0, error);
}

// For commands whose values need no running scenario. An empty result means failure, since a
// command that was encoded has at least the four bytes of its code.
std::vector<uint8_t> encodeCommand(const cScenarioCommand& command) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!encodeCommand(command, cNoScope(), bytes, error)) bytes.clear();
  return bytes;
}

bool encodeCommand(const cScenarioCommand& command, const cScope& scope, std::vector<uint8_t>& bytes,
                   std::string& error) {
  // The code takes the first four bytes and the body follows. sendCommands subtracts these four
  // when it reports a size.
  bytes.assign(4, 0);
  writeU32(bytes.data(), command.mId);
  // With a layout the body comes from named values, which are evaluated now and not at parse time,
  // so they can depend on the state that scope offers. The raw fields are not used in that case.
  if (command.mLayout != nullptr) {
    std::vector<cNamedValue> values;
    for (const cNamedField& field : command.mNamed) {
      values.push_back({field.mPath, {}});
      if (!field.mValue->evaluate(scope, values.back().mValue, error)) return false;
    }
    std::vector<uint8_t> body;
    if (!command.mLayout->mBuild(values, body, error)) return false;
    bytes.insert(bytes.end(), body.begin(), body.end());
    return true;
  }
  for (const auto& field : command.mFields) {
    uint64_t value = field.mInteger;
    int width = 0;
    switch (field.mType) {
      case cField::Type::kU8: width = 1; break;
      case cField::Type::kU16: width = 2; break;
      case cField::Type::kU32: width = 4; break;
      case cField::Type::kF32: {
        uint32_t bits;
        // Copies the bit pattern of the float, so the loop below can write it like any u32.
        std::memcpy(&bits, &field.mFloat, 4);
        value = bits;
        width = 4;
        break;
      }
      case cField::Type::kCString:
        bytes.insert(bytes.end(), field.mBytes.begin(), field.mBytes.end());
        bytes.push_back(0);
        break;
      // Fields that already are bytes, such as hex, str, fstrN, zero and the builders' bodies.
      // width stays 0 for them, so the loop below adds nothing.
      default: bytes.insert(bytes.end(), field.mBytes.begin(), field.mBytes.end()); break;
    }
    // Low byte first: u16=0x1234 is written as 34 12. matchPayload reads integers in the same
    // order.
    for (int k = 0; k < width; ++k) bytes.push_back(uint8_t(value >> (8 * k)));
  }
  return true;
}

// Walks the raw fields along the payload and stops at the first mismatch, leaving the reason in
// why. It looks at mFields alone, so runStep sends patterns with a layout to matchNamedFields
// instead.
bool matchPayload(const cScenarioCommand& pattern, const std::vector<uint8_t>& payload, std::string& why,
                  const std::string& ticket) {
  size_t position = 0;
  for (const auto& field : pattern.mFields) {
    // position never passes the end, because each case checks what is left before it advances.
    // Without that this unsigned difference would wrap to a huge number.
    const size_t left = payload.size() - position;
    const uint8_t* at = payload.data() + position;
    auto shortBy = [&](size_t need) {
      why = field.mSource + " at offset " + std::to_string(position) + ": needs " + std::to_string(need) +
            " bytes, " + std::to_string(left) + " left";
      return false;
    };
    switch (field.mType) {
      case cField::Type::kU8:
      case cField::Type::kU16:
      case cField::Type::kU32:
      case cField::Type::kF32: {
        const size_t width = field.mType == cField::Type::kU8 ? 1 : field.mType == cField::Type::kU16 ? 2 : 4;
        // The length is checked even for a wildcard: u32=* accepts any value but still needs four
        // bytes.
        if (left < width) return shortBy(width);
        uint64_t value = 0;
        for (size_t k = 0; k < width; ++k) value |= uint64_t(at[k]) << (8 * k);
        if (!field.mAny) {
          bool same = value == field.mInteger;
          if (field.mType == cField::Type::kF32) {
            float got;
            const uint32_t bits = uint32_t(value);
            std::memcpy(&got, &bits, 4);
            // Compares as floats and not by bits, so 0 and -0 are equal and a NaN matches nothing.
            same = got == field.mFloat;
          }
          if (!same) {
            why = field.mSource + " at offset " + std::to_string(position) + ": got " + hexText(at, width);
            return false;
          }
        }
        position += width;
        break;
      }
      case cField::Type::kBytes:
        if (left < field.mBytes.size()) return shortBy(field.mBytes.size());
        if (std::memcmp(at, field.mBytes.data(), field.mBytes.size()) != 0) {
          why = field.mSource + " at offset " + std::to_string(position) + ": got " +
                hexText(at, field.mBytes.size());
          return false;
        }
        position += field.mBytes.size();
        break;
      case cField::Type::kCString:
      case cField::Type::kTicket: {
        const void* nul = left ? std::memchr(at, 0, left) : nullptr;
        if (nul == nullptr) {
          why = field.mSource + " at offset " + std::to_string(position) + ": no NUL-terminated text";
          return false;
        }
        // The NUL was found within the bytes left, so length + 1 fits, and the step past the text
        // below stays inside the payload.
        const size_t length = static_cast<const uint8_t*>(nul) - at;
        const bool ticketField = field.mType == cField::Type::kTicket;
        const std::vector<uint8_t> wanted =
            ticketField ? std::vector<uint8_t>(ticket.begin(), ticket.end()) : field.mBytes;
        // Without this test an empty ticket would match an empty text, and the step would pass
        // though nothing had been issued.
        if (ticketField && ticket.empty()) {
          why = field.mSource + " at offset " + std::to_string(position) + ": the site issued no ticket";
          return false;
        }
        // The lengths are compared first, so a text that merely begins with the wanted one is
        // refused and memcmp stays within both buffers.
        if ((!field.mAny || ticketField) &&
            (length != wanted.size() || std::memcmp(at, wanted.data(), length) != 0)) {
          why = field.mSource + " at offset " + std::to_string(position) + ": got \"" +
                std::string(reinterpret_cast<const char*>(at), length) + "\"";
          return false;
        }
        position += length + 1;
        break;
      }
      case cField::Type::kSkip:
        if (left < field.mInteger) return shortBy(size_t(field.mInteger));
        position += size_t(field.mInteger);
        break;
      // Moves to the end, which also satisfies the test for leftover bytes below.
      case cField::Type::kRest: position = payload.size(); break;
    }
  }
  // Applies to patterns with raw content. For a pattern u8=1 and a payload 01 02 03, position is 1
  // and the message shows the two bytes 02 03.
  if (pattern.mExact && position != payload.size()) {
    why = std::to_string(payload.size() - position) +
          " bytes more than expected: " + hexText(payload.data() + position, payload.size() - position);
    return false;
  }
  return true;
}

cScenarioRunner::cScenarioRunner(cEventLoop& loop, cGameServer& server, uint32_t checkWord, std::string name,
                                 bool verbose)
    : mLoop(loop), mServer(server), mCheckWord(checkWord), mName(std::move(name)), mVerbose(verbose) {}

// Records the failure and lets the scenario go on, so one run can show several mismatches. The
// flush makes the message appear at once, even if a later step hangs.
void cScenarioRunner::fail(const cStep& step, const std::string& what) {
  mFailures += 1;
  std::printf("%s:%d: %s\n    step: %s\n", mName.c_str(), step.mLine, what.c_str(), step.mSource.c_str());
  std::fflush(stdout);
}

// mProblemsSeen remembers how far the server's list has been read, so calling this after each step
// reports a problem once and next to the step during which it came up.
void cScenarioRunner::reportProblems() {
  auto& problems = mServer.problems();
  for (; mProblemsSeen < problems.size(); ++mProblemsSeen) {
    mFailures += 1;
    std::printf("%s: %s\n", mName.c_str(), problems[mProblemsSeen].c_str());
  }
}

// Drops ignored commands from the front; true once another command is there.
bool cScenarioRunner::waitForCommand(int64_t timeoutMs) {
  // The wait also ends when the connection closes, as nothing more can come then. That case makes
  // serveUntil succeed with an empty queue, so the second test is needed to return false. Commands
  // that arrived before the close are still delivered.
  return serveUntil(
             [&] {
               while (!mPending.empty() && mIgnored.count(mPending.front().mId)) {
                 if (mVerbose) std::printf("  (ignored %s)\n", commandText(mPending.front().mId).c_str());
                 mPending.pop_front();
               }
               return !mPending.empty() || !mServer.connected();
             },
             timeoutMs) &&
         !mPending.empty();
}

// Sends bytes in the pieces that @split asks for. A missing client is a failure for a step of the
// script itself but not for one in a body.
void cScenarioRunner::sendBytes(const cStep& step, const std::vector<uint8_t>& bytes) {
  if (!mServer.connected()) {
    // A rule or a timer that answers after the client has gone has nobody to answer.
    if (mInBody) {
      if (mVerbose) std::printf("  (no client: %s not sent)\n", step.mSource.c_str());
      return;
    }
    fail(step, "no client is connected");
    return;
  }
  size_t from = 0;
  std::vector<size_t> cuts = step.mSplit;
  // The end of the data is the last cut, so without @split everything goes out in one piece. Cuts
  // are offsets from the start: 2,5 on ten bytes sends bytes 0-1, 2-4 and 5-9.
  cuts.push_back(bytes.size());
  for (size_t cut : cuts) {
    // A cut past the end is drawn back to it, and one that does not lie beyond the last is
    // skipped, so no empty piece is queued.
    if (cut > bytes.size()) cut = bytes.size();
    if (cut <= from) continue;
    mServer.queueRaw(std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + cut));
    from = cut;
    // Between pieces the queue is emptied before the pause starts; otherwise pieces could pile up
    // in it and leave together, undoing the split.
    if (from < bytes.size()) {
      mLoop.runUntil([&] { return mServer.flushed(); }, mTimeoutMs);
      mLoop.runFor(step.mPauseMs);
    }
  }
  mLoop.runUntil([&] { return mServer.flushed() || !mServer.connected(); }, mTimeoutMs);
}

// Encodes all commands of the step before anything is sent. If one fails, the whole step is
// dropped, so the client never sees a frame with part of its commands.
void cScenarioRunner::sendCommands(const cStep& step) {
  std::vector<uint8_t> commands;
  const cRunnerScope scope(*this);
  for (const auto& command : step.mCommands) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!encodeCommand(command, scope, bytes, error)) {
      fail(step, commandText(command.mId) + ": " + error);
      return;
    }
    commands.insert(commands.end(), bytes.begin(), bytes.end());
    if (mVerbose)
      std::printf("  sending %s, %zu bytes\n", commandText(command.mId).c_str(), bytes.size() - 4);
  }
  std::vector<uint8_t> frame;
  // @checkword replaces the runner's own check word for this frame alone, and the declared length
  // is passed on, so a script can send a frame whose header does not fit its contents.
  if (!mServer.encodeFrame(commands, step.mHasCheckWord ? step.mCheckWord : mCheckWord, step.mDeclaredLength,
                           frame)) {
    fail(step, "the frame could not be encrypted");
    return;
  }
  sendBytes(step, frame);
}

void cScenarioRunner::runStep(const cStep& step) {
  // A negative mMs means that the step has no @timeout, and the current default applies.
  const int64_t timeout = step.mMs >= 0 ? step.mMs : mTimeoutMs;
  using Kind = cStep::Kind;
  switch (step.mKind) {
    case Kind::kAccept:
      if (!serveUntil([&] { return mServer.acceptedCount() > mAcceptsSeen; }, timeout))
        fail(step, "no client connected within " + std::to_string(timeout) + " ms");
      // Takes in all connections so far, also after a failure. If two clients connected before
      // this step, one accept covers both and the next waits for a third.
      mAcceptsSeen = mServer.acceptedCount();
      break;
    case Kind::kExpect: {
      const cScenarioCommand& pattern = step.mCommands.front();
      if (!waitForCommand(timeout)) {
        // The wait fails for two reasons, and the state of the connection afterwards tells which
        // one it was.
        fail(step, std::string(mServer.connected() ? "timed out" : "connection closed") + " waiting for " +
                       commandText(pattern.mId));
        break;
      }
      const cClientCommand got = std::move(mPending.front());
      // The command is taken off the queue before it is compared, so a mismatch uses it up too,
      // and the next expect looks at the command after it.
      mPending.pop_front();
      if (mVerbose)
        std::printf("  received %s, %zu bytes: %s\n", commandText(got.mId).c_str(), got.mPayload.size(),
                    hexText(got.mPayload.data(), got.mPayload.size(), kReportedBytes).c_str());
      std::string why;
      std::vector<cFieldValue> fields;
      if (got.mId != pattern.mId)
        fail(step, "expected " + commandText(pattern.mId) + ", got " + commandText(got.mId) + " with " +
                       std::to_string(got.mPayload.size()) +
                       " bytes: " + hexText(got.mPayload.data(), got.mPayload.size()));
      else if (pattern.mLayout != nullptr
                   ? !matchNamedFields(pattern, got.mPayload, cRunnerScope(*this), why, &fields)
                   : !matchPayload(pattern, got.mPayload, why,
                                   mTicketSource ? mTicketSource() : std::string()))
        fail(step, commandText(pattern.mId) + ": " + why);
      // Later steps read the fields of what came as $name.
      const cCommandLayout* layout = findClientLayout(got.mId);
      // Raw patterns do not fill fields, so the payload is parsed by the layout of the code that
      // came. This happens after a mismatch too, which lets later steps use what the client really
      // sent.
      if (fields.empty() && layout != nullptr)
        layout->mParse(got.mPayload.data(), got.mPayload.size(), fields);
      // Replaces the values of the expect before, also with an empty set if the code has no
      // layout. When no command came, the case was left earlier and the old values remain.
      mExpected = std::move(fields);
      break;
    }
    case Kind::kExpectClose:
      if (!serveUntil([&] { return !mServer.connected(); }, timeout))
        fail(step, "the client kept the connection open for " + std::to_string(timeout) + " ms");
      break;
    case Kind::kSend: sendCommands(step); break;
    case Kind::kSendRaw: sendBytes(step, step.mRaw); break;
    // The condition is never true, so this runs for the full time while the loop goes on serving.
    case Kind::kWait: serveUntil([] { return false; }, step.mMs); break;
    case Kind::kClose:
    case Kind::kReset:
      // Lets queued bytes go out first, as closing at once could cut off the answer of the step
      // before. The timeout bounds the wait if the client stops reading.
      mLoop.runUntil([&] { return mServer.flushed() || !mServer.connected(); }, mTimeoutMs);
      mServer.closeClient(step.mKind == Kind::kReset);
      break;
    case Kind::kIgnore:
      for (const auto& command : step.mCommands) mIgnored.insert(command.mId);
      break;
    // Changes the default for the steps after this one; a step with its own @timeout still uses
    // that.
    case Kind::kTimeout: mTimeoutMs = step.mMs; break;
    default: runWorldStep(step); break;
  }
}

// Goes through all steps even after failures and returns the number of failures counted, so 0
// means that the scenario passed.
int cScenarioRunner::run(const std::vector<cStep>& steps) {
  mStartMs = cEventLoop::nowMs();
  for (const auto& step : steps) {
    if (mVerbose) std::printf("%s:%d: %s\n", mName.c_str(), step.mLine, step.mSource.c_str());
    runStep(step);
    reportProblems();
  }
  // Whatever the client sent that no step expected and no rule answered is a mismatch too.
  waitForCommand(0);
  for (const auto& left : mPending) {
    // waitForCommand drops ignored commands from the front alone, so some may remain behind an
    // unexpected one and have to be passed over here.
    if (mIgnored.count(left.mId)) continue;
    mFailures += 1;
    std::printf("%s: unexpected %s with %zu bytes: %s\n", mName.c_str(), commandText(left.mId).c_str(),
                left.mPayload.size(), hexText(left.mPayload.data(), left.mPayload.size()).c_str());
  }
  // Serving the last commands may have raised new problems after the final step's report, so the
  // list is read once more before the count is returned.
  reportProblems();
  return mFailures;
}
