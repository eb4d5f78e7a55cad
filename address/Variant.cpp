/*
 * Builds setting values of the kinds that have no constructor of their own, and converts values to
 * a number or text. The kind code tells which field holds the value; the other fields stay at 0 or
 * empty. Text() goes through Number() for currency, floating and date values.
 */
#include "address/Variant.h"

#include <charconv>
#include <cstdio>

namespace lumbrel {

TVariant TVariant::Null() {
  TVariant value;
  value.type_ = varNull;
  return value;
}

TVariant TVariant::Currency(std::int64_t units) {
  TVariant value;
  value.type_ = varCurrency;
  value.whole_ = units;
  return value;
}

TVariant TVariant::Date(double days) {
  TVariant value(days);
  value.type_ = varDate;
  return value;
}

std::optional<double> TVariant::Number() const {
  switch (type_) {
    case varSmallint:
    case varInteger:
    case varBoolean:
      return static_cast<double>(whole_);
    case varCurrency:
      // 12345 units give 1.2345.
      return static_cast<double>(whole_) / 10000;
    case varSingle:
    case varDouble:
    case varDate:
      return real_;
    case varString: {
      const char* first = text_.data();
      const char* last = first + text_.size();
      while (first < last && *first == ' ') {
        ++first;
      }
      while (last > first && last[-1] == ' ') {
        --last;
      }
      double number = 0;
      // The fixed format takes no exponent: "1e3" stops at the e, so end differs from last and the
      // result is none.
      auto [end, error] = std::from_chars(first, last, number, std::chars_format::fixed);
      if (first == last || error != std::errc() || end != last) {
        return std::nullopt;
      }
      return number;
    }
    default:
      return std::nullopt;
  }
}

std::string TVariant::Text() const {
  switch (type_) {
    case varString:
      return text_;
    case varBoolean:
      return whole_ != 0 ? "True" : "False";
    case varSmallint:
    case varInteger:
      return std::to_string(whole_);
    case varCurrency:
    case varSingle:
    case varDouble:
    case varDate: {
      char text[32];
      // These four kinds always yield a number, so the optional is never empty here.
      std::snprintf(text, sizeof text, "%.15g", *Number());
      return text;
    }
    default:
      return {};
  }
}

// The kind counts: integer 1 and double 1 are not equal.
bool TVariant::operator==(const TVariant& other) const {
  return type_ == other.type_ && whole_ == other.whole_ && real_ == other.real_ &&
         text_ == other.text_;
}

}  // namespace lumbrel
