// Test helper: runs a test in a fresh temporary working directory and puts
// every weight, imbalance table and king-attack curve back afterwards.
#ifndef QUILLRAND_TESTS_EVAL_WEIGHTS_SUPPORT_H
#define QUILLRAND_TESTS_EVAL_WEIGHTS_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/eval.h"

// Snapshots every weight table these tests change when it is constructed, and Restore writes each
// one back. The ten-dimensional pawn table is held as a flat vector, and the fixed-size tables as
// arrays of the same types.
class WeightsState {
 public:
  WeightsState() {
    parameters_ = EvalParameters;
    std::memcpy(gain_, ImbalancePawnGain, sizeof gain_);
    std::memcpy(loss_, ImbalancePawnLoss, sizeof loss_);
    // Copies the pawn table as one flat run of int32_t from its first element. The element count
    // is the table's byte size divided by sizeof(int32_t), so the whole table is kept whatever its
    // shape.
    pawnTable_.assign(&ImbalancePawnTable[0][0][0][0][0][0][0][0][0][0],
                      &ImbalancePawnTable[0][0][0][0][0][0][0][0][0][0] + sizeof ImbalancePawnTable / sizeof(int32_t));
    std::memcpy(curve_, AttackCurve, sizeof curve_);
    std::memcpy(attackers_, AttackerWeight, sizeof attackers_);
    std::memcpy(shelter_, ShelterFactor, sizeof shelter_);
  }
  void Restore() const {
    EvalParameters = parameters_;
    std::memcpy(ImbalancePawnGain, gain_, sizeof gain_);
    std::memcpy(ImbalancePawnLoss, loss_, sizeof loss_);
    std::memcpy(&ImbalancePawnTable[0][0][0][0][0][0][0][0][0][0], pawnTable_.data(),
                pawnTable_.size() * sizeof(int32_t));
    std::memcpy(AttackCurve, curve_, sizeof curve_);
    std::memcpy(AttackerWeight, attackers_, sizeof attackers_);
    std::memcpy(ShelterFactor, shelter_, sizeof shelter_);
    // Runs only after every table is back, so it works from the restored weights and not from
    // those a test left.
    InitMaterialTable();
  }

 private:
  std::array<int32_t, EVAL_PARAMETER_COUNT> parameters_;
  ImbalanceGrid gain_, loss_;
  std::vector<int32_t> pawnTable_;
  int curve_[ATTACK_CURVE_SIZE], attackers_[ATTACKER_WEIGHT_SIZE], shelter_[SHELTER_FACTOR_SIZE];
};

// Fixture: a temporary working directory, the weights restored on the way out.
class WeightsFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
    // mkdtemp replaces XXXXXX with a unique suffix and creates the directory. After the chdir,
    // every relative "values.txt" in a test names a file inside it.
    std::snprintf(directory_, sizeof directory_, "%s/quillrand-weights-XXXXXX",
                  std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    ASSERT_NE(mkdtemp(directory_), nullptr);
    ASSERT_EQ(chdir(directory_), 0);
  }
  void TearDown() override {
    // values.txt may be a file or, after UnwritableFileIsLeftAlone, a directory. Both removals are
    // tried so that the rmdir of the temporary directory can succeed.
    std::remove("values.txt");
    rmdir("values.txt");
    EXPECT_EQ(chdir(home_), 0);
    rmdir(directory_);
    saved_.Restore();
  }

  static std::string ReadFile(const char *name = "values.txt") {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void WriteFile(const std::string &text) {
    std::ofstream("values.txt") << text;
  }
  // The file as numbers, one per line.
  static std::vector<int64_t> ReadLines() {
    std::vector<int64_t> lines;
    std::ifstream in("values.txt");
    // std::stoll throws on a line that holds no number, so this suits only files in the
    // one-number-per-line form that WriteValues writes.
    for (std::string line; std::getline(in, line);) lines.push_back(std::stoll(line));
    return lines;
  }
  // LoadValues with its output captured.
  static std::string Load() {
    ::testing::internal::CaptureStdout();
    LoadValues();
    return ::testing::internal::GetCapturedStdout();
  }

 private:
  // Constructed with the fixture, before SetUp runs, so it holds the weights as they were when the
  // test began.
  WeightsState saved_;
  char home_[PATH_MAX];
  char directory_[PATH_MAX];
};

#endif
