#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumbrel {

// Kind codes of a setting value (those of OLE Automation, and 256 for text).
enum TVarType : std::uint16_t {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varSingle = 4,
  varDouble = 5,
  varCurrency = 6,
  varDate = 7,
  varBoolean = 11,
  varString = 256,
};

// A tagged value: empty, null, a whole number (small integer, integer, boolean), a floating
// value (single, double, date as days from 1899-12-30), currency (a 64-bit count of 1/10000)
// or 8-bit text.
class TVariant {
 public:
  TVariant() = default;  // empty
  TVariant(std::int16_t value) : type_(varSmallint), whole_(value) {}
  TVariant(std::int32_t value) : type_(varInteger), whole_(value) {}
  TVariant(bool value) : type_(varBoolean), whole_(value ? -1 : 0) {}
  TVariant(float value) : type_(varSingle), real_(value) {}
  TVariant(double value) : type_(varDouble), real_(value) {}
  TVariant(std::string value) : type_(varString), text_(std::move(value)) {}
  TVariant(const char* value) : TVariant(std::string(value)) {}

  static TVariant Null();
  static TVariant Currency(std::int64_t units);
  static TVariant Date(double days);

  TVarType VarType() const { return type_; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsNull() const { return type_ == varNull; }

  // The value of each kind: Whole() for small integer, integer, boolean (-1 true, 0 false)
  // and currency units; Real() for single, double and date; String() for text.
  std::int64_t Whole() const { return whole_; }
  double Real() const { return real_; }
  const std::string& String() const { return text_; }

  // The value as a number: numbers as they are (currency in whole units), a boolean as -1
  // or 0, text when it is a decimal number; none for empty, null and other text.
  std::optional<double> Number() const;
  // The value as text: text as it is, numbers in decimal, a boolean as "True" or "False",
  // empty and null as "".
  std::string Text() const;

  // Same kind and same value.
  bool operator==(const TVariant& other) const;

 private:
  TVarType type_ = varEmpty;
  std::int64_t whole_ = 0;
  double real_ = 0;
  std::string text_;
};

}  // namespace lumbrel
