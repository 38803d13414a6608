// A headless engine per test, with a simulated clock and a quiet log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/base/Log.h"

namespace testing_support {

// Tests check the log through LogCapture; RL_TEST_LOG=1 shows it on stderr as well.
inline void quietLog() {
    const char* show = std::getenv("RL_TEST_LOG");
    engine::Log::setStderrEnabled(show && show[0] == '1');
}

// Shared record of what happened, in order.
struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    size_t count(const std::string& s) const {
        size_t n = 0;
        for (const auto& l : lines)
            n += l == s ? 1 : 0;
        return n;
    }
    long indexOf(const std::string& s) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == s) return static_cast<long>(i);
        }
        return -1;
    }
};

// Components may write to the journal until the engine is gone, so it lives in the base.
class EngineTest : public ::testing::Test {
  protected:
    // Fixtures that need another configuration (a data folder, say) pass it here; a virtual
    // function would not do, since the engine is made in this constructor.
    explicit EngineTest(engine::EngineConfig config = defaultConfig()) {
        quietLog();
        engine_ = std::make_unique<engine::Engine>(config);
        driver_ = std::make_unique<engine::HeadlessDriver>(*engine_);
    }
    ~EngineTest() override {
        driver_.reset();
        engine_.reset();
    }

    static engine::EngineConfig defaultConfig() {
        engine::EngineConfig c;
        c.seed = 1234;
        return c;
    }
    // What tests that make a second engine use.
    virtual engine::EngineConfig engineConfig() { return defaultConfig(); }

    engine::Engine& eng() { return *engine_; }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            driver_->step();
    }
    engine::GameObject& make(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine_->createObject(name, parent);
    }

    Journal j;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessDriver> driver_;
};

}  // namespace testing_support
