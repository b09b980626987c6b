#pragma once
// Sets the C library's locale (every category) for a scope and puts back the
// locale the process had when the scope ends.

#include <clocale>
#include <string>

namespace testsupport {

class ScopedLocale {
  public:
    explicit ScopedLocale(const char* locale) : previous_(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, locale);
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    std::string previous_;  // as setlocale names it: restores every category
};

}  // namespace testsupport
