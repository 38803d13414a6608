// Shared assertions and printers for the math tests, so failures show the values involved.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "math/Matrix4x4G.h"
#include "math/QuaternionG.h"
#include "math/Vector3G.h"

namespace Tessel {

// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of the types they print. Elsewhere it would fall back to its generic output.
inline void PrintTo(const Vector3G& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const QuaternionG& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// Prints row by row, with values separated by spaces and rows by semicolons, so an identity matrix
// starts "[1 0 0 0; 0 1 0 0;".
inline void PrintTo(const Matrix4x4G& m, std::ostream* os) {
    *os << "[";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            *os << m.get(r, c) << (c < 3 ? " " : "");
        *os << (r < 3 ? "; " : "");
    }
    *os << "]";
}

}  // namespace Tessel

namespace mathtest {

// Goes through GoogleTest's printer and so picks up the PrintTo overloads above, which gives
// hand-written messages the same format as built-in failures.
template <typename T>
std::string show(const T& value) {
    return ::testing::PrintToString(value);
}

// Returns an AssertionResult instead of a bool, so that EXPECT_TRUE(Near(a, b)) prints both values
// and the tolerance on failure.
inline ::testing::AssertionResult Near(const Tessel::Vector3G& actual,
                                       const Tessel::Vector3G& expected, float tolerance = 1e-5f) {
    if (Tessel::Vector3G::approximately(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << show(actual) << " is not within " << tolerance << " of " << show(expected);
}

// Same rotation (q and -q count as equal).
inline ::testing::AssertionResult SameRotation(const Tessel::QuaternionG& actual,
                                               const Tessel::QuaternionG& expected,
                                               float tolerance = 1e-5f) {
    // Comparing the four components directly would reject q against -q, so the check is left to
    // the quaternion's own comparison.
    if (Tessel::QuaternionG::approximately(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(actual) << " is not the rotation "
                                         << show(expected) << " (tolerance " << tolerance << ")";
}

// Overloads the vector version, so a test calls Near the same way for either type.
inline ::testing::AssertionResult Near(const Tessel::Matrix4x4G& actual,
                                       const Tessel::Matrix4x4G& expected,
                                       float tolerance = 1e-5f) {
    if (Tessel::Matrix4x4G::approximately(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << show(actual) << " is not within " << tolerance << " of " << show(expected);
}

}  // namespace mathtest
