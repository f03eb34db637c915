// Every test starts with the start-up tables built and the initial position.
#include <gtest/gtest.h>

#include "frontend/frontend.h"

namespace {
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitializeTables(); }
};
const ::testing::Environment *const engineEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace
