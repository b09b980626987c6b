// The end of a worker thread's piece of work: what it throws is handed on
// with the words that say why, and nothing leaves, not even when saying why
// fails too.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/out_of_memory.h"

namespace {

TEST(RunOrSayWhy, WhatTheWorkThrowsIsSaidInTheProgramsWords) {
    const struct {
        const char* what;
        std::function<void()> work;
        std::vector<std::string> said;
    } cases[] = {
        {"nothing thrown", [] {}, {}},
        {"an error", [] { throw std::runtime_error("链路坏了"); }, {"链路坏了"}},
        {"no memory", [] { throw std::bad_alloc(); }, {"内存不足"}},
        {"no thread",
         [] { throw std::system_error(EAGAIN, std::generic_category()); },
         {"资源暂时不可用"}},
        {"no exception", [] { throw 7; }, {"未知的错误"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> said;
        platform::RunOrSayWhy(c.work, [&](const std::string& why) { said.push_back(why); });
        EXPECT_EQ(said, c.said);
    }
}

// Saying why ran out of memory itself: the shortest word is tried next, and
// when that fails too the work ends quietly rather than ending the program.
TEST(RunOrSayWhy, ASayingThatFailsTriesTheShortestWordThenEndsQuietly) {
    std::vector<std::string> tried;
    platform::RunOrSayWhy([] { throw std::runtime_error("链路坏了"); },
                          [&](const std::string& why) {
                              tried.push_back(why);
                              if (tried.size() == 1) throw std::bad_alloc();
                          });
    EXPECT_EQ(tried, (std::vector<std::string>{"链路坏了", "内存不足"}));

    tried.clear();
    platform::RunOrSayWhy([] { throw std::runtime_error("链路坏了"); },
                          [&](const std::string& why) {
                              tried.push_back(why);
                              throw std::bad_alloc();
                          });
    EXPECT_EQ(tried, (std::vector<std::string>{"链路坏了", "内存不足"}));
}

}  // namespace
