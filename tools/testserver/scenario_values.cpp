/*
 * Reads the value expressions of scenario scripts and works them out. Parsing and evaluation are
 * separate passes: parseExpression turns the text into a tree of nodes once, and evaluate() walks
 * that tree against a scope, so a $name gets its current value at each evaluation. A failure in
 * either pass returns false and puts the reason in error. Quoted texts are held as Windows-1254
 * bytes, which unquote produces from UTF-8 and utf8Of turns back. The remaining helpers compute
 * the checksum and the heading that scripts reach through functions.
 */
#include "tools/testserver/scenario_values.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string_view>

#include "net/server_agreements.h"

namespace {

// Windows-1254 byte of a code point, or -1: ASCII and the Latin-1 letters it shares, plus the six Turkish
// ones.
int cp1254Byte(uint32_t code) {
  if (code < 0x80) return int(code);
  switch (code) {
    case 0x011E: return 0xD0;
    case 0x0130: return 0xDD;
    case 0x015E: return 0xDE;
    case 0x011F: return 0xF0;
    case 0x0131: return 0xFD;
    case 0x015F: return 0xFE;
    // These Latin-1 code points sit where Windows-1254 has the Turkish letters. Passing U+00D0
    // through as byte 0xD0 would silently turn it into the letter of U+011E, so they are refused.
    case 0xD0:
    case 0xDD:
    case 0xDE:
    case 0xF0:
    case 0xFD:
    case 0xFE: return -1;
    default: return code >= 0xA0 && code <= 0xFF ? int(code) : -1;
  }
}

// ---- the expression tree

class cLiteral : public cExpression {
 public:
  explicit cLiteral(cValue value) : mValue(std::move(value)) {}
  bool evaluate(const cScope&, cValue& value, std::string&) const override {
    value = mValue;
    return true;
  }
  bool constant() const override { return true; }

 private:
  cValue mValue;
};

// Looks its name up at evaluation, not at parsing, so a script may name a variable that is set
// later. It makes each tree that contains it non-constant.
class cName : public cExpression {
 public:
  explicit cName(std::string name) : mName(std::move(name)) {}
  bool evaluate(const cScope& scope, cValue& value, std::string& error) const override {
    if (scope.lookup(mName, value)) return true;
    error = "$" + mName + " is not set";
    return false;
  }
  bool constant() const override { return false; }

 private:
  std::string mName;
};

// Guards operators that have no meaning for texts; what is the operator as shown in the message.
// Callers must deal with the text forms of +, == and != before they come here.
bool isNumber(const cValue& value, const char* what, std::string& error) {
  if (!value.mIsText) return true;
  error = std::string(what) + " takes numbers, not the text \"" + value.mText + "\"";
  return false;
}

class cUnary : public cExpression {
 public:
  cUnary(char op, cExpressionPtr operand) : mOp(op), mOperand(std::move(operand)) {}
  bool evaluate(const cScope& scope, cValue& value, std::string& error) const override {
    if (!mOperand->evaluate(scope, value, error) || !isNumber(value, mOp == '-' ? "-" : "!", error))
      return false;
    // Minus negates; the other operator is !, which gives 1 for 0 and 0 for any other number, so
    // !!5 is 1.
    value = cValue::number(mOp == '-' ? -value.mNumber : value.mNumber == 0 ? 1 : 0);
    return true;
  }
  bool constant() const override { return mOperand->constant(); }

 private:
  char mOp;
  cExpressionPtr mOperand;
};

// Evaluates both operands into locals and then picks the operation by its spelling, which must be
// one the parser's level table holds: the last else takes whatever is left as ||. Comparisons and
// logic give 1 or 0 as ordinary numbers, so they can be used in arithmetic.
class cBinary : public cExpression {
 public:
  cBinary(std::string op, cExpressionPtr left, cExpressionPtr right)
      : mOp(std::move(op)), mLeft(std::move(left)), mRight(std::move(right)) {}
  bool evaluate(const cScope& scope, cValue& value, std::string& error) const override {
    cValue a, b;
    if (!mLeft->evaluate(scope, a, error)) return false;
    // Both sides of && and || are evaluated: they have no side effects.
    if (!mRight->evaluate(scope, b, error)) return false;
    // One text operand is enough to make + a concatenation. Because + groups from the left, 1 + 2
    // + "a" adds the numbers first and joins the text afterwards.
    if (mOp == "+" && (a.mIsText || b.mIsText)) {
      value = cValue::text(a.show() + b.show());
      return true;
    }
    if ((mOp == "==" || mOp == "!=") && (a.mIsText || b.mIsText)) {
      // Mixed kinds are an error rather than simply unequal, so a script that compares the wrong
      // field fails with a message instead of quietly taking the other branch.
      if (a.mIsText != b.mIsText) {
        error = mOp + " compares a text with a number";
        return false;
      }
      // One test serves both operators: the result is 1 when "the texts are equal" agrees with
      // "the operator is ==". For "a" != "b" both are false, they agree, and the result is 1.
      value = cValue::number((a.mText == b.mText) == (mOp == "==") ? 1 : 0);
      return true;
    }
    if (!isNumber(a, mOp.c_str(), error) || !isNumber(b, mOp.c_str(), error)) return false;
    const double x = a.mNumber, y = b.mNumber;
    double result = 0;
    if (mOp == "+") {
      result = x + y;
    } else if (mOp == "-") {
      result = x - y;
    } else if (mOp == "*") {
      result = x * y;
    } else if (mOp == "/" || mOp == "%") {
      if (y == 0) {
        error = "division by zero";
        return false;
      }
      // fmod keeps the sign of the left operand, so -7 % 3 is -1, and it works on fractions too:
      // 5.5 % 2 is 1.5.
      result = mOp == "/" ? x / y : std::fmod(x, y);
    } else if (mOp == "==") {
      result = x == y;
    } else if (mOp == "!=") {
      result = x != y;
    } else if (mOp == "<") {
      result = x < y;
    } else if (mOp == "<=") {
      result = x <= y;
    } else if (mOp == ">") {
      result = x > y;
    } else if (mOp == ">=") {
      result = x >= y;
    } else if (mOp == "&&") {
      // Neither operator hides an error on its right: 0 && $x still fails when x is not set,
      // because both operands were evaluated above.
      result = x != 0 && y != 0;
    } else {
      result = x != 0 || y != 0;
    }
    value = cValue::number(result);
    return true;
  }
  // Constant means independent of the scope, not certain to succeed: 1 / 0 is constant, yet
  // evaluating it reports an error.
  bool constant() const override { return mLeft->constant() && mRight->constant(); }

 private:
  std::string mOp;
  cExpressionPtr mLeft, mRight;
};

using Arguments = std::vector<cValue>;

// One function callable from an expression. apply indexes its arguments without checks: parseCall
// has compared their number with arguments, and cCall has checked their kind against texts, which
// holds for all arguments of a function alike.
struct cFunction {
  const char* name;
  size_t arguments;
  bool texts;  // takes texts rather than numbers
  std::function<cValue(const Arguments&)> apply;
};

// To add a function, add a row; parseCall finds it by name. The table has static storage, which
// lets cCall nodes keep references to its rows for as long as a tree lives.
const cFunction kFunctions[] = {
    // The distance on the ground from (x1, z1) to (x2, z2).
    {"dist", 4, false,
     [](const Arguments& a) {
       return cValue::number(std::hypot(a[2].mNumber - a[0].mNumber, a[3].mNumber - a[1].mNumber));
     }},
    // The heading of a walk from (x1, z1) to (x2, z2).
    {"heading", 4, false,
     [](const Arguments& a) {
       return cValue::number(walkHeading(a[0].mNumber, a[1].mNumber, a[2].mNumber, a[3].mNumber));
     }},
    {"min", 2, false,
     [](const Arguments& a) { return cValue::number(std::min(a[0].mNumber, a[1].mNumber)); }},
    {"max", 2, false,
     [](const Arguments& a) { return cValue::number(std::max(a[0].mNumber, a[1].mNumber)); }},
    {"abs", 1, false, [](const Arguments& a) { return cValue::number(std::fabs(a[0].mNumber)); }},
    {"floor", 1, false, [](const Arguments& a) { return cValue::number(std::floor(a[0].mNumber)); }},
    {"round", 1, false, [](const Arguments& a) { return cValue::number(std::round(a[0].mNumber)); }},
    {"sqrt", 1, false, [](const Arguments& a) { return cValue::number(std::sqrt(std::fabs(a[0].mNumber))); }},
    {"crc", 1, true, [](const Arguments& a) { return cValue::number(nameCrc(a[0].mText)); }},
    {"len", 1, true, [](const Arguments& a) { return cValue::number(double(a[0].mText.size())); }},
    // The integrity value a trade's acceptance must carry: the partner's money, then the class uids of the
    // six offer cells (0 empty), by the agreement both sides share.
    {"integrity", 7, false,
     [](const Arguments& a) {
       // The argument count of 7 is the money plus one uid for each offer cell, so it must stay at
       // kTradeOfferCells + 1. Uids start at a[1]. Fractions are cut off in the conversion, and
       // the values must fit int32_t.
       int32_t uids[agreement::kTradeOfferCells] = {};
       for (int k = 0; k < agreement::kTradeOfferCells; ++k) uids[k] = int32_t(a[size_t(k) + 1].mNumber);
       return cValue::number(double(agreement::tradeIntegrity(int32_t(a[0].mNumber), uids)));
     }},
};

class cCall : public cExpression {
 public:
  cCall(const cFunction& function, std::vector<cExpressionPtr> arguments)
      : mFunction(function), mArguments(std::move(arguments)) {}
  bool evaluate(const cScope& scope, cValue& value, std::string& error) const override {
    Arguments values(mArguments.size());
    for (size_t k = 0; k < mArguments.size(); ++k) {
      if (!mArguments[k]->evaluate(scope, values[k], error)) return false;
      // Numbers are not converted for a text function or the reverse: len(5) is an error, len("5")
      // is 1.
      if (values[k].mIsText != mFunction.texts) {
        error = std::string(mFunction.name) + "() takes " + (mFunction.texts ? "a text" : "numbers");
        return false;
      }
    }
    value = mFunction.apply(values);
    return true;
  }
  bool constant() const override {
    for (const cExpressionPtr& argument : mArguments)
      if (!argument->constant()) return false;
    return true;
  }

 private:
  const cFunction& mFunction;
  std::vector<cExpressionPtr> mArguments;
};

// ---- the parser

class cParser {
 public:
  explicit cParser(const std::string& text) : mText(text) {}

  // Accepts the text only when one expression uses it up: "1 2" parses the 1 and then fails on
  // what is left. The expression is already set in that case, so callers must go by the return
  // value.
  bool parse(cExpressionPtr& expression, std::string& error) {
    if (!parseBinary(0, expression)) {
      error = mError;
      return false;
    }
    skipSpace();
    if (mAt != mText.size()) {
      error = "unexpected " + mText.substr(mAt) + " in " + mText;
      return false;
    }
    return true;
  }

 private:
  // Operators by level, loosest first.
  static constexpr const char* kLevels[][6] = {
      {"||"}, {"&&"}, {"==", "!=", "<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
  // The comparison row fills all six columns; the shorter rows end in null pointers, which
  // parseBinary skips. Within a row, <= and >= must stand before < and >, since take accepts the
  // first match and < would otherwise eat the start of <=.
  static constexpr size_t kLevelCount = sizeof kLevels / sizeof kLevels[0];

  // Keeps the first reason only, so the message from the deepest failing call is not overwritten
  // by its callers.
  bool fail(const std::string& why) {
    if (mError.empty()) mError = why + " in " + mText;
    return false;
  }
  void skipSpace() {
    while (mAt < mText.size() && std::isspace(static_cast<unsigned char>(mText[mAt]))) ++mAt;
  }
  // Skips spaces, then consumes op if it comes next. On a mismatch only the spaces are consumed,
  // so the caller can try another operator. Near the end of the text the comparison is with a
  // shorter piece, which cannot match.
  bool take(const char* op) {
    skipSpace();
    const size_t length = std::char_traits<char>::length(op);
    if (mText.compare(mAt, length, op) != 0) return false;
    mAt += length;
    return true;
  }
  // Precedence climbing: each level reads its operands from the next tighter one, and past the
  // last level come the unary forms. The loop makes operators group from the left: 10 - 4 - 3
  // first builds 10 - 4, then uses it as the left side, giving 3. Leaving after one comparison
  // means 1 < 2 < 3 stops before the second <, which the caller then rejects.
  bool parseBinary(size_t level, cExpressionPtr& out) {
    if (level == kLevelCount) return parseUnary(out);
    if (!parseBinary(level + 1, out)) return false;
    for (;;) {
      const char* found = nullptr;
      for (const char* op : kLevels[level])
        if (op != nullptr && take(op)) {
          found = op;
          break;
        }
      if (found == nullptr) return true;
      cExpressionPtr right;
      if (!parseBinary(level + 1, right)) return false;
      out = std::make_shared<cBinary>(found, out, right);
      // A comparison does not chain.
      if (level == 2) return true;
    }
  }
  bool parseUnary(cExpressionPtr& out) {
    skipSpace();
    if (mAt >= mText.size()) return fail("a value is missing");
    const char c = mText[mAt];
    // The test for != keeps a misplaced comparison from being read as a negation. The operand is
    // parsed by parseUnary again, so signs may be stacked and bind tighter than the binary
    // operators: -2 * 3 is (-2) * 3.
    if (c == '-' || (c == '!' && mText.compare(mAt, 2, "!=") != 0)) {
      ++mAt;
      cExpressionPtr operand;
      if (!parseUnary(operand)) return false;
      out = std::make_shared<cUnary>(c, operand);
      return true;
    }
    if (c == '(') {
      ++mAt;
      if (!parseBinary(0, out)) return false;
      return take(")") || fail("a ) is missing");
    }
    if (c == '"') return parseText(out);
    if (c == '$') {
      // Names may hold dots and brackets to reach into fields and lists. A minus ends the name, so
      // $a-1 is a subtraction.
      size_t end = ++mAt;
      while (end < mText.size() && (std::isalnum(static_cast<unsigned char>(mText[end])) ||
                                    std::string_view("_.[]").find(mText[end]) != std::string_view::npos))
        ++end;
      if (end == mAt) return fail("a name is missing after $");
      out = std::make_shared<cName>(mText.substr(mAt, end - mAt));
      mAt = end;
      return true;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return parseNumber(out);
    if (std::isalpha(static_cast<unsigned char>(c))) return parseCall(out);
    return fail(std::string("unexpected ") + c);
  }
  // Finds the closing quote by stepping over each backslash together with the character after it,
  // so \" does not end the text. The token goes to unquote with its quotes on, as that function
  // requires.
  bool parseText(cExpressionPtr& out) {
    size_t end = mAt + 1;
    while (end < mText.size() && mText[end] != '"') end += mText[end] == '\\' ? 2 : 1;
    if (end >= mText.size()) return fail("unterminated string");
    std::vector<uint8_t> bytes;
    std::string why;
    if (!unquote(mText.substr(mAt, end + 1 - mAt), bytes, why)) return fail(why);
    out = std::make_shared<cLiteral>(cValue::text(std::string(bytes.begin(), bytes.end())));
    mAt = end + 1;
    return true;
  }
  bool parseNumber(cExpressionPtr& out) {
    const char* start = mText.c_str() + mAt;
    char* end = nullptr;
    double number = 0;
    errno = 0;
    // Hex is read as an integer, 0x1F as 31. Requiring a hex digit after the x stops strtoull from
    // accepting a space or sign there; "0x-1" falls to strtod, which stops at the x and is refused
    // below. Values are kept as doubles, so integers are exact only up to 2^53.
    if (start[0] == '0' && (start[1] == 'x' || start[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(start[2])))
      number = double(std::strtoull(start + 2, &end, 16));
    else
      number = std::strtod(start, &end);  // decimal only: strtod takes no octal
    // A number running straight into a letter or underscore is an error, so "5ms" does not pass as
    // 5 with something after it. The message quotes the text up to the offending character, here
    // "5m".
    if (end == start || errno == ERANGE || std::isalpha(static_cast<unsigned char>(*end)) || *end == '_')
      return fail("not a number: " + std::string(start, end == start ? start + 1 : end + 1));
    mAt += size_t(end - start);
    out = std::make_shared<cLiteral>(cValue::number(number));
    return true;
  }
  // A bare word is only valid as a function name followed by a parenthesis. Each argument is
  // parsed from the loosest level, so it may be a whole expression, as in max(1, 2 + 3). The count
  // is checked here, when the script is read, rather than at evaluation.
  bool parseCall(cExpressionPtr& out) {
    size_t end = mAt;
    while (end < mText.size() && (std::isalnum(static_cast<unsigned char>(mText[end])) || mText[end] == '_'))
      ++end;
    const std::string name = mText.substr(mAt, end - mAt);
    mAt = end;
    const cFunction* function = nullptr;
    for (const cFunction& candidate : kFunctions)
      if (name == candidate.name) function = &candidate;
    if (function == nullptr) return fail("unknown function " + name);
    if (!take("(")) return fail(name + " takes (");
    std::vector<cExpressionPtr> arguments;
    if (!take(")")) {
      do {
        cExpressionPtr argument;
        if (!parseBinary(0, argument)) return false;
        arguments.push_back(argument);
      } while (take(","));
      if (!take(")")) return fail("a ) is missing");
    }
    if (arguments.size() != function->arguments)
      return fail(name + "() takes " + std::to_string(function->arguments) + " values");
    out = std::make_shared<cCall>(*function, std::move(arguments));
    return true;
  }

  const std::string& mText;
  size_t mAt = 0;
  std::string mError;
};

}  // namespace

// Appends the decoded bytes without clearing the vector first, and on failure leaves those decoded
// so far. Escapes give bytes directly; other characters are decoded from UTF-8 and must have a
// Windows-1254 byte. A lone backslash at the very end stands for itself.
bool unquote(const std::string& token, std::vector<uint8_t>& bytes, std::string& error) {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') {
    error = "expected a quoted text, got " + token;
    return false;
  }
  const std::string body = token.substr(1, token.size() - 2);
  for (size_t i = 0; i < body.size();) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c == '\\' && i + 1 < body.size()) {
      const char e = body[i + 1];
      i += 2;
      if (e == 'n')
        bytes.push_back('\n');
      else if (e == 't')
        bytes.push_back('\t');
      else if (e == '0')
        bytes.push_back(0);
      else if (e == 'x') {
        // i is already past the \x, so both digits must lie within body. The byte goes in as
        // written, without the Windows-1254 mapping, which makes this the way to write any byte
        // value.
        if (i + 2 > body.size() || !std::isxdigit(static_cast<unsigned char>(body[i])) ||
            !std::isxdigit(static_cast<unsigned char>(body[i + 1]))) {
          error = "\\x takes two hex digits in " + token;
          return false;
        }
        bytes.push_back(uint8_t(std::strtoul(body.substr(i, 2).c_str(), nullptr, 16)));
        i += 2;
      } else
        bytes.push_back(uint8_t(e));
      continue;
    }
    uint32_t code = c;
    // The lead byte tells how many continuation bytes follow, and the mask below strips its length
    // bits. For C4 9F, extra is 1 and C4 & 0x1F is 4; shifting by six and adding 0x1F gives 0x11F,
    // which maps to the single byte 0xF0.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra > 0 && i + extra >= body.size()) {
      error = "broken UTF-8 in " + token;
      return false;
    }
    if (extra) code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) code = code << 6 | (static_cast<unsigned char>(body[i + k]) & 0x3F);
    i += extra + 1;
    const int byte = cp1254Byte(code);
    if (byte < 0) {
      error = "a character of " + token + " has no Windows-1254 byte (write it as \\xHH)";
      return false;
    }
    bytes.push_back(uint8_t(byte));
  }
  return true;
}

// The parser refers to text only during this call; the tree copies the names and texts it needs,
// so it may outlive the string.
bool parseExpression(const std::string& text, cExpressionPtr& expression, std::string& error) {
  return cParser(text).parse(expression, error);
}

// The common reflected CRC-32, bit by bit: starts at all ones and is inverted at the end, so
// "123456789" gives 0xCBF43926. It runs over the bytes as stored, so a Turkish letter counts as
// its one Windows-1254 byte.
uint32_t nameCrc(const std::string& text) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : text) {
    // Without the cast, a byte from 0x80 up could be sign-extended where char is signed and flip
    // the upper bits of crc.
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// The pairs here mirror the Turkish cases of cp1254Byte and must change together with them. Other
// bytes are taken as the code point of the same number. Byte 0xF0 becomes 0x11F and is written as
// C4 9F.
std::string utf8Of(const std::string& text) {
  static const uint16_t kTurkish[][2] = {{0xD0, 0x011E}, {0xDD, 0x0130}, {0xDE, 0x015E},
                                         {0xF0, 0x011F}, {0xFD, 0x0131}, {0xFE, 0x015F}};
  std::string out;
  for (const char c : text) {
    uint32_t code = static_cast<unsigned char>(c);
    for (const auto& pair : kTurkish)
      if (pair[0] == code) code = pair[1];
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | code >> 6), out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xE0 | code >> 12), out += char(0x80 | (code >> 6 & 0x3F)),
          out += char(0x80 | (code & 0x3F));
    }
  }
  return out;
}

// Radians from 0 up to, but not including, a full turn. Towards +z the angle is pi, towards +x
// pi/2, towards -z 0 and towards -x 3*pi/2. atan2 gets x first because the angle is measured from
// the z axis. Starting from 3*pi keeps the dividend positive, which matters since fmod would keep
// a minus sign. Two equal points give pi.
double walkHeading(double x0, double z0, double x1, double z1) {
  return std::fmod(3 * std::numbers::pi - std::atan2(x1 - x0, z1 - z0), 2 * std::numbers::pi);
}
