// Rows of a parameterised test's table that carry a `name`: they print as that name, and
// CaseName names the generated tests after them. A test file brings the printer into its own
// namespace with `using testing_support::PrintTo;`.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace testing_support {

template <class C>
requires requires(const C& c) {
    { c.name } -> std::convertible_to<const char*>;
}
void PrintTo(const C& c, std::ostream* os) {
    *os << c.name;
}

struct CaseName {
    template <class C>
    std::string operator()(const ::testing::TestParamInfo<C>& info) const {
        return info.param.name;
    }
};

}  // namespace testing_support
