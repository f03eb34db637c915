// Probes of the endgame bitbases (the tables themselves are generated data in
// bitbase_data.cpp). The pawn side is always seen as White playing up.
#include "eval/eval.h"

const int RookPawnRow[64] = {
    0, 0, 0, 0, 0,  0,  0,  0,   //
    0, 0, 0, 0, 0,  0,  0,  0,   //
    0, 0, 0, 0, 0,  0,  0,  0,   //
    0, 0, 0, 0, 0,  1,  2,  3,   // e4-h4
    0, 0, 0, 0, 4,  5,  6,  7,   // e5-h5
    0, 0, 0, 0, 8,  9,  10, 11,  // e6-h6
    0, 0, 0, 0, 12, 13, 14, 15,  // e7-h7
    0, 0, 0, 0, 0,  0,  0,  0,
};

static int PawnTableBit(const uint8_t *table, int index) { return (table[index >> 3] >> (index & 7)) & 1; }

// The bit of the position and whether the other side to move agrees.
static int ProbePawnTable(const uint8_t *table, int s, int p, int k, int d, int *symmetric) {
  int index = s + 2 * p + 128 * k + 8192 * d;
  int bit = PawnTableBit(table, index);
  if (bit != PawnTableBit(table, index ^ 1)) *symmetric = 0;
  return bit;
}

int ProbeKpk(int s, int p, int k, int d, int *symmetric) { return ProbePawnTable(KpkBitbase, s, p, k, d, symmetric); }

int LookupRunawayPawn(int s, int p, int k, int d, int *symmetric) {
  return ProbePawnTable(RunawayPawnBitbase, s, p, k, d, symmetric);
}

int ProbeRunawayPawn(int s, int p, int k, int d, int *symmetric) {
  // Own king in front on the pawn's file: the rule of the square decides.
  if (FileOf(p) == FileOf(k) && k > p) {
    int bit = (PawnRaceMasks[WHITE][s][p] >> d & 1) == 0;
    int other = (PawnRaceMasks[WHITE][s ^ 1][p] >> d & 1) == 0;
    if (bit != other) *symmetric = 0;
    return bit;
  }
  return LookupRunawayPawn(s, p, k, d, symmetric);
}

int ProbeRookPawnBitbase(int rook, int rookKing, int pawn, int pawnKing) {
  if (FileOf(pawn) < 4) {
    rook ^= 7;
    rookKing ^= 7;
    pawn ^= 7;
    pawnKing ^= 7;
  }
  return int(RookPawnBitbase[rook][rookKing][RookPawnRow[pawn]] >> pawnKing & 1);
}

// Pawn against rook for either colour: the pawn side's squares are read as
// White's through t(s) = s for a white pawn and 63 - s for a black one, so
// "up", "rank" and the probes below are the pawn side's own.
static int PawnVsRook(int side, int p, int r) {
  const int other = ChangeSide(side);
  const int up = side == WHITE ? 8 : -8;
  const int flip = side == WHITE ? 0 : 63;
  const int ownKing = KingSquare[side], rookKing = KingSquare[other];
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
  const int rank = side == WHITE ? RankOf(p) : 7 - RankOf(p);
  auto probe = [&](int pawn, int king) {
    return ProbeRookPawnBitbase(r ^ flip, rookKing ^ flip, pawn ^ flip, king ^ flip);
  };
  if (rank == 0 || rank == 7) return 2;  // no pawn stands there in play
  // 1. rook side to move
  if (SideToMove != side) return rank >= 3 ? probe(p, ownKing) : 2;
  // 2. the rook falls at once
  if ((KingAttacks[ownKing] >> r & 1) && !(KingAttacks[rookKing] >> r & 1)) return 1;
  if (PawnAttacks[side][p] >> r & 1) return 1;
  const uint64_t rankSet = RankSet(r), fileSet = FileSet(r);
  // The rook pins the pawn against its king along the pawn's rank.
  const bool pushExposesKing = (rankSet >> p & 1) && RankOf(ownKing) == RankOf(p) &&
                               (StrictlyBetween[r][ownKing] & occupied) == (uint64_t(1) << p);
  // 3. third rank: the single step
  if (rank == 2) {
    if ((occupied >> (p + up) & 1) || pushExposesKing) return 2;
    return probe(p + up, ownKing) == 1 ? 1 : 2;
  }
  // 4. second rank: the double step. The single step would land on the third
  //    rank, which the table does not hold, so it shows nothing.
  if (rank == 1) {
    if ((occupied >> (p + up) & 1) || (occupied >> (p + 2 * up) & 1) || pushExposesKing) return 2;
    return probe(p + 2 * up, ownKing) == 1 ? 1 : 2;
  }
  // 5. ranks 4-7: pushes that hold, then king moves
  const int q = p + up;
  const bool frontEmpty = !(occupied >> q & 1);
  const bool checkOnFile = fileSet >> ownKing & 1, checkOnRank = rankSet >> ownKing & 1;
  if (rank == 6) {
    // in check along the last rank: promoting on the square between may block
    if (!checkOnFile && frontEmpty && checkOnRank && (rankSet >> q & 1) && (RankSet(q) >> ownKing & 1) &&
        (KingAttacks[ownKing] >> q & 1) && !(KingAttacks[rookKing] >> q & 1))
      return 1;
  } else if (frontEmpty && !pushExposesKing) {
    if (!checkOnFile && !checkOnRank) {
      if (probe(q, ownKing) == 1) return 1;
    } else if (!checkOnFile && (rankSet >> q & 1)) {
      if ((RankSet(q) >> ownKing & 1) && probe(q, ownKing) == 1) return 1;
    }
  }
  const uint64_t unsafe = rankSet | fileSet | KingAttacks[rookKing] | (uint64_t(1) << p);
  for (uint64_t moves = KingAttacks[ownKing] & ~unsafe; moves; moves &= moves - 1)
    if (probe(p, LowestBit(moves)) == 1) return 1;
  return 0;
}

int WhitePawnVsRook(int p, int r) { return PawnVsRook(WHITE, p, r); }

int BlackPawnVsRook(int p, int r) { return PawnVsRook(BLACK, p, r); }

// A pawn-table probe seen from the pawn's side: a black pawn position is
// turned around and the side to move exchanged.
typedef int (*PawnTableProbe)(int s, int p, int k, int d, int *symmetric);
static int ProbeFromPawnSide(PawnTableProbe probe, int colour, int pawn) {
  if (colour == WHITE) return probe(SideToMove, pawn, KingSquare[WHITE], KingSquare[BLACK], &EvalSymmetric);
  return probe(1 - SideToMove, 63 - pawn, 63 - KingSquare[BLACK], 63 - KingSquare[WHITE], &EvalSymmetric);
}

int PawnSideKpk(int colour, int pawn) { return ProbeFromPawnSide(ProbeKpk, colour, pawn); }
int PawnSideRunaway(int colour, int pawn) { return ProbeFromPawnSide(ProbeRunawayPawn, colour, pawn); }
int PawnSideRunawayLookup(int colour, int pawn) { return ProbeFromPawnSide(LookupRunawayPawn, colour, pawn); }
