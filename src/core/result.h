#pragma once
// The one shape in which readers, writers and builders report failure: a
// Result carries either the value the operation made or the Failure that
// stopped it. Result<void> is the form for operations that make no value.
//
// There is deliberately no conversion to bool: "true" would read as success
// to some callers and as "there is an error" to others. Ask ok().

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace core {

// Why an operation stopped: the text shown to the user, the system's fixed
// text where it has one.
struct Failure {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }

    // Only when ok(); otherwise throws std::bad_variant_access.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }

    // Only when not ok(); otherwise throws.
    const Failure& failure() const { return std::get<1>(state_); }

  private:
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }

    // Only when not ok(); otherwise throws.
    const Failure& failure() const { return failure_.value(); }

  private:
    std::optional<Failure> failure_;
};

// The success of an operation that makes no value.
inline Result<void> Done() {
    return {};
}

}  // namespace core
