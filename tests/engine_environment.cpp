// Every test starts with the start-up tables built and the initial position.
// Standard input is an empty pipe that stays open: searches poll it, and the
// end of input would end the program, whatever the test runner was given.
#include <gtest/gtest.h>

#include <unistd.h>

#include "frontend/frontend.h"

namespace {
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    int ends[2];
    if (pipe(ends) == 0) {
      if (ends[0] != 0) {
        dup2(ends[0], 0);
        close(ends[0]);
      }
      // The write end stays open for the whole run, so reads never see the end.
    }
    InitializeTables();
  }
};
const ::testing::Environment *const engineEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace
