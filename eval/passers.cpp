// Passed pawns, now that the pieces are known: value by file and rank, king
// distances and a safe next step, rooks behind, king support, runaways
// against a weak defender, the cornered rook pawn and several passers against
// a lone knight or a bare king. The race rules live in pawn_races.cpp.
#include "eval/eval.h"
#include "search/search.h"

// Optimism of the passer's side, by relative rank - 1.
const int PassedPawnRankBonus[8] = {0, 2, 2, 10, 50, 200, 400, 0};

// Weight of the runaway bonus by the defender's PieceMaterial 0..8.
const int RunawayScale[9] = {8, 8, 8, 8, 8, 6, 6, 6, 3};

// Runaway bonus by square, for Black's pawns (White reads 63 - s): rook
// files first, then the others, by relative rank.
const int RunawayBase[64] = {
    0,  0,  0,  0,  0,  0,  0,  0,  // rank 1
    30, 45, 45, 45, 45, 45, 45, 30, // rank 2: relative rank 7
    20, 35, 35, 35, 35, 35, 35, 20, // rank 3
    10, 25, 25, 25, 25, 25, 25, 10, // rank 4
    5,  15, 15, 15, 15, 15, 15, 5,  // rank 5
    2,  5,  5,  5,  5,  5,  5,  2,  // rank 6
    1,  3,  3,  3,  3,  3,  3,  1,  // rank 7: relative rank 2
    0,  0,  0,  0,  0,  0,  0,  0,  // rank 8
};

// A rook pawn one step from queening, Black's view: a2 and h2.
const uint8_t CorneredRookPawn[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, //
    1, 0, 0, 0, 0, 0, 0, 1, //
};

namespace {

inline uint64_t Bit(int s) { return uint64_t(1) << s; }
// The tables by square are written for Black.
inline int TableSquare(int c, int s) { return c == BLACK ? s : 63 - s; }

// The cheapest attacker of colour c in set, pawns first, lowest square first
// within a kind; takes it out of set and adds the slider it uncovers behind
// itself as seen from t. Returns its exchange value, 0 when c has none.
int TakeCheapest(int c, uint64_t &set, int t) {
  static const int order[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
  static const int value[6] = {1, 3, 3, 5, 9, 200};
  for (int i = 0; i < 6; i++) {
    const uint64_t mine = set & PieceBitBoards[2 * order[i] + c];
    if (!mine) continue;
    const int sq = LowestBit(mine);
    set &= ~Bit(sq);
    if (order[i] != KNIGHT && order[i] != KING) set |= SliderBehindFn[Direction[t][sq]](sq);
    return value[i];
  }
  return 0;
}

// True when colour c's only attacker left in set is its king.
inline bool OnlyKingLeft(int c, uint64_t set) {
  return (set & Occupied[c]) == (set & PieceBitBoards[2 * KING + c]) && (set & Occupied[c]);
}

// The step of the pawn of colour c on s, by exchanging on the square in front
// without making moves; 1 when it keeps its material.
int SafePawnStep(int c, int s) {
  const int o = c ^ 1;
  const int t = s + PawnForward(c);
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
  // 1. a blocked pawn does not step
  if (occupied & Bit(t)) return 0;
  // 2. every man that bears on t, and the slider behind the pawn on its file
  uint64_t attackers = (PieceBitBoards[2 * PAWN + o] & PawnAttacks[c][t]) |
                       (PieceBitBoards[2 * PAWN + c] & PawnAttacks[o][t]) |
                       ((PieceBitBoards[2 * KNIGHT + WHITE] | PieceBitBoards[2 * KNIGHT + BLACK]) & KnightAttacks[t]) |
                       (BishopsQueens & BishopAttackSet(t)) | (RooksQueens & RookAttackSet(t)) |
                       ((PieceBitBoards[2 * KING + WHITE] | PieceBitBoards[2 * KING + BLACK]) & KingAttacks[t]);
  attackers &= ~(Bit(s) | Bit(t));
  attackers |= SliderBehindFn[Direction[t][s]](s);
  // 3. nobody to fight over the square
  if (!attackers) return 1;
  // 4. the exchange, the defender taking first
  int v = -1;
  for (;;) {
    const int taken = TakeCheapest(o, attackers, t);
    if (!taken) return 1;
    v += taken;
    if (v < 0) return 0;
    if (OnlyKingLeft(c, attackers) && v > 100) return 1;
    const int retaken = TakeCheapest(c, attackers, t);
    if (!retaken) return 0;
    v -= retaken;
    if (v >= 0) return 1;
  }
}

enum DefenderKind { GENERAL_DEFENDER, KNIGHT_DEFENDER, PAWN_DEFENDER };

DefenderKind KindOfDefender(int d) {
  if (PieceMaterial[d] == 0) return PAWN_DEFENDER;
  if (PieceBitBoards[2 * ROOK + d] | PieceBitBoards[2 * QUEEN + d] | PieceBitBoards[2 * BISHOP + d])
    return GENERAL_DEFENDER;
  return KNIGHT_DEFENDER;
}

// Safe step of a passer against the general or knight defender.
bool PasserStepIsSafe(int c, int s, DefenderKind kind) {
  if (c == WHITE) return IsSafePawnPush(s) != 0;
  if (kind != KNIGHT_DEFENDER) return IsSafeBlackPawnPush(s) != 0;
  const int saved = SideToMove;
  SideToMove = BLACK;
  const int safe = CaptureIsSafe(s - 8, s, PAWN, EMPTY, EMPTY);
  SideToMove = saved;
  return safe != 0;
}

// Step 2 for one passer of colour c on s; returns the new score r.
int EvaluatePasser(int c, int s, DefenderKind kind, int &counted, int r, int A[2], int B[2]) {
  const int d = c ^ 1;
  const int f = s & 7;
  const int rank = PawnRelativeRank(c, s);
  const int w = RankWeight[rank - 1];
  const int ts = TableSquare(c, s);
  const int front = s + PawnForward(c);
  const int ownKing = KingSquare[c], enemyKing = KingSquare[d];
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];

  // 1-2. rank bonus and the value by file and rank
  optimism[c] += PassedPawnRankBonus[rank - 1];
  A[d] -= InterpolateByRank(PassedPawnOpeningLow[f], PassedPawnOpeningHigh[f], rank - 1);
  B[d] -= PassedPawnEndgameBase[f];

  // 3. advanced passer: a safe step and the kings' distances to the front square
  if (rank >= 4) {
    int extra = PassedPawnEndgameHigh[f] - PassedPawnEndgameBase[f];
    if (kind != PAWN_DEFENDER && !(occupied & Bit(front)) && PasserStepIsSafe(c, s, kind)) {
      extra += PasserSafePushBonus;
      A[d] -= InterpolateByRank(0, PasserSafePushBonus >> 1, rank - 1);
      if (rank == 7) {
        A[d] -= PasserSafePushBonus >> 2;
        extra += PasserSafePushBonus >> 1;
      }
    }
    extra -= PasserOwnKingDistance * Distance[front][ownKing];
    extra += PasserEnemyKingDistance * Distance[front][enemyKing];
    if (extra > 0) B[d] -= (extra * w + 128) / 256;
  }

  // 4. the first man behind the passer on its file
  const uint64_t behind = (c == WHITE ? FileBelow[s] : FileAbove[s]) & occupied;
  if (behind) {
    const int sq = c == WHITE ? HighestBit(behind) : LowestBit(behind);
    if (Board[sq] == ROOK) {
      if (Occupied[c] & Bit(sq)) {
        int bonus = RookBehindOwnPasser[ts];
        if (Occupied[d] & Bit(front)) bonus >>= 1;
        r += InFavourOf(c, bonus);
      } else {
        r -= InFavourOf(c, RookBehindEnemyPasser[ts]);
      }
    }
  }

  // 5. runaway against a weak defender
  const int material = PieceMaterial[d];
  bool runs = false; // the runaway probe said the pawn wins
  if (kind == KNIGHT_DEFENDER || (kind == GENERAL_DEFENDER && material < RUNAWAY_MATERIAL_LIMIT)) {
    counted++;
    if (!(PawnPath(c, s) & occupied)) {
      runs = LookupRunawayPawn(BitbaseSide(c), BitbaseSquare(c, s), BitbaseSquare(c, ownKing), BitbaseSquare(c, enemyKing),
                               &EvalSymmetric) != 0;
      const bool kingUpFront = c == WHITE ? (ownKing >> 3) >= (s >> 3) : (ownKing >> 3) <= (s >> 3);
      if (runs && material < RUNAWAY_MATERIAL_LIMIT && kingUpFront &&
          Distance[ownKing][s] < Distance[enemyKing][s])
        r += InFavourOf(c, (RunawayScale[material] * RunawayBase[ts]) >> 3);
    }
    if (kind == KNIGHT_DEFENDER && runs) KnightDefenderRace(c, s);
  } else if (kind == PAWN_DEFENDER) {
    counted++;
  }

  // 6. support of the own king beside the passer
  const int kingFile = ownKing & 7;
  if (kingFile - f <= 1 && f - kingFile <= 1) {
    const int ahead = c == WHITE ? (ownKing >> 3) - (s >> 3) : (s >> 3) - (ownKing >> 3);
    bool supports = true;
    int support = 0;
    if (ahead > 0)
      support = PasserKingSupport[ts];
    else if (ahead == 0)
      support = PasserKingSupport[ts] >> 1;
    else if (ahead == -1 && !((PieceBitBoards[2 * QUEEN + d] | PieceBitBoards[2 * BISHOP + d]) & Bit(front)))
      support = PasserKingSupport[ts] >> 2;
    else
      supports = false;
    if (supports) {
      r += InFavourOf(c, support);
      if (ProbeRunawayPawn(BitbaseSide(c), BitbaseSquare(c, s), BitbaseSquare(c, ownKing), BitbaseSquare(c, enemyKing),
                           &EvalSymmetric))
        WinningPasserCount[c]++;
    }
  }

  // 7. a rook pawn whose own king sits in front of it in the corner
  if (CorneredRookPawn[ts] && (PawnPath(c, s) & Bit(ownKing))) r -= InFavourOf(c, CORNERED_ROOK_PAWN_PENALTY);

  // 8. unstoppable passers and pawn endings
  if (kind == PAWN_DEFENDER) r = PawnDefenderPasser(c, s, r);
  return r;
}

} // namespace

int InterpolateByRank(int a, int b, int r) { return a + ((b - a) * RankWeight[r] + 128) / 256; }

int IsSafePawnPush(int s) { return SafePawnStep(WHITE, s); }

int IsSafeBlackPawnPush(int s) { return SafePawnStep(BLACK, s); }

int EvaluatePassedPawns(int r, int A[2], int B[2]) {
  ResetPawnRaces();
  // 1. Black's passers, then White's; one pawn per file, the most advanced
  for (int c = BLACK; c >= WHITE; c--) {
    if (!LastPawnEntry.PassedVector[c]) continue;
    const int d = c ^ 1;
    const DefenderKind kind = KindOfDefender(d);
    if (kind == PAWN_DEFENDER) PreparePawnDefender(c);
    int counted = 0;
    uint64_t set = PassedPawns[c];
    while (set) {
      // the most advanced rank first, and within it the lower file first for
      // both colours, so that equal race counts pick the same racer in the
      // colour-mirrored position
      int s = LowestBit(set);
      if (c == WHITE) s = LowestBit(set & (uint64_t(0xFF) << (HighestBit(set) & 56)));
      set &= ~FilesOfSet[1 << (s & 7)];
      r = EvaluatePasser(c, s, kind, counted, r, A, B);
    }
    // 3. several passers against a weak defender
    if (PieceMaterial[d] <= WEAK_DEFENDER_MATERIAL && counted > 1) {
      if (PieceMaterial[d] == 0)
        r += InFavourOf(c, (counted - 1) * PasserBareKingBonus);
      else if (PieceCount[2 * KNIGHT + d] == 1)
        r += InFavourOf(c, counted * PasserKnightDefenderBonus);
    }
  }
  // the race rules of both colours
  return SettlePawnRaces(r);
}
