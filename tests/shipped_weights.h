// Test helper: the weights the program ships with, read from the build folder
// as a start there reads them, for the life of the object; the weights in
// force before come back afterwards, and no cache keeps a score of either.
#ifndef QUILLRAND_TESTS_SHIPPED_WEIGHTS_H
#define QUILLRAND_TESTS_SHIPPED_WEIGHTS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "tests/eval_weights_support.h"
#include "search/search.h"

class ShippedWeights {
 public:
  ShippedWeights() {
    char home[PATH_MAX];
    if (getcwd(home, sizeof home) == nullptr || chdir(QR_BINARY_DIR) != 0) return;
    ::testing::internal::CaptureStdout();
    LoadValues();
    const std::string said = ::testing::internal::GetCapturedStdout();
    InitMaterialTable();
    loaded_ = said.empty();
    if (chdir(home) != 0) loaded_ = false;
    ForgetScores();
  }
  ~ShippedWeights() {
    saved_.Restore();
    ForgetScores();
  }
  ShippedWeights(const ShippedWeights &) = delete;
  ShippedWeights &operator=(const ShippedWeights &) = delete;

  // The file was there and read.
  bool Loaded() const { return loaded_; }

 private:
  static void ForgetScores() {
    if (PawnHashTable != nullptr) ClearPawnHash();
    if (EvalHashTable != nullptr) ClearEvalHash();
    if (TranspositionTable != nullptr) ClearHash();
  }
  WeightsState saved_;
  bool loaded_ = false;
};

#endif
