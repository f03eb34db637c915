// Index functions of the six-man tables with three white men against one
// black man and at least one pawn (kpppkp ... kqqpkq). White's kinds are
// C1 >= C2 >= C3 (a pawn the lowest, so White's pawns come last), Black's Y.
// Where both sides have pawns an en-passant region follows the normal one.
#include "tablebases/tablebases.h"

namespace {

const int K = TB_KING_SLOT;
const int P = SQUEEZE_PAWN, N = SQUEEZE_KNIGHT, B = SQUEEZE_BISHOP, R = SQUEEZE_ROOK,
          Q = SQUEEZE_QUEEN;

template <int C1, int C2, int C3, int Y> struct Material {
  static constexpr int PAWNS = (C1 == P) + (C2 == P) + (C3 == P);
  static constexpr int PIECES = 3 - PAWNS;
  static constexpr bool EP = Y == P && PAWNS > 0;
  // Squares of a black pawn (it skips White's pawns) and of a black piece.
  static constexpr uint64_t W_RADIX = Y == P ? 48 - PAWNS : 59;
};

constexpr uint64_t Binom(uint64_t n, int k) {
  return k == 0 ? 1 : k == 1 ? n : k == 2 ? n * (n - 1) / 2 : n * (n - 1) * (n - 2) / 6;
}

// k like men from their numbers in ascending order.
inline uint64_t Combination(const uint64_t *z, int k) {
  return k == 0 ? 0 : k == 1 ? z[0] : k == 2 ? TbComb2(z[0], z[1]) : TbComb3(z[0], z[1], z[2]);
}

// White's pieces as rest digits, in the order of the table name, over
// free squares: the radix of them all.
template <int C1, int C2, int C3> constexpr uint64_t PieceRadix(uint64_t free) {
  constexpr int PIECES = Material<C1, C2, C3, P>::PIECES;
  if (PIECES == 0) return 1;
  if (PIECES == 1) return free;
  if (PIECES == 2) return C1 == C2 ? Binom(free, 2) : free * (free - 1);
  if (C1 == C2 && C2 == C3) return Binom(free, 3);
  if (C2 == C3) return free * Binom(free - 1, 2);
  if (C1 == C2) return Binom(free, 2) * (free - 2);
  return free * (free - 1) * (free - 2);
}

// The digits of White's pieces x[0..]: each square less base() and less the
// pieces placed before it; a like group as one combination.
template <int C1, int C2, int C3, typename Base>
uint64_t PieceDigits(const int *x, Base base, uint64_t free) {
  constexpr int PIECES = Material<C1, C2, C3, P>::PIECES;
  if constexpr (PIECES == 0) {
    return 0;
  } else if constexpr (PIECES == 1) {
    return base(x[0]);
  } else if constexpr (PIECES == 2 && C1 == C2) {
    return TbComb2(base(x[0]), base(x[1]));
  } else if constexpr (PIECES == 2) {
    return base(x[0]) * (free - 1) + (base(x[1]) - TbLt(x[1], x[0]));
  } else if constexpr (C1 == C2 && C2 == C3) {
    return TbComb3(base(x[0]), base(x[1]), base(x[2]));
  } else if constexpr (C2 == C3) {
    // The single above a lower pair comes first.
    return base(x[0]) * Binom(free - 1, 2) +
           TbComb2(base(x[1]) - TbLt(x[1], x[0]), base(x[2]) - TbLt(x[2], x[0]));
  } else if constexpr (C1 == C2) {
    // A higher pair comes first.
    return TbComb2(base(x[0]), base(x[1])) * (free - 2) + (base(x[2]) - TbLt(x[2], x[0], x[1]));
  } else {
    return (base(x[0]) * (free - 1) + (base(x[1]) - TbLt(x[1], x[0]))) * (free - 2) +
           (base(x[2]) - TbLt(x[2], x[0], x[1]));
  }
}

// Black to move: the pieces' squares and the pawns' squares of the normal
// region; Black's pawn leaves White's pawns 47.
template <int C1, int C2, int C3, int Y> constexpr uint64_t RestRadixB() {
  constexpr int PAWNS = Material<C1, C2, C3, Y>::PAWNS;
  return PieceRadix<C1, C2, C3>(64 - 3 - PAWNS) * Binom(Y == P ? 47 : 48, PAWNS);
}

// White to move with an en-passant capture; d is the target square, the
// black pawn y stands on d - 8.
template <int C1, int C2, int C3, int Y>
uint64_t EnPassantW(const int *x, int kM, int kO, uint64_t pair, int d) {
  typedef Material<C1, C2, C3, Y> M;
  const int *pawn = x + M::PIECES;
  // 1. The capturer: the first of White's pawns, in ascending order, that can.
  int cap = -1;
  uint64_t code = 0;
  for (int i = 0; i < M::PAWNS && cap < 0; i++) {
    if (pawn[i] + 7 == d && FileOf(pawn[i]) != 0) {
      cap = i;
      code = FileOf(pawn[i]) - 1;
    } else if (pawn[i] + 9 == d && FileOf(pawn[i]) != 7) {
      cap = i;
      code = FileOf(pawn[i]) + 7;
    }
  }
  // Not an en-passant position: none can capture.
  if (cap < 0) return TB_INDEX_NONE;
  // 2. White's other pawns over 44 squares.
  uint64_t z[3] = {0, 0, 0};
  int others = 0;
  for (int i = 0; i < M::PAWNS; i++)
    if (i != cap) z[others++] = pawn[i] - 8 - TbLt(pawn[i], pawn[cap], d - 8, d, d + 8);
  // 3. White's pieces keep their numbers.
  uint64_t h;
  if constexpr (M::PIECES == 0)
    h = pair;
  else if constexpr (M::PIECES == 1)
    h = uint64_t(SingleOffsets[VARIANT_PAWN][C1][pair]) + TbRank<C1>(kO, kM, x[0]);
  else
    h = uint64_t(PairOffsets[VARIANT_PAWN][C1][C2][pair]) + TbNumber2<C1, C2>(kO, kM, x[0], x[1]);
  const uint64_t normal = uint64_t(TripleTotal[VARIANT_PAWN][C1][C2][C3]) * M::W_RADIX;
  return normal + (h * Binom(44, M::PAWNS - 1) + Combination(z, M::PAWNS - 1)) * TB_EP_CODES + code;
}

// White to move: White's men are the first group, Black's man the digit.
template <int C1, int C2, int C3, int Y>
uint64_t ThreeOneW(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {
  typedef Material<C1, C2, C3, Y> M;
  const TbPawnlessFrame f = TbPawnFrame(w->square[K], invert);
  const int kM = f(w->square[K]), kO = f(b->square[K]), y = f(b->square[TbSlotOf(Y)]);
  int x[3];
  TbMen3<C1, C2, C3>(w, f, x[0], x[1], x[2]);
  const uint64_t pair = KingPairPawn[kM][kO];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  if constexpr (M::EP) {
    if (ep != TB_NO_EP) return EnPassantW<C1, C2, C3, Y>(x, kM, kO, pair, ep ^ f.mask);
  }
  const uint64_t first =
      uint64_t(TripleOffsets[VARIANT_PAWN][C1][C2][C3][pair]) + TbNumber3<C1, C2, C3>(kO, kM, x[0], x[1], x[2]);
  if constexpr (Y == P) {
    // The black pawn skips only White's pawns.
    uint64_t below = 0;
    for (int i = M::PIECES; i < 3; i++) below += TbLt(y, x[i]);
    return first * M::W_RADIX + (y - 8 - below);
  } else {
    return first * M::W_RADIX + (y - TbLt(y, kM, kO, x[0], x[1], x[2]));
  }
}

// Black to move with an en-passant capture: White's pawn on d + 8 has just
// moved from d - 8, Black's pawn y captures.
template <int C1, int C2, int C3, int Y>
uint64_t EnPassantB(const int *x, int kM, int kO, int y, int d) {
  typedef Material<C1, C2, C3, Y> M;
  const uint64_t pairU = KingPairPawn[kM][kO];
  if (pairU == KING_PAIR_NONE) return TB_INDEX_NONE;
  const int *pawn = x + M::PIECES;
  // White's other pawns over 44 squares; without a pawn on d + 8 there is
  // no capture.
  uint64_t z[3] = {0, 0, 0};
  int others = 0;
  for (int i = 0; i < M::PAWNS; i++)
    if (pawn[i] != d + 8) z[others++] = pawn[i] - 8 - TbLt(pawn[i], d + 8, y, d, d - 8);
  if (others == M::PAWNS) return TB_INDEX_NONE;
  // Pieces skip the kings, the pawns, d and d - 8.
  auto base = [&](int s) {
    uint64_t below = TbLt(s, kM, kO, y, d, d - 8);
    for (int i = 0; i < M::PAWNS; i++) below += TbLt(s, pawn[i]);
    return s - below;
  };
  const uint64_t free = 64 - 5 - M::PAWNS;
  const uint64_t pieces = PieceDigits<C1, C2, C3>(x, base, free);
  const uint64_t normal = uint64_t(SingleTotal[VARIANT_PAWN][P]) * RestRadixB<C1, C2, C3, Y>();
  return normal +
         ((pairU * PieceRadix<C1, C2, C3>(free) + pieces) * Binom(44, M::PAWNS - 1) +
          Combination(z, M::PAWNS - 1)) * TB_EP_CODES +
         TbEpCodeDown(y, d);
}

// Black to move: Black's man is the first group (a pawn seen from the turned
// frame), White's men the rest: pieces first in the order of the table name,
// then pawns.
template <int C1, int C2, int C3, int Y>
uint64_t ThreeOneB(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {
  typedef Material<C1, C2, C3, Y> M;
  const TbPawnlessFrame f = TbPawnFrame(b->square[K], invert);
  const int kM = f(b->square[K]), kO = f(w->square[K]), y = f(b->square[TbSlotOf(Y)]);
  int x[3];
  TbMen3<C1, C2, C3>(w, f, x[0], x[1], x[2]);
  if constexpr (M::EP) {
    if (ep != TB_NO_EP) return EnPassantB<C1, C2, C3, Y>(x, kM, kO, y, ep ^ f.mask);
  }
  const int t = Y == P ? TB_TURN : 0;
  const uint64_t pair = KingPairPawn[kM ^ t][kO ^ t];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  const uint64_t first = uint64_t(SingleOffsets[VARIANT_PAWN][Y][pair]) + TbRank<Y>(kO ^ t, kM ^ t, y ^ t);
  const int *pawn = x + M::PIECES;
  // White's pawns skip a black pawn only.
  const uint64_t skipY = Y == P ? 1 : 0;
  uint64_t z[3] = {0, 0, 0};
  for (int i = 0; i < M::PAWNS; i++) z[i] = pawn[i] - 8 - skipY * TbLt(pawn[i], y);
  auto base = [&](int s) {
    uint64_t below = TbLt(s, kM, kO, y);
    for (int i = 0; i < M::PAWNS; i++) below += TbLt(s, pawn[i]);
    return s - below;
  };
  const uint64_t pieces = PieceDigits<C1, C2, C3>(x, base, 64 - 3 - M::PAWNS);
  return first * RestRadixB<C1, C2, C3, Y>() + pieces * Binom(48 - skipY, M::PAWNS) +
         Combination(z, M::PAWNS);
}

} // namespace

// One catalogue row: White's three kinds, then Black's.
#define TB_ROW(Name, C1, C2, C3, Y)                                                          \
  uint64_t Index##Name##W(const TbPieceList *w, const TbPieceList *b, int ep, int invert) { \
    return ThreeOneW<C1, C2, C3, Y>(w, b, ep, invert);                                       \
  }                                                                                          \
  uint64_t Index##Name##B(const TbPieceList *w, const TbPieceList *b, int ep, int invert) { \
    return ThreeOneB<C1, C2, C3, Y>(w, b, ep, invert);                                       \
  }

// Every set of three white men against a black pawn.
TB_ROW(Kpppkp, P, P, P, P)
TB_ROW(Knppkp, N, P, P, P)
TB_ROW(Knnpkp, N, N, P, P)
TB_ROW(Knnnkp, N, N, N, P)
TB_ROW(Kbppkp, B, P, P, P)
TB_ROW(Kbnpkp, B, N, P, P)
TB_ROW(Kbnnkp, B, N, N, P)
TB_ROW(Kbbpkp, B, B, P, P)
TB_ROW(Kbbnkp, B, B, N, P)
TB_ROW(Kbbbkp, B, B, B, P)
TB_ROW(Krppkp, R, P, P, P)
TB_ROW(Krnpkp, R, N, P, P)
TB_ROW(Krnnkp, R, N, N, P)
TB_ROW(Krbpkp, R, B, P, P)
TB_ROW(Krbnkp, R, B, N, P)
TB_ROW(Krbbkp, R, B, B, P)
TB_ROW(Krrpkp, R, R, P, P)
TB_ROW(Krrnkp, R, R, N, P)
TB_ROW(Krrbkp, R, R, B, P)
TB_ROW(Krrrkp, R, R, R, P)
TB_ROW(Kqppkp, Q, P, P, P)
TB_ROW(Kqnpkp, Q, N, P, P)
TB_ROW(Kqnnkp, Q, N, N, P)
TB_ROW(Kqbpkp, Q, B, P, P)
TB_ROW(Kqbnkp, Q, B, N, P)
TB_ROW(Kqbbkp, Q, B, B, P)
TB_ROW(Kqrpkp, Q, R, P, P)
TB_ROW(Kqrnkp, Q, R, N, P)
TB_ROW(Kqrbkp, Q, R, B, P)
TB_ROW(Kqrrkp, Q, R, R, P)
TB_ROW(Kqqpkp, Q, Q, P, P)
TB_ROW(Kqqnkp, Q, Q, N, P)
TB_ROW(Kqqbkp, Q, Q, B, P)
TB_ROW(Kqqrkp, Q, Q, R, P)
TB_ROW(Kqqqkp, Q, Q, Q, P)

// The sets with a white pawn, against each black piece.
#define TB_ROWS_AGAINST(k, Y)                                                                \
  TB_ROW(Kpppk##k, P, P, P, Y)                                                               \
  TB_ROW(Knppk##k, N, P, P, Y)                                                               \
  TB_ROW(Knnpk##k, N, N, P, Y)                                                               \
  TB_ROW(Kbppk##k, B, P, P, Y)                                                               \
  TB_ROW(Kbnpk##k, B, N, P, Y)                                                               \
  TB_ROW(Kbbpk##k, B, B, P, Y)                                                               \
  TB_ROW(Krppk##k, R, P, P, Y)                                                               \
  TB_ROW(Krnpk##k, R, N, P, Y)                                                               \
  TB_ROW(Krbpk##k, R, B, P, Y)                                                               \
  TB_ROW(Krrpk##k, R, R, P, Y)                                                               \
  TB_ROW(Kqppk##k, Q, P, P, Y)                                                               \
  TB_ROW(Kqnpk##k, Q, N, P, Y)                                                               \
  TB_ROW(Kqbpk##k, Q, B, P, Y)                                                               \
  TB_ROW(Kqrpk##k, Q, R, P, Y)                                                               \
  TB_ROW(Kqqpk##k, Q, Q, P, Y)

TB_ROWS_AGAINST(n, N)
TB_ROWS_AGAINST(b, B)
TB_ROWS_AGAINST(r, R)
TB_ROWS_AGAINST(q, Q)

#undef TB_ROWS_AGAINST
#undef TB_ROW
