// The scenario language: script lines to steps (and the wire bytes of their commands) or to the error with
// its line, and expect patterns against payloads. Scripts are UTF-8, so their Turkish letters are written
// here as UTF-8 escapes (this file's narrow literals are Windows-1254).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/testserver/scenario.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns a table's hex digits into bytes, two digits a byte. A space is skipped where a pair would
// begin, so the tables can group bytes by field: "0500 0000" gives 05 00 00 00. A space inside a
// pair would shift the digits after it, so groups need an even number of digits. Empty text gives
// no bytes, which is how the rows without wire data are written.
Bytes hex(const std::string& text) {
  Bytes bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    // strtoul reports no error here: a pair that does not begin with a hex digit becomes a 00
    // byte, so a typo in a table shows up as a failed comparison and not as a failed conversion.
    bytes.push_back(uint8_t(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    // Steps over the pair's second digit; the loop's own increment then moves to the next pair.
    ++i;
  }
  return bytes;
}

// Parses a script that is meant to be correct. A refusal is recorded as a failure together with
// the parser's error, but the steps are returned all the same, so callers check the number of
// steps before they index into them.
std::vector<cStep> parsed(const std::string& script) {
  std::vector<cStep> steps;
  std::string error;
  // EXPECT and not ASSERT: the fatal macros return without a value, which a function returning a
  // vector cannot do.
  EXPECT_TRUE(parseScenario(script, steps, error)) << script << ": " << error;
  return steps;
}

// The commands of a step as they go on the wire, back to back (a rule's is its pattern: none).
Bytes wire(const cStep& step) {
  // Raw bytes come first and encoded commands are appended to them. A send raw line is expected to
  // give just its own bytes and a plain send just its commands, so a parser that filled both would
  // fail the comparison.
  Bytes bytes = step.mRaw;
  // A rule keeps the command it listens for in mCommands as well. Without this return, "on 'srse'
  // run=1" would yield bytes although nothing is sent, and its row expects none.
  if (step.mKind == cStep::Kind::kRule) return bytes;
  for (const auto& command : step.mCommands) {
    // The four letters of a code go out in reverse: 'retc' becomes 63 74 65 72, the little-endian
    // form of a number whose highest byte is 'r'. Numeric fields are little-endian too, so u32=1
    // follows as 01 00 00 00.
    const Bytes one = encodeCommand(command);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

// One script line a row, parsed by itself and compared by kind, bytes and time. The byte column
// also covers text conversion: the two UTF-8 bytes C5 9F become the single Windows-1254 byte FE,
// so a title of that one letter is written 01 FE, its length counted after the conversion. Fields
// left out are still encoded, as zeros or empty texts, which is why a 'mooi' line naming three
// fields yields a full body.
TEST(ScenarioParser, LinesBecomeSteps) {
  using Kind = cStep::Kind;
  // The rows hold only literals and numbers, so pointers to the text are enough. A new kind of
  // step needs a row here with its line, its bytes (empty if it has none) and its time.
  const struct {
    const char* line;
    Kind kind;
    const char* wire;  // send: the commands' bytes; send raw: the bytes
    // The step's time in milliseconds, or -1 where the line gives none. One field serves wait,
    // timeout, after, at, every and the @timeout option. A constant expression is already worked
    // out by the parser: "after (2 * 500)" must give 1000. The pause=500 of a walk does not land
    // here, so that row keeps -1.
    int64_t ms;
  } kCases[] = {
      {"send 'retc' u32=1 u32=0 u16=5 u16=0 str=\"hello\"", Kind::kSend,
       "63746572 01000000 00000000 0500 0000 68656c6c6f", -1},
      // Each width at both ends; negative values are two's complement; a leading 0 is decimal.
      {"send 'cnnx' u8=255 u8=-128 u16=65535 u16=-1 u32=0xFFFFFFFF i32=-2147483648 u32=08", Kind::kSend,
       "786e6e63 ff 80 ffff ffff ffffffff 00000080 08000000", -1},
      {"send 'ping' + 'imgf' u32=0 u32=0", Kind::kSend, "676e6970 66676d69 00000000 00000000", -1},
      {"send 'injl' cstr=\"\xC5\x9F\xC4\xB0\\x41\" hex=0a0b zero=3 f32=1.5", Kind::kSend,
       "6c6a6e69 fedd4100 0a0b 000000 0000c03f", -1},
      {"send 'retc' 01 02 0304", Kind::kSend, "63746572 01020304", -1},
      // A length-prefixed text with its NUL, and a fixed-size text field.
      {"send 'retc' lcstr=\"ab\" fstr4=\"x\" fstr2=\"\"", Kind::kSend,
       "63746572 03000000 616200 78000000 0000", -1},
      {"send 'ping' empty", Kind::kSend, "676e6970", -1},
      // The quest builder: id, word, then each text after its byte count; what it is not given is 0 or empty.
      {"send 'iufq' quest id=7 title=\"a|b\" description=\"\xC3\xA7\" + 'cmiq' u32=7", Kind::kSend,
       "71667569 07000000 00000000 03000000 617c62 00000000 01000000 e7 7169 6d63 07000000", -1},
      {"send 'adqo' quest description=\"x\" word=-1 id=2 objectives=\"\"", Kind::kSend,
       "6f716461 02000000 ffffffff 00000000 00000000 01000000 78", -1},
      {"send raw ff7d41 00 @split=1", Kind::kSendRaw, "ff7d4100", -1},
      {"expect 'pved' body 08 00 00 00", Kind::kExpect, "64657670 08000000", -1},
      {"accept @timeout=100", Kind::kAccept, "", 100},
      {"expect-close @timeout=2147483647", Kind::kExpectClose, "", 2147483647},
      {"wait 300  # with a comment", Kind::kWait, "", 300},
      {"timeout 0", Kind::kTimeout, "", 0},
      {"ignore 'pbdt' 'scal'", Kind::kIgnore, "74646270 6c616373", -1},
      {"close", Kind::kClose, "", -1},
      {"reset", Kind::kReset, "", -1},
      // Named fields in any order, the rest zero; values may be expressions.
      {"send 'mooi' duration=2000 x=(3 * 0.5) entity=7", Kind::kSend,
       "696f6f6d 07000000 000000000000000000000000 0000c03f 00000000 00000000 d0070000", -1},
      {"send 'ginf' entity=0x10 title=\"\xC5\x9F\" + 'tsus' box=-1", Kind::kSend,
       "666e6967 10000000 00000000 00 00 01fe 73757374 ffffffff", -1},
      {"set player=1001 money=($player - 1)", Kind::kSet, "", -1},
      {"say \"Merhaba \" + $player", Kind::kSay, "", -1},
      {"fail \"never\"", Kind::kFail, "", -1},
      {"on 'srse' run=1 if ($x > 0) once as walker -> send 'ping'", Kind::kRule, "", -1},
      {"after (2 * 500) -> say \"late\"", Kind::kAfter, "", 1000},
      {"at 60000 as noon -> send 'fght' hour=12", Kind::kAfter, "", 60000},
      {"every 50 times 3 as clock -> off walker", Kind::kEvery, "", 50},
      {"walk guard entity=$npc speed=2.5 back pause=500 0,0 10,(5 + 5)", Kind::kWalk, "", -1},
      {"off guard", Kind::kOff, "", -1},
  };
  for (const auto& c : kCases) {
    const auto steps = parsed(c.line);
    // Fatal, because the checks below read steps[0]. A row that fails here ends the test, and the
    // rows after it are not tried.
    ASSERT_EQ(steps.size(), 1u) << c.line;
    EXPECT_EQ(steps[0].mKind, c.kind) << c.line;
    // For kinds that carry no bytes both sides are empty, so this also proves that the parser
    // attached no stray command to them.
    EXPECT_EQ(wire(steps[0]), hex(c.wire)) << c.line;
    EXPECT_EQ(steps[0].mMs, c.ms) << c.line;
  }
}

TEST(ScenarioParser, OptionsAndLineNumbers) {
  const auto steps =
      parsed("# a comment\n\naccept\n  send 'ping' @split=2,9 @pause=5 @checkword=-1 @length=0x10\n");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].mLine, 3);
  EXPECT_EQ(steps[1].mLine, 4);
  // Both offsets are kept, in the order written. Given as one comma-separated value, they must
  // come out as two numbers.
  EXPECT_EQ(steps[1].mSplit, (std::vector<size_t>{2, 9}));
  EXPECT_EQ(steps[1].mPauseMs, 5);
  // A flag of its own tells that the option was given. The value alone could not, since -1 already
  // uses all 32 bits and 0 is a possible word too.
  EXPECT_TRUE(steps[1].mHasCheckWord);
  // The field is unsigned, so -1 is stored as its two's complement, FFFFFFFF, by the same rule as
  // a u32 field in a command.
  EXPECT_EQ(steps[1].mCheckWord, 0xFFFFFFFFu);
  // The declared length is taken as written, here hexadecimal 0x10 for 16, and is not derived from
  // the command: 'ping' without a body encodes to just 4 bytes.
  EXPECT_EQ(steps[1].mDeclaredLength, 16);
}

// A value that its field cannot hold is refused, never cut to fit.
TEST(ScenarioParser, WrongLinesAreRefusedWithTheirLineNumber) {
  // Rows stand in pairs or groups around a limit where there is one: u8 accepts -128 to 255, so
  // 256 and -129 are the first values beyond each end. A row pins the complete message, so
  // rewording an error in the parser means changing it here.
  const struct {
    // A std::string and not a pointer, because one row is joined at run time and a pointer into
    // that temporary would dangle. Its title is "ab" plus 254 letters, 256 bytes, one more than a
    // 255-byte text can hold.
    std::string script;
    const char* error;
  } kCases[] = {
      {"send 'abcd' u8=256", "line 1: u8=256 is out of range (-128 to 255)"},
      {"send 'abcd' u8=-129", "line 1: u8=-129 is out of range (-128 to 255)"},
      {"send 'abcd' u16=70000", "line 1: u16=70000 is out of range (-32768 to 65535)"},
      {"send 'abcd' u32=0x100000000", "line 1: u32=0x100000000 is out of range (-2147483648 to 4294967295)"},
      {"send 'abcd' i32=4294967296", "line 1: i32=4294967296 is out of range (-2147483648 to 4294967295)"},
      {"send 'abcd' u32=99999999999999999999999",
       "line 1: u32=99999999999999999999999 is out of range (-2147483648 to 4294967295)"},
      {"send 'abcd' u32=12x", "line 1: not a number: u32=12x"},
      {"send 'abcd' u32=0x", "line 1: not a number: u32=0x"},
      {"send 'abcd' u32=+5", "line 1: not a number: u32=+5"},
      {"send 'abcd' u32=", "line 1: not a number: u32="},
      {"send 'abcd' f32=1e39", "line 1: f32=1e39 is out of range for a float"},
      {"send 'abcd' f32=1.5x", "line 1: not a number: f32=1.5x"},
      {"send 'abcd' zero=1048577", "line 1: zero=1048577 is out of range (0 to 1048576)"},
      {"expect 'abcd' skip=-1", "line 1: skip=-1 is out of range (0 to 1048576)"},
      {"wait -5", "line 1: wait -5 is out of range (0 to 2147483647)"},
      {"timeout 2147483648", "line 1: timeout 2147483648 is out of range (0 to 2147483647)"},
      {"accept @timeout=-1", "line 1: @timeout=-1 is out of range (0 to 2147483647)"},
      {"send 'abcd' @length=0x100000000",
       "line 1: @length=0x100000000 is out of range (-2147483648 to 4294967295)"},
      {"send 'abcd' @split=1,-2", "line 1: @split=1,-2 is out of range (0 to 4294967295)"},
      {"send 'abcd' @speed=2", "line 1: unknown option @speed=2"},
      {"send 'abcd' str=\"\\xZZ\"", "line 1: \\x takes two hex digits in \"\\xZZ\""},
      {"send 'abcd' str=\"\xE2\x82\xAC\"",
       "line 1: a character of \"\xE2\x82\xAC\" has no Windows-1254 byte (write it as \\xHH)"},
      {"send 'abcd' u32=*", "line 1: '*' only matches in an expect: u32=*"},
      {"send 'abcd' str=\"open", "line 1: unterminated string"},
      {"send 'abcd' 0g", "line 1: neither a field nor hex bytes: 0g"},
      {"send 'abcd' fstr2=\"abc\"", "line 1: fstr2=\"abc\" does not fit its 2 bytes"},
      {"send 'abcd' fstr0=\"a\"", "line 1: fstr0=\"a\" is out of range (1 to 1048576)"},
      {"expect 'abcd' fstr8=*", "line 1: fstr8=* matches nothing; use skip=8"},
      {"expect 'abcd' + 'efgh'", "line 1: a client frame holds one command"},
      {"expect 'ab'", "line 1: expect takes a command code such as 'pved'"},
      {"jump 5", "line 1: unknown step jump"},
      {"accept\n# fine so far\nsend 'abcd' u8=300", "line 3: u8=300 is out of range (-128 to 255)"},
      // Named fields are checked against the command's layout when the script is read.
      {"send 'mooi' speed=1", "line 1: 'mooi' has no field speed"},
      {"expect 'srse' duration=1", "line 1: 'srse' has no field duration"},
      {"send 'abcd' entity=1", "line 1: 'abcd' has no named fields; write its body raw"},
      {"send 'mooi' entity=\"a\"", "line 1: entity=\"a\": entity takes a number"},
      {"send 'mooi' entity=4294967296",
       "line 1: entity=4294967296: entity takes a whole number from -2147483648 to 4294967295"},
      {"send 'hkkk' skills[30]=1", "line 1: skills[30] is past the end of its 30 cells"},
      {"send 'hkkk' skills[99999999999999999999999]=1",
       "line 1: skills[99999999999999999999999] is past the longest list (4096)"},
      {"send 'imgf' characters[4096].name=\"a\"",
       "line 1: characters[4096].name is past the longest list (4096)"},
      {"send 'ginf' title=(\"ab\" + \"" + std::string(254, 'c') + "\")",
       "line 1: title takes at most 255 bytes"},
      {"send 'mooi' entity=1 u32=5", "line 1: a command's fields are either raw or named, not both: u32=5"},
      {"send 'mooi' u32=5 entity=1",
       "line 1: a command's fields are either raw or named, not both: entity=1"},
      {"send 'mooi' entity=*", "line 1: '*' only matches in an expect: entity=*"},
      {"send 'mooi' x=(1 +)", "line 1: unexpected ) in (1 +)"},
      {"expect 'xpmp' experience=\"1.5\"", "line 1: experience=\"1.5\": experience takes a number"},
      {"send 'mooi' x=(1", "line 1: a ) is missing"},
      {"send 'mooi' x=wide(1)", "line 1: unknown function wide in wide(1)"},
      {"send 'mooi' x=dist(1)", "line 1: dist() takes 4 values in dist(1)"},
      {"send 'mooi' x=1y", "line 1: not a number: 1y in 1y"},
      {"set 1a=2", "line 1: set takes name=value, got 1a=2"},
      {"say", "line 1: a value is missing"},
      // Blocks, and what may stand in them.
      {"end", "line 1: end without a block"},
      {"on 'srse'\nsend 'ping'", "line 1: the block has no end"},
      {"every 10\n  on 'srse'\n  end\n", "line 1: the block has no end"},
      {"on 'srse'\nexpect 'pved'\nend", "line 2: expect waits, so it cannot answer in a block"},
      {"on 'srse' -> wait 5", "line 1: wait waits, so it cannot answer"},
      {"on 'srse' ->", "line 1: -> takes a step"},
      {"on 'srse' @timeout=5 -> send 'ping'",
       "line 1: a rule waits for nothing: @timeout has no place in it"},
      {"on -> send 'ping'", "line 1: on takes a command code such as 'srse'"},
      {"every 0 -> send 'ping'", "line 1: every takes at least 1 ms"},
      {"after -5 -> send 'ping'", "line 1: -5 is not a whole number from 0 to 2147483647"},
      {"after 5 soon -> send 'ping'", "line 1: unexpected soon"},
      {"walk guard speed=2 0,0 1,1", "line 1: walk takes entity=ID and speed=UNITS_PER_SECOND"},
      {"walk guard entity=1 speed=2 0,0", "line 1: walk takes at least two points"},
      {"walk guard entity=1 speed=2 0,0 north", "line 1: unexpected north (a point is X,Z)"},
      {"off", "line 1: off takes a name"},
  };
  for (const auto& c : kCases) {
    // Fresh for each row, so an error left by the row before cannot pass for this one's.
    std::vector<cStep> steps;
    std::string error;
    // Not fatal, so one row that is wrongly accepted does not hide the results of the others. What
    // the steps hold after a refusal is not checked, so callers should not rely on it.
    EXPECT_FALSE(parseScenario(c.script, steps, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

// A block's body is the lines up to its end; blocks nest.
TEST(ScenarioParser, BlocksHoldTheirSteps) {
  using Kind = cStep::Kind;
  // The script's lines are 1 on, 2 set, 3 after, 4 send, 5 and 6 the two ends, 7 expect. The first
  // end has to close the inner after and the second the rule; the indentation is for the reader.
  const auto steps = parsed(
      "on 'srse' run=1 if ($x > 0) once as walker\n"
      "  set x=$targetX\n"
      "  after 10\n"
      "    send 'ping'\n"
      "  end\n"
      "end\n"
      "expect 'pved'\n");
  // Just the rule and the expect stand at the top level. Steps inside a block belong to that
  // block's mBody, and the end lines produce no step.
  ASSERT_EQ(steps.size(), 2u);
  const cStep& rule = steps[0];
  EXPECT_EQ(rule.mKind, Kind::kRule);
  EXPECT_TRUE(rule.mOnce);
  EXPECT_EQ(rule.mName, "walker");
  // The condition is held as an expression and not as a result, since $x has no value while the
  // script is being read.
  ASSERT_NE(rule.mValue, nullptr);
  // Fatal, as are the other size checks here, because the next line indexes into the list.
  ASSERT_EQ(rule.mCommands.size(), 1u);
  // The field run=1 belongs to the pattern of the command. The words if, once and as that follow
  // it must not be taken for fields, or this count would be higher.
  EXPECT_EQ(rule.mCommands[0].mNamed.size(), 1u);
  // Two and not three: the send is inside the after block, one level further down, and is checked
  // there.
  ASSERT_EQ(rule.mBody.size(), 2u);
  EXPECT_EQ(rule.mBody[0].mKind, Kind::kSet);
  EXPECT_EQ(rule.mBody[1].mKind, Kind::kAfter);
  ASSERT_EQ(rule.mBody[1].mBody.size(), 1u);
  // Line numbers in nested bodies count from the top of the script and not from the start of their
  // block, so an error at run time can point to the right line.
  EXPECT_EQ(rule.mBody[1].mBody[0].mLine, 4);
  EXPECT_EQ(steps[1].mLine, 7);
}

// These patterns name fields, so the payload is first read by the layout of its command and then
// compared by value. In the first 'cntw' row the list count is 2 and the items follow, so
// items[1].item is the 14 00 00 00 after the first item, which is 20. A star accepts any value but
// still needs the field to exist: it fails on a body too short for the layout, and on items[2]
// when the list holds one item.
TEST(ScenarioMatcher, NamedFieldsAgainstPayloads) {
  const struct {
    const char* pattern;
    // The payload is the body alone, without the four bytes of the command code, since the pattern
    // already says which command it is for.
    const char* payload;
    const char* why;  // empty: it matches
  } kCases[] = {
      {"expect 'csal' character=7", "07000000", ""},
      {"expect 'csal' character=-1", "ffffffff", ""},  // two's complement, as a u32 field takes it
      {"expect 'csal' character=(3 + 4)", "08000000", "character=(3 + 4): got 8"},
      {"expect 'csal' character=*", "0700", "the 2 bytes do not fit the layout of DI_CCMD_SELECTCHARACTER"},
      {"expect 'xpmp' experience=1.5", "0000c03f", ""},
      {"expect 'cfdc' channel=2 text=\"a\\0\"", "02000000 00000000 02000000 6100", ""},
      {"expect 'cfdc' text=\"a\"", "02000000 00000000 02000000 6100", "text=\"a\": got \"a\\0\""},
      {"expect 'cntw' items[1].item=20", "03000000 02000000 0a000000 01000000 14000000 03000000 01000000 00",
       ""},
      {"expect 'cntw' items[2].item=*", "03000000 01000000 0a000000 01000000 01000000 00",
       "items[2].item=*: this body has no items[2].item"},
  };
  for (const auto& c : kCases) {
    const auto steps = parsed(c.pattern);
    // Fatal, because the pattern is taken from steps[0] below.
    ASSERT_EQ(steps.size(), 1u) << c.pattern;
    std::string why;
    // None of these patterns reads a $ variable, so an empty scope is enough. Expressions built
    // from constants, such as (3 + 4), are still worked out.
    const bool matched = matchNamedFields(steps[0].mCommands.front(), hex(c.payload), cNoScope(), why);
    // The result and the reason must agree: a row with an empty reason expects a match, any other
    // row a mismatch.
    EXPECT_EQ(matched, c.why[0] == '\0') << c.pattern << " / " << c.payload;
    // On a match the reason must stay empty, so this line checks both outcomes.
    EXPECT_EQ(why, c.why) << c.pattern << " / " << c.payload;
  }
}

// Raw patterns walk the payload from left to right, and each field starts where the one before it
// stopped. With "u32=* u8=1" against deadbeef 01, the star takes 4 bytes and u8 is compared at
// offset 4, the offset a message would name. Bytes left over at the end are a mismatch unless the
// pattern closes with rest=*. That makes "empty" stricter than no body at all: the first refuses a
// single 00, the second accepts any payload. An lcstr count includes the NUL, so "ab" needs 3.
TEST(ScenarioMatcher, PatternsAgainstPayloads) {
  const struct {
    const char* pattern;
    const char* payload;
    const char* why;  // empty: it matches
  } kCases[] = {
      {"expect 'pved' body 08 00 00 00", "08000000", ""},
      {"expect 'pved' body 08 00 00 00", "08000000 01", "1 bytes more than expected: 01"},
      {"expect 'pved' body 08 00 00 00", "080000", "00 at offset 3: needs 1 bytes, 0 left"},
      {"expect 'abcd' u8=255", "ff", ""},
      {"expect 'abcd' u8=255", "00", "u8=255 at offset 0: got 00"},
      {"expect 'abcd' i32=-1", "ffffffff", ""},
      {"expect 'abcd' u16=5 rest=*", "0500 aabb", ""},
      {"expect 'abcd' u32=* u8=1", "deadbeef 01", ""},
      {"expect 'abcd' u32=* u8=1", "deadbeef", "u8=1 at offset 4: needs 1 bytes, 0 left"},
      {"expect 'abcd' f32=1.5", "0000c03f", ""},
      {"expect 'abcd' f32=1.5", "0000c0bf", "f32=1.5 at offset 0: got 00 00 c0 bf"},
      {"expect 'abcd' cstr=\"ab\" cstr=*", "616200 636400", ""},
      {"expect 'abcd' cstr=\"ab\"", "6162", "cstr=\"ab\" at offset 0: no NUL-terminated text"},
      {"expect 'abcd' cstr=\"ab\"", "616300", "cstr=\"ab\" at offset 0: got \"ac\""},
      {"expect 'abcd' lcstr=\"ab\"", "03000000 616200", ""},
      {"expect 'abcd' lcstr=\"ab\"", "02000000 616200", "lcstr=\"ab\" at offset 0: got 02 00 00 00"},
      {"expect 'abcd' lcstr=*", "05000000 61626300", ""},
      {"expect 'abcd' skip=2 u8=1", "aabb 01", ""},
      {"expect 'abcd' skip=2 u8=1", "aa", "skip=2 at offset 0: needs 2 bytes, 1 left"},
      {"expect 'abcd' str=\"\xC5\x9F\"", "fe", ""},
      {"expect 'abcd' hex=0a0b", "0a0c", "hex=0a0b at offset 0: got 0a 0c"},
      {"expect 'abcd'", "0102", ""},  // without a body any payload matches
      {"expect 'abcd' empty", "", ""},
      {"expect 'abcd' empty", "00", "1 bytes more than expected: 00"},
  };
  for (const auto& c : kCases) {
    const auto steps = parsed(c.pattern);
    ASSERT_EQ(steps.size(), 1u) << c.pattern;
    std::string why;
    // Unlike the named fields, raw ones are matched without a scope: their values are fixed once
    // the line has been parsed.
    const bool matched = matchPayload(steps[0].mCommands.front(), hex(c.payload), why);
    EXPECT_EQ(matched, c.why[0] == '\0') << c.pattern << " / " << c.payload;
    // Compared in full, since the offset and the bytes shown are what a script's author has to
    // find the difference with.
    EXPECT_EQ(why, c.why) << c.pattern << " / " << c.payload;
  }
}

}  // namespace
