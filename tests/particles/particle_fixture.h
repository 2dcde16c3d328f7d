// A clean particle module around each test: no systems or types, the
// generator seeded, the runner's services unbound.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/diagnostics.h"
#include "core/program.h"
#include "particles/particle_model.h"
#include "particles/particles.h"
#include "stdlib/random.h"

// Every console line (debug console included) while alive, headless.
class ConsoleLog {
 public:
  ConsoleLog() {
    Text().clear();
    Console_Settings().headless = true;
    Console_EnableDebugOutput(true);
    Console_Settings().remoteSink = [](const char* line) { Text() += line; };
    Error_ResetState();
    Error_State().showDialog = false;
  }
  ~ConsoleLog() {
    Console_Settings().remoteSink = nullptr;
    Console_EnableDebugOutput(false);
    Error_ResetState();
  }
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;
  static std::string& Text() {
    static std::string text;
    return text;
  }
  static int Count(const std::string& what) {
    int n = 0;
    for (size_t at = Text().find(what); at != std::string::npos; at = Text().find(what, at + 1)) ++n;
    return n;
  }
};

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Particle_Reset();
    Random_Seed(kSeed);
  }
  void TearDown() override { Particle_Reset(); }
  static const Particle& At(int32_t system, int32_t index) {
    return ParticleSystem_Get(system)->particles[size_t(index)];
  }

  static constexpr int32_t kSeed = 20261217;
};
