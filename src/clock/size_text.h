#pragma once
// Number texts of a clock record (font sizes, mark sizes) converted as the
// class library converts them: a text that is no whole number gives the
// library's conversion message, which stops the compilation.

#include <string>
#include <variant>

namespace clocks {

std::variant<int, std::string> SizeValue(const std::string& text);

}  // namespace clocks
