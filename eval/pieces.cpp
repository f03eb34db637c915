// Piece terms of the evaluation: mobility, files, ranks, outposts, trapped
// minor pieces, pins and the bishop rules, with the attack sets that the
// threat term and the king attack read.
#include "eval/eval.h"

// Weighted tables: built-in values until InitMaterialTable rewrites them.
int RookOpenFileBonus[8] = {16, 18, 20, 22, 22, 20, 18, 16};
int MinorTrapSquare[64] = {
    120, 115, 110, 105, 105, 110, 115, 120,
    110, 80, 70, 60, 60, 70, 80, 110,
    100, 70, 20, 15, 15, 20, 70, 100,
    90, 60, 15, 0, 0, 15, 60, 90,
    90, 60, 15, 0, 0, 15, 60, 90,
    100, 70, 20, 15, 15, 20, 70, 100,
    110, 80, 70, 60, 60, 70, 80, 110,
    120, 115, 110, 105, 105, 110, 115, 120};
int KnightLowMobility[KNIGHT_LOW_MOBILITY_SIZE] = {
    85, 67, 53, 42, 33, 26, 20, 15, 11, 8, 6, 4, 3, 2, 1};
int BishopLowMobility[BISHOP_LOW_MOBILITY_SIZE] = {
    85, 67, 53, 42, 33, 26, 20, 15, 11, 8, 6, 4, 3, 2, 1};
// Rows: pinned by a rook, a bishop, a queen; columns: PieceCode of the pinned man.
int PinBonusOpening[3][8] = {
    {0, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 1, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 0, 1, 1, 0}};
int PinBonusEndgame[3][8] = {
    {0, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 1, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 0, 1, 1, 0}};

// Squares where a minor piece may be short of moves: all but c3-f6.
const uint8_t LowMobilitySquares[64] = {
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 0, 0, 0, 0, 1, 1,
    1, 1, 0, 0, 0, 0, 1, 1,
    1, 1, 0, 0, 0, 0, 1, 1,
    1, 1, 0, 0, 0, 0, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1};
// Relative tables, from the owner's first rank up.
const int KnightOutpost[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 8, 8, 0, 0, 0,
    0, 0, 15, 20, 20, 15, 0, 0,
    0, 0, 15, 25, 25, 15, 0, 0,
    0, 0, 6, 10, 10, 6, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0};
const int BishopOutpost[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 8, 8, 0, 0, 0,
    0, 0, 8, 10, 10, 8, 0, 0,
    0, 0, 8, 13, 13, 8, 0, 0,
    0, 0, 3, 5, 5, 3, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0};

namespace {

const uint64_t FILE_A = 0x0101010101010101ULL;
const uint64_t FILE_H = FILE_A << 7;
const uint64_t FILES_A_TO_C = FILE_A * 7;
const uint64_t FILES_F_TO_H = FILE_A * 0xE0;

inline uint64_t RankMask(int rank) { return uint64_t(0xFF) << (8 * rank); }
inline uint64_t Bit(int square) { return uint64_t(1) << square; }
inline uint64_t Men(int code, int colour) { return PieceBitBoards[PieceIndex(code, colour)]; }
inline int Relative(int colour, int square) { return colour == WHITE ? square : square ^ 56; }
inline int RelativeRank(int colour, int square) {
  return colour == WHITE ? square >> 3 : 7 - (square >> 3);
}
// A term in the colour's favour: Black's are added, White's subtracted.
inline void Favour(int colour, int *sum, int v) { *sum += colour == BLACK ? v : -v; }

uint64_t PawnAttackSet(int colour, uint64_t pawns) {
  if (colour == WHITE) return ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9);
  return ((pawns & ~FILE_H) >> 7) | ((pawns & ~FILE_A) >> 9);
}

// Pin or skewer against the enemy king along a line the piece moves on.
void PinTerm(EvalTerms *t, int c, int s, int kind) {
  const int e = c ^ 1, king = KingSquare[e];
  const int step = Direction[king][s];
  if (step == 0) return;
  const bool straight = step == 1 || step == -1 || step == 8 || step == -8;
  if ((kind == PIN_BY_ROOK && !straight) || (kind == PIN_BY_BISHOP && straight)) return;
  const uint64_t between = StrictlyBetween[s][king];
  if (between & Occupied[c]) return;
  const uint64_t pinned = between & Occupied[e];
  if (pinned == 0 || (pinned & (pinned - 1)) != 0) return;
  HotSquares[e] |= pinned;
  const int code = Board[LowestBit(pinned)];
  Favour(c, &t->mg, PinBonusOpening[kind][code]);
  Favour(c, &t->eg, PinBonusEndgame[kind][code]);
}

// Square classes seen by a minor piece of colour c, from poor (1) to good (4).
struct SquareClasses {
  uint64_t poor, pawnRanks, ownMen, good;
};

SquareClasses MinorClasses(const EvalTerms *t, int c) {
  SquareClasses k;
  k.poor = t->kindAttacks[c ^ 1][PAWN] | RankMask(0) | RankMask(7);
  k.pawnRanks = (AllPawns | RankMask(1) | RankMask(6)) & ~k.poor;
  k.ownMen = Occupied[c] & ~(k.poor | k.pawnRanks);
  k.good = ~(k.poor | k.pawnRanks | k.ownMen);
  return k;
}

// Squares of the attack set that are of use to a minor piece of colour c.
uint64_t UsefulSquares(const EvalTerms *t, int c, uint64_t attacks) {
  const int e = c ^ 1;
  const uint64_t enemyPawnAttacks = t->kindAttacks[e][PAWN];
  uint64_t useful = attacks & ~(Men(PAWN, e) & enemyPawnAttacks) & ~t->blockedPawns[c];
  if (PieceMaterial[e] == 0) {
    useful &= ~enemyPawnAttacks;
  } else if ((Men(ROOK, e) | Men(QUEEN, e) | Men(KNIGHT, e)) == 0) {
    // Only bishops: pawn-guarded squares are safe on the colour they cannot reach.
    const uint64_t bishops = Men(BISHOP, e);
    if ((bishops & DarkSquares) == 0) useful &= ~(enemyPawnAttacks & DarkSquares);
    if ((bishops & LightSquares) == 0) useful &= ~(enemyPawnAttacks & LightSquares);
  }
  return useful;
}

// Penalty of a minor piece with few useful squares; q counts them weighted by
// class, stopping once it reaches 18.
void LowMobility(EvalTerms *t, int c, int s, uint64_t attacks, int code) {
  const SquareClasses k = MinorClasses(t, c);
  const uint64_t u = UsefulSquares(t, c, attacks);
  int q = 4 * PopCount64(u & k.good);
  if (code == KNIGHT || q < 18) q += 3 * PopCount64(u & k.ownMen);
  if (q >= 18) return;
  q += 2 * PopCount64(u & k.pawnRanks);
  if (q >= 18) return;
  q += PopCount64(u & k.poor);
  const int *curve = code == KNIGHT ? KnightLowMobility : BishopLowMobility;
  Favour(c, &t->r, -(MinorTrapSquare[Relative(c, s)] * curve[q] >> 6));
}

// Outpost of a minor piece that no enemy pawn can ever chase away.
void Outpost(EvalTerms *t, int c, int s, int v) {
  if (ENDING[c] || v <= 0) return;
  const int e = c ^ 1;
  if (PassedPawnMask[c][s] & AdjacentFiles[s] & Men(PAWN, e)) return;
  int bonus = v >> 1;
  const uint64_t defenders = PawnAttacks[e][s] & Men(PAWN, c);
  if (defenders) {
    const uint64_t colour = (DarkSquares & Bit(s)) ? DarkSquares : LightSquares;
    if ((defenders & (defenders - 1)) == 0 && (Men(BISHOP, e) & colour))
      bonus += v;
    else
      bonus += v + (v >> 1);
  }
  Favour(c, &t->r, bonus);
}

void EvaluateRook(EvalTerms *t, int c, int s) {
  const int e = c ^ 1, f = FileOf(s);
  const uint64_t all = Occupied[WHITE] | Occupied[BLACK];
  const PawnHashEntry &pawns = LastPawnEntry;
  // 1. file of a weak enemy pawn
  if ((pawns.WeakFiles[e] >> f) & 1) Favour(c, &t->r, RookWeakPawnFileBonus);
  // 2. boxed in along the rank
  if ((f == 0 || (all & Bit(s - 1))) && (f == 7 || (all & Bit(s + 1))))
    Favour(c, &t->r, -RookBoxedPenalty);
  // 3. open and half-open files
  const uint64_t rankSet = RankSet(s);
  const int pawnFiles = pawns.PawnFiles[WHITE] | pawns.PawnFiles[BLACK];
  if (((pawnFiles >> f) & 1) == 0) {
    Favour(c, &t->r, RookOpenFileBonus[f]);
  } else {
    if (((pawns.PawnFiles[c] >> f) & 1) == 0) Favour(c, &t->r, RookHalfOpenFileBonus);
    const int filesCrossed = int((rankSet >> (8 * RankOf(s))) & 0xFF);
    if (ENDING[e] && (filesCrossed & ~pawnFiles) == 0) Favour(c, &t->r, -RookNoOpenLinePenalty);
  }
  // 4. seventh and eighth rank
  const int rank = RelativeRank(c, s), kingRank = RelativeRank(e, KingSquare[e]);
  if (rank == 6) {
    if (kingRank == 0 || (Men(PAWN, e) & RankMask(RankOf(s)))) {
      int bonus = RookOnSeventhBonus;
      if (rankSet & (Men(ROOK, c) | Men(QUEEN, c))) bonus += RookSeventhDoubledBonus;
      const uint64_t inner = e == WHITE ? InnerRank2 : InnerRank7;
      if (kingRank == 0 && pawns.PassedVector[c] && (Occupied[e] & inner) == 0)
        bonus += RookSeventhPasserBonus;
      Favour(c, &t->r, bonus);
    }
  } else if (rank == 7 && HeavyPieces[c] > 1 && kingRank <= 1) {
    Favour(c, &t->r, RookOnEighthBonus);
  }
  // 5. mobility
  const uint64_t attacks = rankSet | FileSet(s);
  AttackedSquares[c] |= attacks;
  t->kindAttacks[c][ROOK] |= attacks;
  const int m = PopCount64(attacks & ~Occupied[c]) - 7;
  Favour(c, &t->mg, m * RookMobilityOpening);
  Favour(c, &t->eg, m * RookMobilityEndgame);
  // 6-7.
  if (!ENDING[e]) CountPieceAttack(t, c, s, ROOK, attacks);
  PinTerm(t, c, s, PIN_BY_ROOK);
}

void EvaluateKnight(EvalTerms *t, int c, int s) {
  const int e = c ^ 1;
  // 1.
  const uint64_t attacks = KnightAttacks[s];
  AttackedSquares[c] |= attacks;
  t->kindAttacks[c][KNIGHT] |= attacks;
  // 2-5.
  if (LowMobilitySquares[s]) LowMobility(t, c, s, attacks, KNIGHT);
  Outpost(t, c, s, KnightOutpost[Relative(c, s)]);
  if (!ENDING[e]) CountPieceAttack(t, c, s, KNIGHT, attacks);
  Favour(c, &t->r, PopCount64(t->blockedPawns[e]) * KnightClosedBonus);
}

void EvaluateQueen(EvalTerms *t, int c, int s) {
  const int e = c ^ 1;
  // 1. eighth and seventh rank
  const int rank = RelativeRank(c, s), kingRank = RelativeRank(e, KingSquare[e]);
  if (rank == 7 && kingRank <= 1) {
    Favour(c, &t->r, QueenOnEighthBonus);
  } else if (rank == 6 && (kingRank == 0 || (Men(PAWN, e) & RankMask(RankOf(s)))) &&
             (RankSet(s) & (Men(ROOK, c) | Men(QUEEN, c)))) {
    Favour(c, &t->r, QueenOnSeventhBonus);
  }
  // 2. mobility
  const uint64_t attacks = QueenAttackSet(s);
  AttackedSquares[c] |= attacks;
  t->kindAttacks[c][QUEEN] |= attacks;
  const int m = PopCount64(attacks & ~Occupied[c]) - 13;
  Favour(c, &t->mg, m * QueenMobilityOpening);
  Favour(c, &t->eg, m * QueenMobilityEndgame);
  // 3-4.
  if (!ENDING[e]) CountPieceAttack(t, c, s, QUEEN, attacks);
  PinTerm(t, c, s, PIN_BY_QUEEN);
}

// Rules for a colour's bishops as a group, run once before its bishop loop.
void BishopRules(EvalTerms *t, int c) {
  const int e = c ^ 1;
  const uint64_t bishops = Men(BISHOP, c), ownPawns = Men(PAWN, c), enemyPawns = Men(PAWN, e);
  // 1. trapped on a7/h7 (a2/h2): only the a-file one is tested when both are
  const int a7 = c == WHITE ? 48 : 8, h7 = c == WHITE ? 55 : 15;
  const int b6 = c == WHITE ? 41 : 17, g6 = c == WHITE ? 46 : 22;
  if (bishops & Bit(a7)) {
    if (enemyPawns & Bit(b6)) Favour(c, &t->r, -BishopTrappedPenalty);
  } else if (bishops & Bit(h7)) {
    if (enemyPawns & Bit(g6)) Favour(c, &t->r, -BishopTrappedPenalty);
  }
  // 2. own pawns on the single bishop's colour, and those that cannot advance
  if ((bishops & (bishops - 1)) == 0) {
    const uint64_t colour = (bishops & DarkSquares) ? DarkSquares : LightSquares;
    const uint64_t onColour = ownPawns & colour;
    const uint64_t stops = (Occupied[WHITE] | Occupied[BLACK]) | t->kindAttacks[e][PAWN];
    const uint64_t fixed = onColour & (c == WHITE ? stops >> 8 : stops << 8);
    const int x = PopCount64(onColour), y = PopCount64(fixed);
    Favour(c, &t->mg, -(x * BishopPawnColourOpening + y * BishopFixedPawnColourOpening));
    Favour(c, &t->eg, -(x * BishopPawnColourEndgame + y * BishopFixedPawnColourEndgame));
  }
  // 3. pawns on both wings against no bishop
  if (PieceMaterial[c] < 7 && Men(BISHOP, e) == 0 && (AllPawns & FILES_F_TO_H) &&
      (AllPawns & FILES_A_TO_C))
    Favour(c, &t->r, BishopBothWingsBonus);
  // 4. fianchetto of the king's bishop
  const int king = KingSquare[c];
  const int g2 = c == WHITE ? 14 : 54, g3 = c == WHITE ? 22 : 46;
  const uint64_t homes = c == WHITE ? Bit(5) | Bit(7) | Bit(14) : Bit(61) | Bit(63) | Bit(54);
  if (!ENDING[c] && FileOf(king) >= 5 && (ownPawns & Bit(g2)) == 0 && (ownPawns & Bit(g3)) &&
      (KingAttacks[king] & Bit(g2)) && (bishops & homes))
    Favour(c, &t->r, FianchettoBonus);
}

void EvaluateBishop(EvalTerms *t, int c, int s) {
  const int e = c ^ 1;
  // 1-2.
  const uint64_t attacks = BishopAttackSet(s);
  AttackedSquares[c] |= attacks;
  t->kindAttacks[c][BISHOP] |= attacks;
  if (!ENDING[e]) CountPieceAttack(t, c, s, BISHOP, attacks);
  // 3. mobility over empty squares
  const int m = PopCount64(attacks & ~(Occupied[WHITE] | Occupied[BLACK])) - 6;
  Favour(c, &t->mg, m * BishopMobilityOpening);
  Favour(c, &t->eg, m * BishopMobilityEndgame);
  // 4-6.
  PinTerm(t, c, s, PIN_BY_BISHOP);
  if (LowMobilitySquares[s]) LowMobility(t, c, s, attacks, BISHOP);
  Outpost(t, c, s, BishopOutpost[Relative(c, s)]);
}

typedef void (*PieceRule)(EvalTerms *t, int colour, int square);

// Every man of a kind, Black's first, lowest square first.
void ForEachMan(EvalTerms *t, int code, PieceRule rule) {
  for (int c = BLACK; c >= WHITE; c--) {
    uint64_t men = Men(code, c);
    while (men) rule(t, c, PopLowestBit(men));
  }
}

}  // namespace

void EvaluatePieceTerms(EvalTerms *t) {
  // 1. rooks, then the pawn storms against the king zones
  ForEachMan(t, ROOK, EvaluateRook);
  EvaluatePawnStorms(t);
  // 2. pawn attack sets and blocked pawns
  const uint64_t whitePawns = Men(PAWN, WHITE), blackPawns = Men(PAWN, BLACK);
  for (int c = WHITE; c <= BLACK; c++) {
    t->kindAttacks[c][PAWN] = PawnAttackSet(c, Men(PAWN, c));
    AttackedSquares[c] |= t->kindAttacks[c][PAWN];
  }
  t->blockedPawns[WHITE] = whitePawns & ((Occupied[BLACK] | whitePawns) >> 8);
  t->blockedPawns[BLACK] = blackPawns & ((Occupied[WHITE] | blackPawns) << 8);
  // 3. knights, queens, bishops with the bishop rules
  ForEachMan(t, KNIGHT, EvaluateKnight);
  ForEachMan(t, QUEEN, EvaluateQueen);
  for (int c = BLACK; c >= WHITE; c--) {
    uint64_t bishops = Men(BISHOP, c);
    if (bishops) BishopRules(t, c);
    while (bishops) EvaluateBishop(t, c, PopLowestBit(bishops));
  }
}
