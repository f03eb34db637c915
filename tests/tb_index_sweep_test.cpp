// Every three- and four-man index function over all its legal positions:
// each gets an index below the row's entry count, positions that share an
// index are images of each other, the colour-swapped position probed the
// other way round gets the same index, and so do the board's symmetry images
// (checked on every position of the three-man rows, on a regular sample of
// the four-man ones).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tablebases/tablebases.h"
#include "tests/tb_positions.h"

namespace {

using tbtest::Man;

const uint32_t NO_OWNER = 0xFFFFFFFF;
const int FOUR_MAN_IMAGE_STRIDE = 13;
const int MAX_MEN = 4;

// The eight symmetries as square maps, identity first; tables with pawns
// use the first two (identity and file mirror).
struct Symmetries {
  int map[8][64];
  Symmetries() {
    const int q[8] = {0, 7, 56, 63, 0, 7, 56, 63};
    for (int g = 0; g < 8; g++)
      for (int x = 0; x < 64; x++) map[g][x] = tbtest::Transform(x, q[g], g >= 4);
  }
};
const Symmetries SYMMETRY;
const int MIRROR_A1_H8 = 4, MIRROR_A8_H1 = 7;

// One table side swept. Men are kept in the name's order, kings first, like
// men next to each other.
class Sweep {
 public:
  Sweep(int row, int side) : row_(row), side_(side) {
    const TbDesc &d = tb_desc[row];
    const std::vector<Man> men = tbtest::MenOfName(d.name);
    n_ = int(men.size());
    for (int i = 0; i < n_; i++) {
      man_[i] = men[i];
      slot_[i] = tbtest::SlotOfPiece(men[i].piece);
      // A like man before this one takes the next slot.
      if (i > 0 && men[i - 1].colour == men[i].colour && men[i - 1].piece == men[i].piece) slot_[i] = slot_[i - 1] + 1;
      like_[i] = i > 0 && men[i - 1].colour == men[i].colour && men[i - 1].piece == men[i].piece;
      pawns_ |= men[i].piece == 'p';
    }
    symmetries_ = pawns_ ? 2 : 8;
    // Placed in the order of the index's digits: mover's king, other king,
    // mover's men, other men.
    for (int pass = 0; pass < 4; pass++)
      for (int i = 0; i < n_; i++) {
        const bool king = man_[i].piece == 'k', mover = man_[i].colour == side_;
        if (pass == int(!king) * 2 + int(!mover)) order_[placed_++] = i;
      }
    fn_ = d.fn[side];
    count_ = d.entries[side];
    owner_.assign(count_, NO_OWNER);
  }

  // Places man i and the ones after it; the mover's king only in the region
  // the index functions bring it to, so that every class is met at most
  // twice.
  void Place(int step) {
    if (step == n_) {
      Check();
      return;
    }
    if (step >= MAX_MEN || (step < n_ - 1 && ::testing::Test::HasFailure())) return;
    const int i = order_[step];
    for (int s = 0; s < 64; s++) {
      if (man_[i].piece == 'k' && man_[i].colour == side_ && (pawns_ ? (s & 7) > 3 : !TriangleSquares[s])) continue;
      if (man_[i].piece == 'p' && (s < 8 || s > 55)) continue;
      bool taken = false;
      for (int j = 0; j < step; j++) taken |= sq_[order_[j]] == s;
      if (taken) continue;
      sq_[i] = man_[i].square = s;
      Place(step + 1);
    }
  }

  long positions() const { return positions_; }

 private:
  // The index of the squares given; flip xors every square, swap hands the
  // lists over in the other colour order to the function given.
  uint64_t IndexOf(const int *sq, int flip = 0, int invert = 0, TbIndexFn fn = nullptr, bool swap = false) const {
    TbPieceList lists[2] = {};
    for (int i = 0; i < n_; i++) {
      int slot = slot_[i];
      // Like men in ascending square order.
      if (like_[i] && (sq[i] ^ flip) < (sq[i - 1] ^ flip)) {
        lists[man_[i].colour].square[slot] = lists[man_[i].colour].square[slot - 1];
        slot--;
      }
      lists[man_[i].colour].square[slot] = sq[i] ^ flip;
    }
    if (fn == nullptr) fn = fn_;
    return fn(&lists[swap], &lists[!swap], TB_NO_EP, invert);
  }

  uint32_t Key(const int *sq) const {
    uint32_t key = 0;
    for (int i = 0; i < n_; i++) {
      int x = sq[i];
      if (i + 1 < n_ && like_[i + 1]) x = std::min(sq[i], sq[i + 1]);
      if (like_[i]) x = std::max(sq[i], sq[i - 1]);
      key = key * 64 + uint32_t(x);
    }
    return key;
  }

  void ImageOf(int g, int *out) const {
    for (int i = 0; i < n_; i++) out[i] = SYMMETRY.map[g][sq_[i]];
  }

  void Check() {
    // Placement keeps squares apart and pawns off the edge ranks.
    if (tbtest::Attacks(man_, n_, side_, sq_[1 - side_])) return;
    positions_++;
    const uint64_t index = IndexOf(sq_);
    if (index >= count_) return Fail("index " + std::to_string(index) + " not below the count");
    // 1. One index, one class. With the mover's king in its region the only
    //    image met again is the mirror in the a1-h8 diagonal of a pawnless
    //    position whose mover's king stands on it; the smaller key names the
    //    class.
    uint32_t key = Key(sq_);
    int image[MAX_MEN];
    const int kM = sq_[side_];
    if (!pawns_ && (kM & 7) == (kM >> 3)) {
      ImageOf(MIRROR_A1_H8, image);
      key = std::min(key, Key(image));
    }
    if (owner_[index] == NO_OWNER) owner_[index] = key;
    if (owner_[index] != key) return Fail("index " + std::to_string(index) + " shared with another class");
    // 2. Colours exchanged, ranks mirrored, probed with the colours reversed.
    if (IndexOf(sq_, 56, 1) != index) return Fail("the colour swap differs");
    // 3. One file serves both sides of a symmetric table.
    if ((tb_desc[row_].flags & TB_SYMMETRIC) && side_ == 0) {
      if (IndexOf(sq_, 56, 0, tb_desc[row_].fn[1], true) != index) return Fail("the other side's member differs");
    }
    // 4. Images. Pawnless tables whose kings share a long diagonal keep a
    //    second index for the position mirrored in that diagonal.
    if (n_ > 3 && positions_ % FOUR_MAN_IMAGE_STRIDE != 0) return;
    const int k1 = sq_[0], k2 = sq_[1];
    int diagonal = -1;
    if (!pawns_ && (k1 & 7) == (k1 >> 3) && (k2 & 7) == (k2 >> 3)) diagonal = MIRROR_A1_H8;
    if (!pawns_ && (k1 & 7) == 7 - (k1 >> 3) && (k2 & 7) == 7 - (k2 >> 3)) diagonal = MIRROR_A8_H1;
    uint64_t other = index;
    if (diagonal >= 0) {
      ImageOf(diagonal, image);
      other = IndexOf(image);
    }
    for (int g = 0; g < symmetries_; g++) {
      ImageOf(g, image);
      const uint64_t i = IndexOf(image);
      if (i != index && i != other) return Fail("image " + std::to_string(g) + " differs");
    }
  }

  // Assertion macros cost more than the checks themselves here.
  void Fail(const std::string &what) const { ADD_FAILURE() << what << ": " << Describe(); }

  std::string Describe() const {
    std::string text = std::string(tb_desc[row_].name) + (side_ ? " B:" : " W:");
    for (int i = 0; i < n_; i++) {
      text += ' ';
      text += man_[i].piece;
      text += char('a' + (sq_[i] & 7));
      text += char('1' + (sq_[i] >> 3));
    }
    return text;
  }

  int row_, side_, n_ = 0;
  Man man_[MAX_MEN];
  int sq_[MAX_MEN] = {};
  int slot_[MAX_MEN] = {};
  int order_[MAX_MEN] = {};
  int placed_ = 0;
  bool like_[MAX_MEN] = {};
  bool pawns_ = false;
  int symmetries_ = 8;
  TbIndexFn fn_;
  uint64_t count_;
  std::vector<uint32_t> owner_;
  long positions_ = 0;
};

class TbIndexSweepTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { InitIndexTables(); }
};

TEST_P(TbIndexSweepTest, EveryLegalPositionHasItsOwnIndexBelowTheCount) {
  const int row = GetParam();
  for (int side = 0; side < 2; side++) {
    SCOPED_TRACE(testing::Message() << tb_desc[row].name << " side " << side);
    ASSERT_NE(tb_desc[row].fn[side], nullptr);
    Sweep sweep(row, side);
    sweep.Place(0);
    EXPECT_GT(sweep.positions(), 0);
  }
}

// kpkp positions right after a double step that the side to move can take en
// passant: each (king pair, capturing pawn, direction) has its own index in
// the region behind the normal indices, the same for the mirror image and for
// the colour-swapped position.
TEST(TbIndexEnPassantTest, EveryCaptureHasItsOwnIndexInTheRegion) {
  InitIndexTables();
  const uint64_t normal = uint64_t(SingleTotal[VARIANT_PAWN][SQUEEZE_PAWN]) * 47;
  for (int side = 0; side < 2; side++) {
    std::vector<std::string> owner(tb_desc[6].entries[side] - normal);
    const int up = side == 0 ? 8 : -8;  // the mover's pawns move this way
    long captures = 0;
    for (int mover = A1; mover <= H8; mover++)
      for (int other = A1; other <= H8; other++)
        for (int capturer = A5 - 8 * side; capturer <= H5 - 8 * side; capturer++)
          for (int dir : {-1, 1}) {
            if (FileOf(capturer) + dir < 0 || FileOf(capturer) + dir > 7) continue;
            const int victim = capturer + dir, ep = victim + up;
            Man men[4] = {{0, 'k', side == 0 ? mover : other}, {1, 'k', side == 0 ? other : mover},
                          {side, 'p', capturer}, {1 - side, 'p', victim}};
            if (tbtest::Occupant(men, 4, ep) >= 0 || tbtest::Occupant(men, 4, ep + up) >= 0) continue;
            if (mover == other || mover == capturer || mover == victim || other == capturer || other == victim) continue;
            if (tbtest::Attacks(men, 4, side, men[1 - side].square)) continue;
            captures++;
            const std::vector<Man> list(men, men + 4);
            const uint64_t index = tbtest::Index(tb_desc[6].fn[side], list, ep);
            ASSERT_GE(index, normal);
            ASSERT_LT(index, tb_desc[6].entries[side]);
            // The class: the position with the mover's king on files a-d.
            std::vector<Man> named = FileOf(mover) > 3 ? tbtest::Image(list, 7, false) : list;
            std::string key;
            for (const Man &m : named) key += char(m.square);
            std::string &slot = owner[index - normal];
            if (slot.empty()) slot = key;
            ASSERT_EQ(slot, key) << "index " << index;
            ASSERT_EQ(tbtest::Index(tb_desc[6].fn[side], tbtest::Image(list, 7, false), ep ^ 7), index);
            std::vector<Man> flipped = list;
            for (Man &m : flipped) m.square ^= 56;
            ASSERT_EQ(tbtest::Index(tb_desc[6].fn[side], flipped, ep ^ 56, 1), index);
          }
    EXPECT_GT(captures, 0);
  }
}

// The sanitizer build, many times slower, sweeps the three-man rows and a
// few four-man rows (pawns on both sides, a symmetric table, a piece with a
// pawn, two unlike pieces); the plain build sweeps them all.
#if defined(__SANITIZE_ADDRESS__)
const int SWEPT_ROWS[] = {1, 2, 3, 4, 5, 6, 8, 22, 25};
#else
const int SWEPT_ROWS[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
#endif

INSTANTIATE_TEST_SUITE_P(ThreeAndFourMen, TbIndexSweepTest, ::testing::ValuesIn(SWEPT_ROWS),
                         [](const ::testing::TestParamInfo<int> &row) { return std::string(tb_desc[row.param].name); });

} // namespace
