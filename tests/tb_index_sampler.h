// Sampled checks of one index function over legal positions of its table:
// every index lies below the row's entry count; the board's symmetry images,
// the colour-swapped position probed the other way round and, in symmetric
// tables, the other side's member give the same index; positions that share
// an index are images of each other; a placement with an en-passant capture
// gets an index in the region behind the normal ones, without it one below.
// Positions come from a fixed pseudo-random sequence: single positions,
// lines (one man moved over every square) and planes (two men), so that
// neighbouring digits meet. Used by the tests and by tools/tb_index_check.
#ifndef QUILLRAND_TESTS_TB_INDEX_SAMPLER_H
#define QUILLRAND_TESTS_TB_INDEX_SAMPLER_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tablebases/tablebases.h"
#include "tests/tb_index_ranges.h"
#include "tests/tb_positions.h"

namespace tbtest {

struct SampleReport {
  long positions = 0;  // legal positions checked, en-passant ones included
  long enPassant = 0;  // of them with an en-passant capture
  uint64_t digest = 14695981039346656037ull;  // of every index computed
  std::vector<std::string> failures;          // the first few
};

class RowSampler {
 public:
  static const int MAX_MEN = 6;
  static const int MAX_FAILURES = 5;
  static const int EN_PASSANT_BATCH = 16;

  RowSampler(int row, int side, uint64_t seed) : row_(row), side_(side), state_(seed + 977 * uint64_t(row) + side) {
    const TbDesc &d = tb_desc[row];
    const std::vector<Man> men = MenOfName(d.name);
    n_ = int(men.size());
    for (int i = 0; i < n_; i++) {
      man_[i] = men[i];
      // A like man before this one: the next slot, placed in order.
      const bool like = i > 0 && men[i - 1].colour == men[i].colour && men[i - 1].piece == men[i].piece;
      like_[i] = like ? like_[i - 1] + 1 : 0;
      slot_[i] = SlotOfPiece(men[i].piece) + like_[i];
    }
    const Kinds k = KindsOf(d.name);
    pawns_ = k.AnyPawn();
    enPassant_ = k.EnPassant();
    symmetric_ = (d.flags & TB_SYMMETRIC) != 0;
    fn_ = d.fn[side];
    count_ = d.entries[side];
    regionStart_ = RangeOf(row, side).normal;
    // The rest group: the other side's men, but for a bare king to move the
    // other side's pawns are the first group.
    const bool pawnsFirst = row >= 111 && row <= 145 && side == 1;
    for (int i = 2; i < n_; i++) rest_[i] = man_[i].colour != side && !(pawnsFirst && man_[i].piece == 'p');
    restRadix_ = RestRadix(row, side);
  }

  // planes planes of two men, every rest man over every square, then about
  // samples positions more: single ones, lines and now and then a plane,
  // and where the table has them batches of en-passant captures.
  SampleReport Run(long samples, int planes = 0) {
    for (int i = 0; i < planes; i++) {
      while (!PlaceRandom()) {
      }
      const int a = int(Next(uint64_t(n_))), b = int(Next(uint64_t(n_ - 1)));
      Plane(a, b >= a ? b + 1 : b);
    }
    // 2. Every rest man over every square once.
    while (!PlaceRandom()) {
    }
    for (int i = 0; i < n_; i++)
      if (rest_[i]) Line(i);
    samples += report_.positions;
    while (report_.positions < samples && report_.failures.size() < size_t(MAX_FAILURES)) {
      if (enPassant_ && Next(3) == 0) {
        for (int i = 0; i < EN_PASSANT_BATCH; i++)
          if (PlaceEnPassant()) CheckEnPassant();
        continue;
      }
      if (!PlaceRandom()) continue;
      const uint64_t kind = Next(1000);
      if (kind < 750) {
        Check();
      } else if (kind < 998) {
        Line(int(Next(uint64_t(n_))));
      } else {
        const int a = int(Next(uint64_t(n_))), b = int(Next(uint64_t(n_ - 1)));
        Plane(a, b >= a ? b + 1 : b);
      }
    }
    return report_;
  }

 private:
  uint64_t Next(uint64_t bound) {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) % bound;
  }

  bool Free(int square, int except = -1) const {
    for (int i = 0; i < n_; i++)
      if (i != except && man_[i].square == square) return false;
    return true;
  }
  static bool PawnSquare(int s) { return s >= 8 && s < 56; }

  bool PlaceRandom() {
    for (int i = 0; i < n_; i++) man_[i].square = -1;
    for (int i = 0; i < n_; i++) {
      int s;
      do s = int(Next(64));
      while ((man_[i].piece == 'p' && !PawnSquare(s)) || !Free(s));
      man_[i].square = s;
    }
    return LegalFor(man_, n_, side_);
  }

  // The other side's pawn has just made its double step; a pawn of the mover
  // stands beside it. Black's pawns move down.
  bool PlaceEnPassant() {
    for (int i = 0; i < n_; i++) man_[i].square = -1;
    const int up = side_ == 0 ? 8 : -8;
    const int moved = RandomPawn(1 - side_), capturer = RandomPawn(side_);
    const int to = (side_ == 0 ? 32 : 24) + int(Next(8));
    const int beside = to + (Next(2) ? 1 : -1);
    if (FileOf(beside) != FileOf(to) + 1 && FileOf(beside) != FileOf(to) - 1) return false;
    ep_ = to + up;
    man_[moved].square = to;
    man_[capturer].square = beside;
    for (int i = 0; i < n_; i++) {
      if (man_[i].square >= 0) continue;
      int s;
      do s = int(Next(64));
      while ((man_[i].piece == 'p' && !PawnSquare(s)) || !Free(s) || s == ep_ || s == ep_ + up);
      man_[i].square = s;
    }
    return LegalFor(man_, n_, side_);
  }

  int RandomPawn(int colour) {
    int pawns[3] = {0, 0, 0}, k = 0;
    for (int i = 0; i < n_; i++)
      if (man_[i].colour == colour && man_[i].piece == 'p') pawns[k++] = i;
    return pawns[Next(uint64_t(k))];
  }

  // Man a over every square. A rest man's squares all fall in one block of
  // the rest group's radix: the digits of the men before it stay put.
  void Line(int a) {
    const int keep = man_[a].square;
    uint64_t block = ~0ull;
    for (int s = 0; s < 64; s++) {
      if (!Free(s, a) || (man_[a].piece == 'p' && !PawnSquare(s))) continue;
      man_[a].square = s;
      if (!LegalFor(man_, n_, side_)) continue;
      const uint64_t index = CheckOne(TB_NO_EP);
      if (!rest_[a]) continue;
      if (block == ~0ull) block = index / restRadix_;
      if (index / restRadix_ != block) Fail("leaves the block of the men before it", TB_NO_EP);
    }
    man_[a].square = keep;
  }

  void Plane(int a, int b) {
    const int keep = man_[a].square;
    for (int s = 0; s < 64; s++) {
      if (!Free(s, a) || (man_[a].piece == 'p' && !PawnSquare(s))) continue;
      man_[a].square = s;
      if (Free(man_[b].square, b)) Line(b);
    }
    man_[a].square = keep;
  }

  // The index of the position after flipping every square by flip, with the
  // flag invert; swap hands the lists over the other way to fn. Like men go
  // to their slots in ascending order, unused slots hold a square no member
  // may read.
  uint64_t IndexOf(const Man *men, int ep, int flip, int invert, TbIndexFn fn, bool swap) {
    TbPieceList lists[2];
    for (TbPieceList &l : lists) std::fill(l.square, l.square + TB_LIST_SLOTS, -1000);
    for (int i = 0; i < n_; i++) {
      int *slot = &lists[men[i].colour].square[slot_[i]];
      *slot = men[i].square ^ flip;
      for (int j = 0; j < like_[i] && slot[-1] > slot[0]; j++, slot--) std::swap(slot[-1], slot[0]);
    }
    const int e = ep == TB_NO_EP ? ep : ep ^ flip;
    const uint64_t index = fn(&lists[swap], &lists[!swap], e, invert);
    report_.digest = (report_.digest ^ index) * 1099511628211ull;
    return index;
  }
  uint64_t IndexOf(const Man *men, int ep) { return IndexOf(men, ep, 0, 0, fn_, false); }

  // The position under symmetry g (0-7: quadrant flips, then the a1-h8
  // mirror); tables with pawns use 0 and 1 only.
  void Image(int g, Man *out) const {
    static const int Q[8] = {0, 7, 56, 63, 0, 7, 56, 63};
    for (int i = 0; i < n_; i++) {
      out[i] = man_[i];
      out[i].square = Transform(man_[i].square, Q[g], g >= 4);
    }
  }
  static int ImageSquare(int g, int s) {
    static const int Q[8] = {0, 7, 56, 63, 0, 7, 56, 63};
    return s == TB_NO_EP ? s : Transform(s, Q[g], g >= 4);
  }

  // One number per class of images: the smallest encoding of any image,
  // like men in ascending order, the en-passant square last.
  uint64_t ClassKey(int ep) const {
    uint64_t best = ~0ull;
    for (int g = 0; g < (pawns_ ? 2 : 8); g++) {
      Man image[MAX_MEN];
      Image(g, image);
      int sq[MAX_MEN];
      for (int i = 0; i < n_; i++) sq[i] = image[i].square;
      for (int i = 1; i < n_; i++)
        for (int j = i; j > 0 && image[j].colour == image[j - 1].colour && image[j].piece == image[j - 1].piece &&
                        sq[j] < sq[j - 1];
             j--)
          std::swap(sq[j], sq[j - 1]);
      uint64_t key = 0;
      for (int i = 0; i < n_; i++) key = key * 64 + uint64_t(sq[i]);
      key = key * 128 + uint64_t(ImageSquare(g, ep));
      best = std::min(best, key);
    }
    return best;
  }

  void Check() { CheckOne(TB_NO_EP); }

  void CheckEnPassant() {
    report_.enPassant++;
    const uint64_t normal = IndexOf(man_, TB_NO_EP);
    const uint64_t index = CheckOne(ep_);
    if (normal >= regionStart_) Fail("the placement without en passant is in the region", ep_);
    if (index < regionStart_) Fail("en-passant index " + std::to_string(index) + " below the region", ep_);
  }

  uint64_t CheckOne(int ep) {
    report_.positions++;
    const uint64_t index = IndexOf(man_, ep);
    // 1. Below the count; the normal ones below the region.
    if (index >= count_) Fail("index " + std::to_string(index) + " not below the count", ep);
    if (ep == TB_NO_EP && index >= regionStart_) Fail("normal index in the en-passant region", ep);
    // 2. One index, one class.
    const uint64_t key = ClassKey(ep);
    auto slot = owner_.emplace(index, key);
    if (slot.first->second != key) Fail("index " + std::to_string(index) + " shared with another position", ep);
    // 3. Colours exchanged, ranks mirrored, probed with the colours reversed.
    if (IndexOf(man_, ep, 56, 1, fn_, false) != index) Fail("the colour swap differs", ep);
    // 4. A symmetric table: one file for both sides to move.
    if (symmetric_) {
      Man swapped[MAX_MEN];
      for (int i = 0; i < n_; i++) swapped[i] = {man_[i].colour ^ 1, man_[i].piece, man_[i].square};
      const TbIndexFn other = tb_desc[row_].fn[1 - side_];
      if (IndexOf(swapped, ep, 56, 0, other, false) != index) Fail("the other side's member differs", ep);
    }
    // 5. Images. Pawnless positions whose kings share a long diagonal keep a
    //    second index for their mirror image in that diagonal.
    const int k1 = man_[0].square, k2 = man_[1].square;
    int diagonal = -1;
    if (!pawns_ && FileOf(k1) == RankOf(k1) && FileOf(k2) == RankOf(k2)) diagonal = 4;
    if (!pawns_ && FileOf(k1) == 7 - RankOf(k1) && FileOf(k2) == 7 - RankOf(k2)) diagonal = 7;
    Man image[MAX_MEN];
    uint64_t second = index;
    if (diagonal >= 0) {
      Image(diagonal, image);
      second = IndexOf(image, ImageSquare(diagonal, ep));
    }
    for (int g = 1; g < (pawns_ ? 2 : 8); g++) {
      Image(g, image);
      const uint64_t i = IndexOf(image, ImageSquare(g, ep));
      if (i != index && i != second) Fail("image " + std::to_string(g) + " differs", ep);
    }
    return index;
  }

  void Fail(const std::string &what, int ep) {
    if (report_.failures.size() >= size_t(MAX_FAILURES)) return;
    std::string text = std::string(tb_desc[row_].name) + (side_ ? " B: " : " W: ") + what + ":";
    for (int i = 0; i < n_; i++) {
      text += ' ';
      text += man_[i].colour ? char(man_[i].piece) : char(man_[i].piece & ~0x20);
      text += char('a' + FileOf(man_[i].square));
      text += char('1' + RankOf(man_[i].square));
    }
    if (ep != TB_NO_EP) text += std::string(" ep ") + char('a' + FileOf(ep)) + char('1' + RankOf(ep));
    report_.failures.push_back(text);
  }

  int row_, side_, n_ = 0;
  uint64_t state_;
  Man man_[MAX_MEN];
  int slot_[MAX_MEN] = {}, like_[MAX_MEN] = {};  // list slot; like men before it
  bool rest_[MAX_MEN] = {};                       // a man of the rest group
  uint64_t restRadix_ = 1;
  bool pawns_ = false, enPassant_ = false, symmetric_ = false;
  TbIndexFn fn_;
  uint64_t count_, regionStart_;
  int ep_ = TB_NO_EP;
  std::unordered_map<uint64_t, uint64_t> owner_;
  SampleReport report_;
};

// Runs the sampler over rows first..last, both sides; the first row of each
// material pattern also gets planes planes.
inline std::vector<SampleReport> SampleRows(int first, int last, long samples, int planes, uint64_t seed = 1) {
  std::vector<SampleReport> reports;
  std::vector<std::string> patterns;
  for (int row = first; row <= last; row++) {
    const std::string pattern = PatternOf(tb_desc[row].name);
    const bool firstOfPattern = std::find(patterns.begin(), patterns.end(), pattern) == patterns.end();
    if (firstOfPattern) patterns.push_back(pattern);
    for (int side = 0; side < 2; side++)
      reports.push_back(RowSampler(row, side, seed).Run(samples, firstOfPattern ? planes : 0));
  }
  return reports;
}

}  // namespace tbtest

#endif
