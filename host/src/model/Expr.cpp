/*
 * Evaluates arithmetic text by recursive descent, computing the value while it reads. Sum calls
 * Product, Product calls Unary and Unary calls Primary, so the nesting sets the precedence, and a
 * parenthesis leads back to Sum. They share the cursor p_ and error_; after a failure they still
 * return numbers, and Run decides whether the value counts.
 */
#include "model/Expr.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ostrel::model {

namespace {

class Parser {
 public:
  Parser(const std::string& t, const std::function<std::optional<double>(const std::string&)>& lookup)
      : t_(t), lookup_(lookup) {}

  std::optional<double> Run(std::string* why) {
    double v = Sum();
    Skip();
    // Sum stops at what it cannot use: "2 3" yields 2 with the cursor on 3, which is reported
    // here.
    if (error_.empty() && p_ != t_.size()) error_ = "unexpected \"" + t_.substr(p_, 1) + "\"";
    if (error_.empty() && !std::isfinite(v)) error_ = "no finite result";
    if (!error_.empty()) {
      if (why) *why = error_ + " in \"" + t_ + "\"";
      return std::nullopt;
    }
    return v;
  }

 private:
  void Skip() {
    while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
  }
  bool Take(char c) {
    Skip();
    if (p_ < t_.size() && t_[p_] == c) return ++p_, true;
    return false;
  }
  // Looping instead of recursing groups from the left: 8 - 3 - 2 gives 3, not 7.
  double Sum() {
    double v = Product();
    for (;;) {
      if (Take('+')) v += Product();
      else if (Take('-')) v -= Product();
      else return v;
    }
  }
  double Product() {
    double v = Unary();
    for (;;) {
      if (Take('*')) {
        v *= Unary();
      } else if (Take('/')) {
        const double d = Unary();
        // A divisor that failed to parse also comes back as 0, so the test of error_ keeps the
        // first reason.
        if (d == 0 && error_.empty()) error_ = "division by zero";
        v = d == 0 ? 0 : v / d;
      } else {
        return v;
      }
    }
  }
  double Unary() {
    if (Take('-')) return -Unary();
    if (Take('+')) return Unary();
    return Primary();
  }
  double Primary() {
    Skip();
    // After an error no operand is read, yet the callers' loops still end, because each round
    // consumes an operator.
    if (!error_.empty()) return 0;
    if (Take('(')) {
      const double v = Sum();
      if (!Take(')') && error_.empty()) error_ = "missing \")\"";
      return v;
    }
    if (p_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[p_])) || t_[p_] == '.')) {
      char* end = nullptr;
      // strtod takes the longest number it can, so 1e3 is one operand; a lone "." uses nothing and
      // is refused below.
      const double v = std::strtod(t_.c_str() + p_, &end);
      const size_t used = static_cast<size_t>(end - (t_.c_str() + p_));
      if (used == 0) return error_ = "bad number", 0;
      p_ += used;
      return v;
    }
    if (p_ < t_.size() && (std::isalpha(static_cast<unsigned char>(t_[p_])) || t_[p_] == '_')) {
      const size_t b = p_;
      while (p_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[p_])) || t_[p_] == '_')) ++p_;
      const std::string name = t_.substr(b, p_ - b);
      const auto v = lookup_(name);
      if (!v) return error_ = "unknown variable \"" + name + "\"", 0;
      return *v;
    }
    error_ = p_ < t_.size() ? "unexpected \"" + t_.substr(p_, 1) + "\"" : "missing operand";
    return 0;
  }

  // Held by reference: the text and the lookup must outlive the parser, as they do in
  // EvalExpression.
  const std::string& t_;
  const std::function<std::optional<double>(const std::string&)>& lookup_;
  size_t p_ = 0;
  std::string error_;
};

}  // namespace

std::optional<double> EvalExpression(const std::string& text,
                                     const std::function<std::optional<double>(const std::string&)>& lookup,
                                     std::string* why) {
  return Parser(text, lookup).Run(why);
}

}  // namespace ostrel::model
