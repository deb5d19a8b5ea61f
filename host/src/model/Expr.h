// Arithmetic over named values: numbers, names, + - * /, unary signs and parentheses.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ostrel::model {

// The value of the text, or nothing with the reason (a syntax error, an unknown name, a
// division by zero, a result that is no finite number).
std::optional<double> EvalExpression(const std::string& text,
                                     const std::function<std::optional<double>(const std::string&)>& lookup,
                                     std::string* why);

}  // namespace ostrel::model
