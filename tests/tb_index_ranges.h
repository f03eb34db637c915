// The index range of every five- and six-man index function, worked out from
// the offset totals and the radices of its material, as the table files lay
// them out: the normal indices, then the en-passant region of tables with
// pawns on both sides. Used by the tests and by tools/tb_index_check.
#ifndef QUILLRAND_TESTS_TB_INDEX_RANGES_H
#define QUILLRAND_TESTS_TB_INDEX_RANGES_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tablebases/tablebases.h"

namespace tbtest {

inline int SqueezeKindOf(char piece) {
  switch (piece) {
    case 'p': return SQUEEZE_PAWN;
    case 'n': return SQUEEZE_KNIGHT;
    case 'b': return SQUEEZE_BISHOP;
    case 'r': return SQUEEZE_ROOK;
    default: return SQUEEZE_QUEEN;
  }
}

// The squeeze kinds of each side's men, highest first: "kqpkr" gives
// {5, 1} and {4}.
struct Kinds {
  std::vector<int> side[2];
  int Pawns(int s) const { return int(std::count(side[s].begin(), side[s].end(), SQUEEZE_PAWN)); }
  bool AnyPawn() const { return Pawns(0) + Pawns(1) > 0; }
  bool EnPassant() const { return Pawns(0) > 0 && Pawns(1) > 0; }
};

inline Kinds KindsOf(const std::string &name) {
  Kinds k;
  int s = -1;
  for (char c : name) {
    if (c == 'k') s++;
    else k.side[s].push_back(SqueezeKindOf(c));
  }
  for (auto &v : k.side) std::sort(v.rbegin(), v.rend());
  return k;
}

// The material pattern: per side "k", then a capital per piece kind, A for
// the first kind met in the name, B for the second, ..., and P per pawn:
// kqrkp is kABkP, kbnkbn kABkAB.
inline std::string PatternOf(const std::string &name) {
  std::string pattern, kinds;
  for (char c : name) {
    if (c == 'k' || c == 'p') {
      pattern += c == 'k' ? 'k' : 'P';
      continue;
    }
    if (kinds.find(c) == std::string::npos) kinds += c;
    pattern += char('A' + kinds.find(c));
  }
  return pattern;
}

inline uint64_t Choose(uint64_t n, int k) {
  uint64_t r = 1;
  for (int i = 0; i < k; i++) r = r * (n - i) / (i + 1);
  return r;
}

// Offset totals of a group of kinds (descending), by variant.
inline uint64_t GroupTotal(int v, const std::vector<int> &c) {
  switch (c.size()) {
    case 1: return uint64_t(SingleTotal[v][c[0]]);
    case 2: return uint64_t(PairTotal[v][c[0]][c[1]]);
    default: return uint64_t(TripleTotal[v][c[0]][c[1]][c[2]]);
  }
}

// Digits of rest pieces placed one after another over free squares, like
// pieces as one combination: the product of their radices.
inline uint64_t PieceRadix(const std::vector<int> &kinds, uint64_t free) {
  uint64_t radix = 1;
  for (size_t i = 0; i < kinds.size();) {
    size_t j = i;
    while (j < kinds.size() && kinds[j] == kinds[i]) j++;
    radix *= Choose(free, int(j - i));
    free -= j - i;
    i = j;
  }
  return radix;
}

inline std::vector<int> PiecesOf(const std::vector<int> &kinds) {
  std::vector<int> p;
  for (int c : kinds)
    if (c != SQUEEZE_PAWN) p.push_back(c);
  return p;
}

struct Range {
  uint64_t normal;  // indices without an en-passant capture; the region starts here
  uint64_t total;   // with the en-passant region
};

// Rows 36-110: two white men against one black man.
inline Range TwoAgainstOne(const Kinds &k, int side) {
  const int v = k.AnyPawn() ? VARIANT_PAWN : VARIANT_PAWNLESS;
  const std::vector<int> &w = k.side[0];
  const int x = k.side[1][0], wp = k.Pawns(0);
  const bool blackPawn = x == SQUEEZE_PAWN;
  Range r;
  if (side == 0) {
    r.normal = GroupTotal(v, w) * (blackPawn ? 48 - wp : 60);
    r.total = r.normal;
    if (k.EnPassant()) r.total += wp == 2 ? 1806 * 616 : uint64_t(SingleTotal[VARIANT_PAWN][w[0]]) * 14;
  } else {
    uint64_t rest;
    if (wp == 2) rest = blackPawn ? 1081 : 1128;
    else if (wp == 1) rest = blackPawn ? 2820 : 2880;
    else rest = w[0] == w[1] ? 1830 : 3660;
    r.normal = uint64_t(SingleTotal[v][x]) * rest;
    r.total = r.normal + (k.EnPassant() ? 1806 * uint64_t(wp == 2 ? 616 : 812) : 0);
  }
  return r;
}

// Rows 111-145: three white men against the bare king.
inline Range ThreeAgainstKing(const Kinds &k, int side) {
  const std::vector<int> &w = k.side[0];
  const int wp = k.Pawns(0);
  if (side == 0) {
    const uint64_t n = GroupTotal(wp ? VARIANT_PAWN : VARIANT_PAWNLESS, w);
    return {n, n};
  }
  uint64_t n;
  if (wp == 3) n = uint64_t(TripleTotal[VARIANT_PAWN][0][0][0]);
  else if (wp == 2) n = uint64_t(PairTotal[VARIANT_PAWN][0][0]) * 60;
  else if (wp == 1) n = uint64_t(SingleTotal[VARIANT_PAWN][0]) * PieceRadix(PiecesOf(w), 61);
  else if (w[0] == w[1] && w[1] != w[2]) n = 462ull * 1830 * 62;
  else n = 462ull * PieceRadix(w, 62);
  return {n, n};
}

// Rows 146-265: two men against two.
inline Range TwoAgainstTwo(const Kinds &k, int side, bool symmetric) {
  if (symmetric) side = 0;
  const std::vector<int> &mover = k.side[side], &other = k.side[1 - side];
  const int v = k.AnyPawn() ? VARIANT_PAWN : VARIANT_PAWNLESS;
  const int mp = k.Pawns(side), op = k.Pawns(1 - side);
  // Rest pawns over the squares the mover's pawns leave, then rest pieces.
  const uint64_t rest = Choose(48 - mp, op) * PieceRadix(PiecesOf(other), 60 - op);
  Range r;
  r.normal = GroupTotal(v, mover) * rest;
  r.total = r.normal;
  if (k.EnPassant()) {
    if (mp == 2 && op == 2) r.total += 1806ull * 26488;
    else if (mp == 2) r.total += 1806ull * 35112;
    else r.total += uint64_t(SingleTotal[VARIANT_PAWN][mover[0]]) * (op == 2 ? 616 : 798);
  }
  return r;
}

// Rows 266-440: three white men against one black man.
inline Range ThreeAgainstOne(const Kinds &k, int side) {
  const std::vector<int> &w = k.side[0];
  const int y = k.side[1][0], wp = k.Pawns(0);
  const bool blackPawn = y == SQUEEZE_PAWN;
  const int v = k.AnyPawn() ? VARIANT_PAWN : VARIANT_PAWNLESS;
  const std::vector<int> pieces = PiecesOf(w);
  Range r;
  if (side == 0) {
    r.normal = GroupTotal(v, w) * (blackPawn ? 48 - wp : 59);
    r.total = r.normal;
    if (k.EnPassant()) {
      const uint64_t h = pieces.empty() ? 1806 : GroupTotal(VARIANT_PAWN, pieces);
      r.total += h * 14 * Choose(44, wp - 1);
    }
  } else if (v == VARIANT_PAWNLESS) {
    const uint64_t rest = w[0] == w[1] && w[1] != w[2] ? 1770 * 61 : PieceRadix(w, 61);
    r.normal = r.total = uint64_t(SingleTotal[v][y]) * rest;
  } else {
    const uint64_t rest = PieceRadix(pieces, 61 - wp) * Choose(blackPawn ? 47 : 48, wp);
    r.normal = uint64_t(SingleTotal[v][y]) * rest;
    r.total = r.normal;
    if (k.EnPassant()) r.total += 1806 * 14 * PieceRadix(pieces, 59 - wp) * Choose(44, wp - 1);
  }
  return r;
}

// The radix of the rest group: the normal indices over the first group's
// total (the king pairs where the first group is empty).
inline uint64_t FirstGroupTotal(int row, int side) {
  const TbDesc &d = tb_desc[row];
  const Kinds k = KindsOf(d.name);
  if ((d.flags & TB_SYMMETRIC) && row > 145) side = 0;
  const int v = k.AnyPawn() ? VARIANT_PAWN : VARIANT_PAWNLESS;
  std::vector<int> first = k.side[side];
  if (first.empty()) {
    // A bare king to move: White's pawns, free of the squeeze of their king.
    for (int c : k.side[0])
      if (c == SQUEEZE_PAWN) first.push_back(SQUEEZE_FREE_PAWN);
    if (first.empty()) return KING_PAIRS_PAWNLESS;
  }
  return GroupTotal(v, first);
}

inline Range RangeOf(int row, int side);
inline uint64_t RestRadix(int row, int side) { return RangeOf(row, side).normal / FirstGroupTotal(row, side); }

inline Range RangeOf(int row, int side) {
  const TbDesc &d = tb_desc[row];
  const Kinds k = KindsOf(d.name);
  if (row <= 110) return TwoAgainstOne(k, side);
  if (row <= 145) return ThreeAgainstKing(k, side);
  if (row <= 265) return TwoAgainstTwo(k, side, (d.flags & TB_SYMMETRIC) != 0);
  return ThreeAgainstOne(k, side);
}

}  // namespace tbtest

#endif
