// A target whose property breaks on purpose, so the tests can check that the
// corpus replay stops on a broken property: an input starting "trap" breaks it
// as the real targets report it, one starting "answer" gets the answer 1.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.starts_with("trap")) __builtin_trap();
    if (bytes.starts_with("answer")) return 1;
    return bytes.starts_with("skip") ? -1 : 0;
}
