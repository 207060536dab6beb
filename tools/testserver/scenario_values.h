// Values of the scenario language: quoted texts, numbers, $names and small expressions over them.
//
//   expression := or;  or := and {"||" and};  and := compare {"&&" compare}
//   compare := sum [("==" | "!=" | "<" | "<=" | ">" | ">=") sum]
//   sum := product {("+" | "-") product};  product := unary {("*" | "/" | "%") unary}
//   unary := ("-" | "!") unary | number | "text" | $name | function "(" [expression {"," expression}] ")"
//          | "(" expression ")"
//
// Numbers are decimal (a leading 0 stays decimal), 0x hex, or with a fraction and an exponent; "+" joins
// texts when either side is one; comparisons give 1 or 0. The functions are in scenario_values.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/testserver/command_fields.h"

// "text" (UTF-8 in the script) as the wire's Windows-1254 bytes, with \\ \" \n \t \0 and \xHH escapes.
bool unquote(const std::string& token, std::vector<uint8_t>& bytes, std::string& error);

// Where $names are found when an expression is evaluated.
class cScope {
 public:
  virtual ~cScope() = default;
  virtual bool lookup(const std::string& name, cValue& value) const = 0;
};

class cExpression {
 public:
  virtual ~cExpression() = default;
  virtual bool evaluate(const cScope& scope, cValue& value, std::string& error) const = 0;
  // Holds no $name, so its value is known when the script is read.
  virtual bool constant() const = 0;
};

using cExpressionPtr = std::shared_ptr<const cExpression>;

// The whole text as one expression; false with the reason in error.
bool parseExpression(const std::string& text, cExpressionPtr& expression, std::string& error);

// A scope without names: for the constant expressions of a script being read.
class cNoScope : public cScope {
 public:
  bool lookup(const std::string&, cValue&) const override { return false; }
};

// Windows-1254 bytes as UTF-8, for printing.
std::string utf8Of(const std::string& text);

// The heading of a walk from (x0, z0) to (x1, z1), as the client turns a walking entity: 3 pi - atan2(dx,
// dz), within 0 to 2 pi.
double walkHeading(double x0, double z0, double x1, double z1);

// CRC-32 of a text, as the client keys names (reflected 0xEDB88320, all ones in and out).
uint32_t nameCrc(const std::string& text);
