// One row of a command-line table: the words, and what the refusal must mention (null: the
// line is accepted).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "main/CommandLine.h"

namespace testing_support {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;  // null: accepted
};

inline void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

inline void expectAcceptedOrRefused(const CommandLineCase& c) {
    auto r = rushline::parseCommandLine(c.args);
    if (!c.mentions) {
        EXPECT_FALSE(r.error.has_value()) << *r.error;
        return;
    }
    ASSERT_TRUE(r.error.has_value());
    EXPECT_NE(r.error->find(c.mentions), std::string::npos) << *r.error;
}

}  // namespace testing_support
