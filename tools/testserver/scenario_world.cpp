// The scenario language's world: named fields of the command library in sends and expects, variables,
// rules that answer the client's commands whenever they come, timers, and scripted walks. The script holds
// the world; this file only runs it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "tools/testserver/client_commands.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/server_commands.h"

namespace {

// Parses the world steps of a scenario into cStep records and runs them against the connected
// client. Parsing checks as much as it can while the script is read: names, shapes and constant
// values. Running a rule, timer or walk step only adds an entry to a list. serveUntil drives
// everything: it calls pump, which offers received commands to the rules, then runs the due
// timers, then moves the walks. Bodies run through runBody, which sets the command whose fields
// $names see. The lists keep pointers to the steps, so the parsed script must stay in place while
// they are used.
constexpr double kMaxMs = 2147483647.0;

// Dots are allowed after the first character, so "guard.1" is a name while "1st" and ".x" are not.
// The casts matter because isalpha and isalnum are undefined for negative char values.
bool isName(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
  return true;
}

// The rest of a line from tokens[from] as one expression.
bool expressionOf(const std::vector<std::string>& tokens, size_t from, size_t to, cExpressionPtr& out,
                  std::string& error) {
  std::string text;
  // The tokens are joined again with single spaces, so "$hp", "<", "5" reach the parser as "$hp <
  // 5".
  for (size_t k = from; k < to; ++k) text += (k > from ? " " : "") + tokens[k];
  if (text.empty()) {
    error = "a value is missing";
    return false;
  }
  return parseExpression(text, out, error);
}

// A constant count of milliseconds (or of times), from 0 to 2147483647.
bool constantMs(const std::string& token, int64_t& ms, std::string& error) {
  cExpressionPtr expression;
  cValue value;
  if (!parseExpression(token, expression, error)) return false;
  // The order counts: an expression holding a $name is refused before it is evaluated in a scope
  // that knows none. "2*1000" gives 2000, while "1.5", "-1" and a text are refused. The general
  // message is used only when error is still empty, so callers must pass it in empty.
  if (!expression->constant() || !expression->evaluate(cNoScope(), value, error) || value.mIsText ||
      value.mNumber != std::floor(value.mNumber) || value.mNumber < 0 || value.mNumber > kMaxMs) {
    if (error.empty()) error = token + " is not a whole number from 0 to 2147483647";
    return false;
  }
  ms = static_cast<int64_t>(value.mNumber);
  return true;
}

// Splits "X,Z" at its comma outside quotes and parentheses.
bool splitPoint(const std::string& token, std::string& x, std::string& z) {
  // Depth and quotes keep a function's own commas out of the split: "f(1,2),5" gives "f(1,2)" and
  // "5". Only the first outer comma splits, and an empty side such as in "3," fails.
  int depth = 0;
  bool quoted = false;
  for (size_t k = 0; k < token.size(); ++k) {
    const char c = token[k];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      x = token.substr(0, k), z = token.substr(k + 1);
      return !x.empty() && !z.empty();
    }
  }
  return false;
}

// A text quoted, its control bytes escaped as a script writes them.
std::string shownValue(const cFieldValue& field) {
  if (!field.mValue.mIsText) return field.mValue.show();
  std::string text;
  for (const char c : utf8Of(field.mValue.mText)) {
    char escaped[8];
    // Only bytes below 0x20 use this form, so a tab shows as \x09 and a zero byte as \0. The bytes
    // of a multi-byte UTF-8 character are all 0x80 or above and pass through unchanged.
    std::snprintf(escaped, sizeof escaped, c == 0 ? "\\0" : "\\x%02x", static_cast<unsigned char>(c));
    text += static_cast<unsigned char>(c) < 0x20 ? std::string(escaped) : std::string(1, c);
  }
  return "\"" + text + "\"";
}

std::string shownFields(const std::vector<cFieldValue>& fields, size_t limit = 12) {
  std::string text;
  for (size_t k = 0; k < fields.size() && k < limit; ++k)
    text += (k ? " " : "") + fields[k].mPath + "=" + shownValue(fields[k]);
  if (fields.size() > limit) text += " ...";
  return text;
}

// The steps that end with a body: on, after, every. Their heads end at "->" (a one-line body follows) or at
// the line's end (the body follows up to "end").
bool parseBody(const std::vector<std::string>& tokens, size_t arrow, cStep& step, std::string& error) {
  // No arrow was found, so the step only notes that it opens a block; mBody stays empty here.
  if (arrow >= tokens.size()) {
    step.mOpensBlock = true;
    return true;
  }
  const std::vector<std::string> rest(tokens.begin() + long(arrow) + 1, tokens.end());
  if (rest.empty()) {
    error = "-> takes a step";
    return false;
  }
  // The body is parsed like any other step, which may lead back into parseBody for a nested head.
  // It takes the line and source of its head, so messages from the body point at the script line
  // that holds both.
  cStep body;
  body.mLine = step.mLine;
  body.mSource = step.mSource;
  if (!parseStepTokens(rest, body, error)) return false;
  using Kind = cStep::Kind;
  // Bodies run from inside pump, which does not enter itself again. A step that waits for the
  // client there would get no command sorted and no timer run, so waiting steps are refused at
  // parse time.
  if (body.mKind == Kind::kAccept || body.mKind == Kind::kExpect || body.mKind == Kind::kExpectClose ||
      body.mKind == Kind::kWait || body.mOpensBlock) {
    error =
        rest[0] + (body.mOpensBlock ? " opens a block, which -> cannot hold" : " waits, so it cannot answer");
    return false;
  }
  step.mBody.push_back(std::move(body));
  return true;
}

// "as NAME" among the tokens of a head.
bool parseAs(const std::vector<std::string>& tokens, size_t& i, cStep& step, std::string& error) {
  if (i + 1 >= tokens.size() || !isName(tokens[i + 1])) {
    error = "as takes a name";
    return false;
  }
  // Leaves i on the name, so the caller's ++i goes on to the token after it.
  step.mName = tokens[++i];
  return true;
}

// The head is cut at the first keyword. What stands before it is parsed as an expect, so rules and
// expects share one pattern syntax; the options follow in any order up to "->".
bool parseRule(const std::vector<std::string>& tokens, cStep& step, std::string& error) {
  const std::set<std::string> keywords = {"if", "once", "as", "->"};
  size_t end = 1;
  while (end < tokens.size() && !keywords.count(tokens[end])) ++end;
  // The head's command and fields are those of an expect.
  std::vector<std::string> pattern = {"expect"};
  pattern.insert(pattern.end(), tokens.begin() + 1, tokens.begin() + long(end));
  cStep expect;
  if (pattern.size() < 2) {
    error = "on takes a command code such as 'srse'";
    return false;
  }
  if (!parseStepTokens(pattern, expect, error)) return false;
  // A value of 0 or more means that the pattern carried an @timeout.
  if (expect.mMs >= 0) {
    error = "a rule waits for nothing: @timeout has no place in it";
    return false;
  }
  step.mKind = cStep::Kind::kRule;
  step.mCommands = std::move(expect.mCommands);
  size_t i = end;
  for (; i < tokens.size() && tokens[i] != "->"; ++i) {
    if (tokens[i] == "once") {
      step.mOnce = true;
    } else if (tokens[i] == "as") {
      if (!parseAs(tokens, i, step, error)) return false;
    } else {
      // The condition runs to the next keyword, so it may be written with spaces. i then stops on
      // its last token because the loop adds one: in "if $hp < 5 once" the next token read is
      // "once".
      size_t to = i + 1;
      while (to < tokens.size() && !keywords.count(tokens[to])) ++to;
      if (!expressionOf(tokens, i + 1, to, step.mValue, error)) return false;
      i = to - 1;
    }
  }
  return parseBody(tokens, i, step, error);
}

bool parseTimer(const std::vector<std::string>& tokens, cStep& step, std::string& error) {
  const bool every = tokens[0] == "every";
  step.mKind = every ? cStep::Kind::kEvery : cStep::Kind::kAfter;
  if (tokens.size() < 2 || !constantMs(tokens[1], step.mMs, error)) {
    if (error.empty()) error = tokens[0] + " takes milliseconds";
    return false;
  }
  // An interval of 0 would leave the timer due again at every pump, and serveUntil would spin
  // without sleeping.
  if (every && step.mMs == 0) {
    error = "every takes at least 1 ms";
    return false;
  }
  // -1 stands for no limit: pump counts down only values above 0 and stops a timer at exactly 0.
  // An every may replace it with its "times" count, while after and at run once.
  step.mTimes = every ? -1 : 1;
  // "at" counts from mStartMs, the others from the moment the step runs. An "at" whose time has
  // already passed is due at the next pump.
  step.mFromStart = tokens[0] == "at";
  size_t i = 2;
  for (; i < tokens.size() && tokens[i] != "->"; ++i) {
    if (tokens[i] == "as") {
      if (!parseAs(tokens, i, step, error)) return false;
    } else if (every && tokens[i] == "times" && i + 1 < tokens.size()) {
      if (!constantMs(tokens[++i], step.mTimes, error)) return false;
    } else {
      error = "unexpected " + tokens[i];
      return false;
    }
  }
  return parseBody(tokens, i, step, error);
}

// Entity, speed and points stay expressions, evaluated each time the walk starts, so they may use
// $names. The pause must be constant. Tokens may come in any order, but the points are walked in
// the order written.
bool parseWalk(const std::vector<std::string>& tokens, cStep& step, std::string& error) {
  step.mKind = cStep::Kind::kWalk;
  if (tokens.size() < 2 || !isName(tokens[1])) {
    error = "walk takes a name";
    return false;
  }
  step.mName = tokens[1];
  cWalkPlan& plan = step.mWalk;
  for (size_t i = 2; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const size_t eq = token.find('=');
    std::string x, z;
    if (token == "here") {
      plan.mHere = true;
    } else if (token == "loop" || token == "back") {
      plan.mMode = token == "loop" ? cWalkPlan::Mode::kLoop : cWalkPlan::Mode::kBack;
    } else if (eq != std::string::npos &&
               (token.compare(0, eq, "entity") == 0 || token.compare(0, eq, "speed") == 0)) {
      // The condition above lets only "entity" and "speed" through, so the first letter is enough
      // to tell them apart.
      if (!parseExpression(token.substr(eq + 1), token[0] == 'e' ? plan.mEntity : plan.mSpeed, error))
        return false;
    } else if (token.compare(0, 6, "pause=") == 0) {
      if (!constantMs(token.substr(6), plan.mPauseMs, error)) return false;
    } else if (splitPoint(token, x, z)) {
      plan.mPoints.emplace_back();
      if (!parseExpression(x, plan.mPoints.back().first, error) ||
          !parseExpression(z, plan.mPoints.back().second, error))
        return false;
    } else {
      error = "unexpected " + token + " (a point is X,Z)";
      return false;
    }
  }
  if (!plan.mEntity || !plan.mSpeed) {
    error = "walk takes entity=ID and speed=UNITS_PER_SECOND";
    return false;
  }
  // startWalk reads points 0 and 1 without checking, and a halt takes its heading from the point
  // before the last.
  if (plan.mPoints.size() < 2) {
    error = "walk takes at least two points";
    return false;
  }
  return true;
}

}  // namespace

bool parseNamedFields(const std::vector<std::string>& tokens, size_t& i, bool forExpect,
                      cScenarioCommand& command, std::string& error) {
  // An expect describes what the client sends and a send what the server sends, so the same id is
  // looked up in different layouts.
  const cCommandLayout* layout = forExpect ? findClientLayout(command.mId) : findServerLayout(command.mId);
  if (layout == nullptr) {
    error = commandText(command.mId) + " has no named fields; write its body raw";
    return false;
  }
  const std::vector<cFieldInfo> fields = layout->mFields();
  std::vector<cNamedValue> constants;
  for (; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    // Stops without consuming the token, so i tells the caller where the fields ended.
    if (token == "+" || token[0] == '@') break;
    const size_t eq = token.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "expected name=value, got " + token;
      return false;
    }
    const std::string path = token.substr(0, eq), value = token.substr(eq + 1);
    if (isRawField(token)) {
      error = "a command's fields are either raw or named, not both: " + token;
      return false;
    }
    const cFieldInfo* info = findField(fields, path);
    if (info == nullptr) {
      error = commandText(command.mId) + " has no field " + path;
      return false;
    }
    // An array's index must lie inside it, a list's within the longest list a body may hold (the digits
    // read with a cap, so no count overflows).
    size_t index = 0;
    for (size_t open = path.find('['); open != std::string::npos; open = path.find('[', open + 1)) {
      index = 0;
      for (size_t k = open + 1; k < path.size() && std::isdigit(uint8_t(path[k])); ++k)
        index = std::min<size_t>(index * 10 + size_t(path[k] - '0'), 1u << 30);
      if (index >= 4096) {
        error = path + " is past the longest list (4096)";
        return false;
      }
    }
    // index was reset at each bracket, so this compares the last one: in "a[2].b[5]" the 5 is held
    // against mCells. The 4096 limit was applied to every index on the way. With 5 cells, 4 is the
    // last index accepted.
    if (info->mCells > 0 && index >= info->mCells) {
      error = path + " is past the end of its " + std::to_string(info->mCells) + " cells";
      return false;
    }
    // mValue stays null for "*", which matchNamedFields takes as "present, with any value". The
    // token is kept for its messages.
    cNamedField field{path, nullptr, token};
    if (value == "*") {
      if (!forExpect) {
        error = "'*' only matches in an expect: " + token;
        return false;
      }
    } else if (!parseExpression(value, field.mValue, error)) {
      return false;
    } else if (field.mValue->constant()) {
      // A constant is converted to the field's type now, so a value that does not fit is reported
      // while the script is read. A value with $names can only be checked once it is evaluated.
      cValue constant;
      uint64_t integer = 0;
      float real = 0;
      std::string why;
      if (!field.mValue->evaluate(cNoScope(), constant, error)) return false;
      if (!fieldFromValue(info->mType, constant, integer, real, why)) {
        error = token + ": " + path + " " + why;
        return false;
      }
      constants.push_back({path, constant});
    }
    command.mNamed.push_back(std::move(field));
  }
  // What only the whole body shows, such as a text too long for its length byte.
  std::vector<uint8_t> body;
  // A trial build whose bytes are thrown away. It gets only the constant fields, so a fault that
  // depends on a $name does not show here.
  if (!forExpect && !layout->mBuild(constants, body, error)) return false;
  command.mLayout = layout;
  command.mExact = true;
  return true;
}

// Parses the payload once and looks up each named field by its full path; fields that the pattern
// does not name are ignored. The caller's fields are filled only when everything matched, and why
// is set on each failure.
bool matchNamedFields(const cScenarioCommand& pattern, const std::vector<uint8_t>& payload,
                      const cScope& scope, std::string& why, std::vector<cFieldValue>* fields) {
  std::vector<cFieldValue> got;
  if (!pattern.mLayout->mParse(payload.data(), payload.size(), got)) {
    why = "the " + std::to_string(payload.size()) + " bytes do not fit the layout of " +
          pattern.mLayout->mConstant;
    return false;
  }
  for (const cNamedField& field : pattern.mNamed) {
    const auto it =
        std::find_if(got.begin(), got.end(), [&](const cFieldValue& f) { return f.mPath == field.mPath; });
    if (it == got.end()) {
      why = field.mSource + ": this body has no " + field.mPath;
      return false;
    }
    if (!field.mValue) continue;
    cValue wanted;
    std::string error;
    if (!field.mValue->evaluate(scope, wanted, error)) {
      why = field.mSource + ": " + error;
      return false;
    }
    bool same = false;
    if (it->mType == eFieldType::kText) {
      same = wanted.mIsText && wanted.mText == it->mValue.mText;
    } else {
      // Both sides go through the field's own type before they are compared. A wanted 0.1 is a
      // double and differs from the wire's float widened to double (0.10000000149...), but as two
      // floats they are equal.
      uint64_t a = 0, b = 0;
      float x = 0, y = 0;
      std::string unused;
      same = fieldFromValue(it->mType, wanted, a, x, unused) &&
             fieldFromValue(it->mType, it->mValue, b, y, unused) &&
             (it->mType == eFieldType::kF32 ? x == y : a == b);
    }
    if (!same) {
      why = field.mSource + ": got " + shownValue(*it);
      return false;
    }
  }
  if (fields != nullptr) *fields = std::move(got);
  return true;
}

// A verb that is not handled here returns false with error left as it was, while the failures
// found here set a message.
bool parseWorldStep(const std::vector<std::string>& tokens, cStep& step, std::string& error) {
  const std::string& verb = tokens[0];
  using Kind = cStep::Kind;
  if (verb == "set" || verb == "default") {
    step.mKind = verb == "set" ? Kind::kSet : Kind::kDefault;
    for (size_t i = 1; i < tokens.size(); ++i) {
      const size_t eq = tokens[i].find('=');
      const std::string name = tokens[i].substr(0, eq);
      if (eq == std::string::npos || !isName(name)) {
        error = verb + " takes name=value, got " + tokens[i];
        return false;
      }
      // The entry is added first and its expression parsed straight into it. A repeated name is
      // kept twice, and the later value wins for set because assignments run in order.
      step.mAssignments.emplace_back(name, nullptr);
      if (!parseExpression(tokens[i].substr(eq + 1), step.mAssignments.back().second, error)) return false;
    }
    // The comma expression sets the message and yields false, for a set or default without any
    // assignment.
    return !step.mAssignments.empty() || (error = verb + " takes name=value", false);
  }
  if (verb == "if") {
    step.mKind = Kind::kIf;
    size_t arrow = 1;
    while (arrow < tokens.size() && tokens[arrow] != "->") ++arrow;
    return expressionOf(tokens, 1, arrow, step.mValue, error) && parseBody(tokens, arrow, step, error);
  }
  if (verb == "to" || verb == "do") {
    step.mKind = verb == "to" ? Kind::kTo : Kind::kDo;
    // end is 2 for "to NAME -> step", and also for a bare "to NAME" or "do NAME", which have two
    // tokens. Any other length fails the next test, which also makes reading tokens[1] valid.
    const size_t end = verb == "to" && tokens.size() > 2 && tokens[2] == "->" ? 2 : tokens.size();
    if (end != 2 || !isName(tokens[1])) {
      error = verb + " takes a name";
      return false;
    }
    step.mName = tokens[1];
    return verb == "do" || parseBody(tokens, end, step, error);
  }
  if (verb == "say" || verb == "fail") {
    step.mKind = verb == "say" ? Kind::kSay : Kind::kFail;
    return expressionOf(tokens, 1, tokens.size(), step.mValue, error);
  }
  if (verb == "on") return parseRule(tokens, step, error);
  if (verb == "after" || verb == "every" || verb == "at") return parseTimer(tokens, step, error);
  if (verb == "walk") return parseWalk(tokens, step, error);
  if (verb == "off") {
    step.mKind = Kind::kOff;
    if (tokens.size() != 2 || !isName(tokens[1])) {
      error = "off takes a name";
      return false;
    }
    step.mName = tokens[1];
    return true;
  }
  return false;
}

// ---- the runner's world

bool cScenarioRunner::lookup(const std::string& name, cValue& value) const {
  // Names are searched from the nearest outwards: the fields of the command being answered, then
  // variables, walks, and the built-in now and ticket. A field therefore hides a variable of the
  // same name while its body runs.
  if (mCommand != nullptr)
    for (const cFieldValue& field : *mCommand)
      if (field.mPath == name) {
        value = field.mValue;
        return true;
      }
  if (const auto it = mVariables.find(name); it != mVariables.end()) {
    value = it->second;
    return true;
  }
  // A walk's place now: NAME.x, NAME.z, NAME.w and NAME.entity.
  const size_t dot = name.rfind('.');
  // Splitting at the last dot lets a walk's name hold dots itself: "guard.1.x" is part x of the
  // walk "guard.1". Stopped walks are searched too, so their place can still be read.
  if (dot != std::string::npos)
    for (const cWalker& walker : mWalkers) {
      if (walker.mName != name.substr(0, dot)) continue;
      const std::string part = name.substr(dot + 1);
      const auto [x0, z0] = walker.mPoints[walker.mFrom];
      const auto [x1, z1] = walker.mPoints[walker.mTo];
      // The share of the leg already walked: 1000 ms into a 4000 ms leg from x 0 to x 10 gives
      // 0.25 and x 2.5. The clamp holds the walker at the leg's end when a pump comes late. A
      // length of 0 means standing at a point, where 1 picks that point.
      const double f =
          walker.mLegMs > 0
              ? std::clamp(double(cEventLoop::nowMs() - walker.mLegStart) / walker.mLegMs, 0.0, 1.0)
              : 1;
      if (part == "x") value = cValue::number(x0 + (x1 - x0) * f);
      if (part == "z") value = cValue::number(z0 + (z1 - z0) * f);
      if (part == "w") value = cValue::number(walkHeading(x0, z0, x1, z1));
      if (part == "entity") value = cValue::number(walker.mEntity);
      return part == "x" || part == "z" || part == "w" || part == "entity";
    }
  if (name == "now") {
    value = cValue::number(double(cEventLoop::nowMs() - mStartMs));
    return true;
  }
  if (name == "ticket" && mTicketSource) {
    value = cValue::text(mTicketSource());
    // An empty ticket counts as not found, so an expression using it fails instead of sending an
    // empty text.
    return !value.mText.empty();
  }
  return false;
}

// Pumps before it asks done, and asks done before it looks at the clock, so even a timeout of 0
// handles what has already arrived. Returns false only when the deadline passed with done still
// false.
bool cScenarioRunner::serveUntil(const std::function<bool()>& done, int64_t timeoutMs) {
  const int64_t deadline = cEventLoop::nowMs() + timeoutMs;
  for (;;) {
    pump();
    if (done()) return true;
    const int64_t now = cEventLoop::nowMs();
    if (now >= deadline) return false;
    // Sleeps at most 50 ms, and less when the deadline or a timer is nearer: with 200 ms left and
    // a timer due in 12 ms, it waits 12. An overdue entry gives a negative difference, which the
    // clamp turns into 0.
    int64_t wait = std::min<int64_t>(deadline - now, 50);
    const int64_t next = nextDue();
    if (next >= 0) wait = std::clamp<int64_t>(next - now, 0, wait);
    mLoop.runOnce(static_cast<int>(wait));
  }
}

// The earliest time at which an active timer or walk needs the pump, or -1 when there is none.
int64_t cScenarioRunner::nextDue() const {
  int64_t next = -1;
  const auto earliest = [&](int64_t due) { next = next < 0 ? due : std::min(next, due); };
  for (const cTimer& timer : mTimers)
    if (timer.mActive) earliest(timer.mDue);
  for (const cWalker& walker : mWalkers)
    if (walker.mActive) earliest(walker.mNext);
  return next;
}

void cScenarioRunner::pump() {
  // A rule's send waits for the socket; what arrives meanwhile waits for the next pump.
  if (mPumping) return;
  mPumping = true;
  auto& received = mServer.received();
  while (!received.empty()) {
    // The command is moved out and removed from the queue before any rule runs, since a body's
    // send may let new commands arrive. Commands that no rule answers go to mPending in their
    // order of arrival.
    cClientCommand command = std::move(received.front());
    received.pop_front();
    if (!answerByRule(command)) mPending.push_back(std::move(command));
  }
  const int64_t now = cEventLoop::nowMs();
  // Bodies may set timers and walks: both lists are walked by index.
  for (size_t k = 0; k < mTimers.size(); ++k) {
    if (!mTimers[k].mActive || mTimers[k].mDue > now) continue;
    cTimer& timer = mTimers[k];
    const cStep* step = timer.mStep;
    // The command is copied and the step pointer taken because the body may add timers, and a
    // growing vector moves its elements. For the same reason the timer is counted down and set to
    // its next time before the body runs; the reference must not be used after it.
    const std::vector<cFieldValue> command = timer.mCommand;
    if (timer.mLeft > 0) --timer.mLeft;
    if (timer.mLeft == 0) timer.mActive = false;
    // A timer that fell behind (the loop was busy) skips the runs it missed rather than bunching them.
    timer.mDue += step->mMs;
    // A timer on time keeps its rhythm: every 100 ms, due at 1000 and run at 1030, it is next due
    // at 1100. Run only at 1350, 1100 is already past, so it is next due at 1450.
    if (timer.mDue <= now) timer.mDue = now + step->mMs;
    if (mVerbose) std::printf("%s:%d: (timer) %s\n", mName.c_str(), step->mLine, step->mSource.c_str());
    runBody(step->mBody, &command);
  }
  // Stopped timers are removed only after the loop, when no index into the list is in use.
  std::erase_if(mTimers, [](const cTimer& timer) { return !timer.mActive; });
  for (size_t k = 0; k < mWalkers.size(); ++k)
    if (mWalkers[k].mActive && mWalkers[k].mNext <= now) stepWalker(mWalkers[k], now);
  reportProblems();
  mPumping = false;
}

// Rules are tried in the order they were set, and the first active one whose pattern and condition
// hold answers alone. A command without a known layout leaves fields empty but can still match a
// raw pattern.
bool cScenarioRunner::answerByRule(const cClientCommand& command) {
  std::vector<cFieldValue> fields;
  if (const cCommandLayout* layout = findClientLayout(command.mId))
    layout->mParse(command.mPayload.data(), command.mPayload.size(), fields);
  for (size_t k = 0; k < mRules.size(); ++k) {
    if (!mRules[k].mActive) continue;
    const cStep& step = *mRules[k].mStep;
    const cScenarioCommand& pattern = step.mCommands.front();
    if (pattern.mId != command.mId) continue;
    // The command's fields become visible before matching, so both the pattern's values and the
    // condition can use them. The former command is put back before a rule that did not match is
    // passed over.
    const std::vector<cFieldValue>* outer = mCommand;
    mCommand = &fields;
    std::string why;
    bool matched =
        pattern.mLayout != nullptr
            ? matchNamedFields(pattern, command.mPayload, cRunnerScope(*this), why)
            : matchPayload(pattern, command.mPayload, why, mTicketSource ? mTicketSource() : std::string());
    if (matched && step.mValue) {
      cValue condition;
      if (!step.mValue->evaluate(cRunnerScope(*this), condition, why) || condition.mIsText) {
        // A condition that fails to evaluate or gives a text is reported and then counts as false,
        // so later rules still get their chance.
        fail(step, why.empty() ? "the condition gives a text" : why);
        condition = cValue::number(0);
      }
      matched = condition.mNumber != 0;
    }
    mCommand = outer;
    if (!matched) continue;
    // Switched off before the body runs, and reached by index because the body may add rules and
    // move the list. step stays valid, since it refers to the script and not to the list.
    if (step.mOnce) mRules[k].mActive = false;
    if (mVerbose)
      std::printf("  received %s, %zu bytes: %s\n    answered by line %d: %s\n",
                  commandText(command.mId).c_str(), command.mPayload.size(),
                  hexText(command.mPayload.data(), command.mPayload.size(), kReportedBytes).c_str(), step.mLine,
                  shownFields(fields).c_str());
    runBody(step.mBody, &fields);
    return true;
  }
  return false;
}

void cScenarioRunner::runBody(const std::vector<cStep>& body, const std::vector<cFieldValue>* command) {
  // The former command and flag are saved and restored, so bodies can nest: after a do or an if
  // inside a rule, the rule's next step sees its own command again.
  const std::vector<cFieldValue>* outer = mCommand;
  const bool outerInBody = mInBody;
  mCommand = command;
  mInBody = true;
  for (const cStep& step : body) runStep(step);
  mCommand = outer;
  mInBody = outerInBody;
}

void cScenarioRunner::runWorldStep(const cStep& step) {
  using Kind = cStep::Kind;
  const cRunnerScope scope(*this);
  std::string error;
  cValue value;
  switch (step.mKind) {
    case Kind::kSet:
    case Kind::kDefault:
      for (const auto& [name, expression] : step.mAssignments) {
        if (step.mKind == Kind::kDefault && mVariables.count(name)) continue;
        if (!expression->evaluate(scope, value, error)) return fail(step, error);
        // Each value is stored before the next is evaluated, so "set a=1 b=$a+1" outside a body
        // gives b the value 2. If a later assignment fails, the earlier ones stay.
        mVariables[name] = value;
      }
      break;
    // Only the pointer is stored, and the body does not run yet. A later "to" of the same name
    // replaces it, so do runs the definition that was executed last.
    case Kind::kTo: mProcedures[step.mName] = &step; break;
    case Kind::kIf:
      if (!step.mValue->evaluate(scope, value, error)) return fail(step, error);
      if (value.mIsText) return fail(step, "if takes a number, got a text");
      if (value.mNumber != 0) runBody(step.mBody, mCommand);
      break;
    case Kind::kDo: {
      const auto it = mProcedures.find(step.mName);
      if (it == mProcedures.end()) return fail(step, "no steps are named " + step.mName + " yet");
      // A do that runs itself again would never end.
      if (mDoDepth >= 16) return fail(step, "do " + step.mName + " runs more than 16 deep");
      ++mDoDepth;
      runBody(it->second->mBody, mCommand);
      --mDoDepth;
      break;
    }
    case Kind::kSay:
    case Kind::kFail:
      if (!step.mValue->evaluate(scope, value, error)) return fail(step, error);
      if (step.mKind == Kind::kFail) return fail(step, utf8Of(value.show()));
      std::printf("%s\n", utf8Of(value.show()).c_str());
      std::fflush(stdout);
      break;
    case Kind::kRule: mRules.push_back({&step}); break;
    case Kind::kAfter:
    case Kind::kEvery:
      // The command's fields are copied because the original lives only until answerByRule
      // returns, while the timer's body may read them much later.
      mTimers.push_back({&step, (step.mFromStart ? mStartMs : cEventLoop::nowMs()) + step.mMs, step.mTimes,
                         mCommand ? *mCommand : std::vector<cFieldValue>{}});
      // Without this, a timer with "times 0" would still run once, since pump tests the count
      // after it has picked the timer.
      if (step.mTimes == 0) mTimers.back().mActive = false;
      break;
    case Kind::kWalk: startWalk(step); break;
    case Kind::kOff:
      // Entries are only marked, not erased, because off may run inside a body while pump or
      // answerByRule goes through these lists by index. One name stops the rules, timers and walks
      // that carry it. Entries without a name are untouched, since off needs a name that is not
      // empty.
      for (cRule& rule : mRules)
        if (rule.mStep->mName == step.mName) rule.mActive = false;
      for (cTimer& timer : mTimers)
        if (timer.mStep->mName == step.mName) timer.mActive = false;
      for (cWalker& walker : mWalkers)
        if (walker.mName == step.mName) walker.mActive = false;
      break;
    default: break;
  }
}

void cScenarioRunner::startWalk(const cStep& step) {
  const cRunnerScope scope(*this);
  const cWalkPlan& plan = step.mWalk;
  cWalker walker;
  walker.mName = step.mName;
  walker.mMode = plan.mMode;
  walker.mPauseMs = plan.mPauseMs;
  cValue entity, speed;
  std::string error;
  if (!plan.mEntity->evaluate(scope, entity, error) || !plan.mSpeed->evaluate(scope, speed, error))
    return fail(step, error);
  uint64_t id = 0;
  float unused = 0;
  if (!fieldFromValue(eFieldType::kU32, entity, id, unused, error)) return fail(step, "entity " + error);
  // Written as a negation so that a NaN is refused along with zero and negative speeds; the leg's
  // time divides by it.
  if (speed.mIsText || !(speed.mNumber > 0)) return fail(step, "speed takes a number above 0");
  walker.mEntity = uint32_t(id);
  walker.mSpeed = speed.mNumber;
  for (const auto& [xe, ze] : plan.mPoints) {
    cValue x, z;
    // All points are evaluated before the old walk of this name is removed. A new walk can
    // therefore start at the old one's present place with $NAME.x,$NAME.z, and a failed start
    // leaves the old walk running.
    if (!xe->evaluate(scope, x, error) || !ze->evaluate(scope, z, error)) return fail(step, error);
    if (x.mIsText || z.mIsText) return fail(step, "a point takes numbers");
    walker.mPoints.emplace_back(x.mNumber, z.mNumber);
  }
  // Another walk of the same name ends here.
  std::erase_if(mWalkers, [&](const cWalker& other) { return other.mName == walker.mName; });
  const auto [x0, z0] = walker.mPoints[0];
  const auto [x1, z1] = walker.mPoints[1];
  // With "here" the client is not told to place the entity at the first point; the first leg's
  // move is then the first command sent.
  if (!plan.mHere) sendWalkCommand(walker, servercmd::cPosition::kId, x0, z0, walkHeading(x0, z0, x1, z1), 0);
  const int64_t now = cEventLoop::nowMs();
  walker.mNext = now;
  mWalkers.push_back(std::move(walker));
  // The walker is stepped at once instead of waiting for the next pump, so the first leg starts
  // with the walk.
  stepWalker(mWalkers.back(), now);
}

// At a point: the next leg, after the pause; at the end of a halting walk, the halt.
void cScenarioRunner::stepWalker(cWalker& walker, int64_t now) {
  const size_t count = walker.mPoints.size();
  // mFrom differing from mTo means that a leg has just ended. Making them equal records the
  // arrival, so the call after a pause skips this part and starts the next leg. A halting walk
  // does not pause at its last point.
  if (walker.mFrom != walker.mTo) {
    walker.mFrom = walker.mTo;
    walker.mLegMs = 0;
    const bool last = walker.mMode == cWalkPlan::Mode::kHalt && walker.mFrom + 1 == count;
    if (walker.mPauseMs > 0 && !last) {
      walker.mNext = now + walker.mPauseMs;
      return;
    }
  }
  const size_t at = walker.mFrom;
  size_t next = at;
  switch (walker.mMode) {
    case cWalkPlan::Mode::kHalt:
      if (at + 1 == count) {
        const auto [x, z] = walker.mPoints[at];
        const auto [px, pz] = walker.mPoints[at - 1];
        sendWalkCommand(walker, servercmd::cHalt::kId, x, z, walkHeading(px, pz, x, z), 0);
        walker.mActive = false;
        return;
      }
      next = at + 1;
      break;
    case cWalkPlan::Mode::kLoop: next = (at + 1) % count; break;
    case cWalkPlan::Mode::kBack:
      // The direction turns at either end before the next point is chosen, so three points are
      // visited as 0, 1, 2, 1, 0, 1. This also keeps at - 1 from going below 0.
      if ((walker.mDirection > 0 && at + 1 == count) || (walker.mDirection < 0 && at == 0))
        walker.mDirection = -walker.mDirection;
      next = walker.mDirection > 0 ? at + 1 : at - 1;
      break;
  }
  const auto [x0, z0] = walker.mPoints[at];
  const auto [x1, z1] = walker.mPoints[next];
  // Distance over speed in ms: from (0, 0) to (30, 40) at speed 5 is 50 units and 10000 ms. At
  // least 1 ms is used, so two equal points cannot give a leg of length 0, which lookup reads as
  // standing still.
  const int64_t ms =
      std::max<int64_t>(1, std::llround(std::hypot(x1 - x0, z1 - z0) * 1000.0 / walker.mSpeed));
  walker.mTo = next;
  walker.mLegStart = now;
  walker.mLegMs = ms;
  walker.mNext = now + ms;
  // The move names the leg's end and its duration, so one command covers the whole leg.
  sendWalkCommand(walker, servercmd::cMove::kId, x1, z1, walkHeading(x0, z0, x1, z1), ms);
}

void cScenarioRunner::sendWalkCommand(const cWalker& walker, CommandId id, double x, double z, double w,
                                      int64_t ms) {
  // Without a client nothing is sent, but the walk keeps its timing, so its $names still move on.
  if (!mServer.connected()) return;
  const float fx = float(x), fz = float(z), fw = float(w);
  // An id other than move or halt is sent as a position. Only the move carries the duration.
  const std::vector<uint8_t> command =
      id == servercmd::cMove::kId
          ? commandOf(servercmd::cMove{
                .entity = walker.mEntity, .x = fx, .z = fz, .w = fw, .duration = uint32_t(ms)})
      : id == servercmd::cHalt::kId
          ? commandOf(servercmd::cHalt{.entity = walker.mEntity, .x = fx, .z = fz, .w = fw})
          : commandOf(servercmd::cPosition{.entity = walker.mEntity, .x = fx, .z = fz, .w = fw});
  std::vector<uint8_t> frame;
  if (!mServer.encodeFrame(command, mCheckWord, -1, frame)) return;
  if (mVerbose)
    std::printf("  walk %s: %s entity %u to %.2f, %.2f in %lld ms\n", walker.mName.c_str(),
                commandText(id).c_str(), walker.mEntity, x, z, static_cast<long long>(ms));
  mServer.queueRaw(frame);
}
