#pragma once
// The one place where text crosses between UTF-8 (memory) and GBK, code page
// 936 (files, card data, frames). A character GBK lacks becomes "?".

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::string ToGbk(std::string_view utf8);
std::string FromGbk(std::string_view gbk);

// The GBK bytes of a text cut to at most maxBytes without splitting a
// double-byte character.
std::string ToGbkLimited(std::string_view utf8, size_t maxBytes);

// Length of a text in GBK bytes, as fixed-length fields count it.
size_t GbkLength(std::string_view utf8);

}  // namespace platform
