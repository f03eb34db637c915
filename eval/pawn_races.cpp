// Passers that cannot be stopped and the race between them: the race count of
// each side, pawn-ending bonuses from the KPK bitbase, two passers too far
// apart for one king, and who queens first, down to whether the first new
// queen checks the other king or covers the other promotion square.
#include "eval/eval.h"

int RaceCount[2];
int RacerSquare[2];
int WinningPasserCount[2];

namespace {

// State of one EvaluatePassedPawns call beyond the race counts.
int LeftmostPasser[2];   // square, -1 for none (pawn defender only)
int RightmostPasser[2];
bool OppositionFlag[2];  // the defender's king is held on its first rank
uint64_t SafeStepPawns[2]; // the defender's pawns that can still step, by passer colour

// Pawn-ending bonuses by the passer's relative rank 1..8.
const int PawnEndingAllBlocked[9] = {0, 0, 6, 12, 19, 150, 350, 600, 0};
const int PawnEndingNoSafeStep[9] = {0, 0, 6, 6, 12, 32, 64, 80, 0};
const int PawnEndingPasser[9] = {0, 0, 1, 1, 3, 4, 5, 6, 0};
// Loose enemy pawns a new queen can pick up, by their count.
const int LoosePawnRaceBonus[LOOSE_PAWN_TABLE_SIZE] = {0, 2, 5, 6, 7, 8, 9, 10, 11};
const int LoosePawnCheckBonus[LOOSE_PAWN_TABLE_SIZE] = {0, 15, 35, 40, 45, 50, 55, 60, 65};

inline uint64_t Bit(int s) { return uint64_t(1) << s; }
inline uint64_t Pawns(int c) { return PieceBitBoards[2 * PAWN + c]; }
// Moves a pawn of c on s still needs to reach its last rank.
inline int MovesToQueen(int c, int s) { return c == WHITE ? 7 - (s >> 3) : s >> 3; }
// The same, counting the move in hand when c is to move (and the double step).
inline int MovesInHand(int c, int s) {
  int n = MovesToQueen(c, s);
  if (SideToMove == c) n -= PawnRelativeRank(c, s) == 2 ? 2 : 1;
  return n;
}
// Outside-passer codes of MajorityCode that favour colour c.
inline int MajorityCodesOf(int c) { return c == WHITE ? (1 | 2 | 16) : (4 | 8 | 32); }
// Squares attacked by the pawns of colour c.
uint64_t PawnAttackSet(int c) {
  uint64_t set = 0;
  for (uint64_t p = Pawns(c); p;) set |= PawnAttacks[c][PopLowestBit(p)];
  return set;
}

// Step 2: the defender's pawns whose next step is free and not lost.
uint64_t ComputeSafeSteps(int c) {
  const int d = c ^ 1;
  uint64_t safe = 0;
  for (uint64_t p = Pawns(d) & PAWN_RANKS; p;) {
    const int q = PopLowestBit(p);
    const int front = q + PawnForward(d);
    if (AllPawns & Bit(front)) continue;
    const bool attacked = (Pawns(c) & PawnAttacks[d][front]) != 0;
    const bool defended = (Pawns(d) & PawnAttacks[c][front]) != 0;
    if (!attacked || defended) safe |= Bit(q);
  }
  return safe;
}

// Step 4.3.4 and its mirror: both racers arrive together and colour q queens
// first; count is q's race count. Returns the new r.
int FirstQueen(int q, int count, int r) {
  const int o = q ^ 1;
  const int racer = RacerSquare[q], otherRacer = RacerSquare[o];
  const int lastRank = q == WHITE ? 56 : 0;
  const int promotion = lastRank + (racer & 7);
  const int otherPromotion = (o == WHITE ? 56 : 0) + (otherRacer & 7);
  const int otherKing = KingSquare[o];
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
  const uint64_t queen = QueenAttackSet(promotion);
  const int win = InFavourOf(q, NarrowRaceBonus + RACE_BASE - RACE_STEP * count);

  // the new queen checks, or the king stands open on the racer's file
  if ((queen & Bit(otherKing)) ||
      ((otherKing & 7) == (racer & 7) && !(StrictlyBetween[otherKing][racer] & occupied)))
    return r + win;
  // the new queen covers the other promotion square the king cannot guard
  const bool covers = (queen & Bit(otherPromotion)) ||
                      ((racer & 7) == (otherRacer & 7) && !(StrictlyBetween[racer][otherRacer] & occupied));
  if (covers && !((KingAttacks[otherKing] | Bit(otherKing)) & Bit(otherPromotion))) return r + win;
  if (PieceMaterial[o] != 0) return r;
  // the king in front of its own racer is checked along the back rank
  const int kingRank = otherKing >> 3;
  if (kingRank >= 2 && kingRank <= 5 && (otherKing & 7) == (otherRacer & 7)) {
    const int edge = lastRank + (otherRacer & 7);
    if ((edge == promotion || (RankSet(promotion) & Bit(edge))) && edge != KingSquare[q] &&
        !(StrictlyBetween[edge][otherKing] & occupied))
      return r + win;
  }
  if (PieceCount[2 * PAWN + o] < 2) return r;
  // loose pawns the queen can collect, better with a safe check on the way
  const uint64_t loose =
      Pawns(o) & ~PawnAttackSet(o) & ~KingAttacks[otherKing] & ~Bit(otherRacer);
  if (!loose) return r;
  int n = PopCount(loose);
  if (n >= LOOSE_PAWN_TABLE_SIZE) n = LOOSE_PAWN_TABLE_SIZE - 1;
  const uint64_t covered = KingAttacks[KingSquare[q]] | PawnAttackSet(q);
  const uint64_t checks = queen & QueenAttackSet(otherKing) & ~QueenAttackSet(otherPromotion) & ~Occupied[q] &
                          ~PawnAttackSet(o) & ~(KingAttacks[otherKing] & ~covered);
  return r + InFavourOf(q, checks ? LoosePawnCheckBonus[n] : LoosePawnRaceBonus[n]);
}

// Step 4.1 for colour c: two passers too far apart for the king.
void FarApartPassers(int c) {
  const int L = LeftmostPasser[c], R = RightmostPasser[c];
  if (L < 0 || R < 0 || (R & 7) - (L & 7) < 2) return;
  const int king = KingSquare[c];
  const int winL =
      ProbeRunawayPawn(BitbaseSide(c), BitbaseSquare(c, L), BitbaseSquare(c, king), BitbaseSquare(c, R), &EvalSymmetric);
  const int winR =
      ProbeRunawayPawn(BitbaseSide(c), BitbaseSquare(c, R), BitbaseSquare(c, king), BitbaseSquare(c, L), &EvalSymmetric);
  if (!winL && !winR) return;
  int nL = MovesInHand(c, L), nR = MovesInHand(c, R);
  if (PawnPath(c, L) & Bit(king))
    nL++;
  else if (PawnPath(c, R) & Bit(king))
    nR++;
  const int m = nL >= nR ? nL : nR;
  if (m < RaceCount[c]) {
    RaceCount[c] = m;
    RacerSquare[c] = nL >= nR ? L : R;
  }
}

} // namespace

void ResetPawnRaces() {
  for (int c = 0; c < 2; c++) {
    RaceCount[c] = NO_RACE;
    RacerSquare[c] = -1;
    WinningPasserCount[c] = 0;
    LeftmostPasser[c] = -1;
    RightmostPasser[c] = -1;
    OppositionFlag[c] = false;
    SafeStepPawns[c] = 0;
  }
}

void KnightDefenderRace(int c, int s) {
  const int d = c ^ 1;
  // 1. where the pawn stands once it has used the move in hand
  EvalSymmetric = 0;
  int p = s;
  if (SideToMove == c) p += PawnForward(c) * (PawnRelativeRank(c, s) == 2 ? 2 : 1);
  const int n = MovesToQueen(c, p);
  const int king = KingSquare[c];
  // 2. a knight that reaches the path in time, or forks its way back
  for (uint64_t knights = PieceBitBoards[2 * KNIGHT + d]; knights;) {
    const int k = PopLowestBit(knights);
    bool stops;
    if (n > 0) {
      // the intercept table is built for Black's pawns
      const int bp = c == BLACK ? p : 63 - p, bk = c == BLACK ? king : 63 - king, bn = c == BLACK ? k : 63 - k;
      stops = (KnightIntercept[bp][bk] & Bit(bn)) != 0;
    } else {
      stops = (KnightAttacks[k] & Bit(p)) || (KnightAttacks[k] & KnightAttacks[p] & KnightAttacks[king]);
    }
    if (stops) return;
  }
  // 3.
  if (n < RaceCount[c]) {
    RaceCount[c] = n;
    RacerSquare[c] = s;
  }
}

void PreparePawnDefender(int c) {
  const int d = c ^ 1;
  const PawnHashEntry &e = LastPawnEntry;
  SafeStepPawns[c] = 0;
  if (e.PawnFiles[d] && !e.PassedVector[d] && !(e.MajorityCode & MajorityCodesOf(d)))
    SafeStepPawns[c] = ComputeSafeSteps(c);
  // the defending king on its first rank, c's king two squares in front of it
  // on its file and a pawn of c between them
  const int dk = KingSquare[d], ck = KingSquare[c];
  const bool firstRank = d == WHITE ? (dk >> 3) == 0 : (dk >> 3) == 7;
  OppositionFlag[c] = firstRank && ck == dk + 2 * PawnForward(d) && (Pawns(c) & Bit(dk + PawnForward(d)));
}

int PawnDefenderPasser(int c, int s, int r) {
  const int d = c ^ 1;
  const int f = s & 7;
  const int rank = PawnRelativeRank(c, s);
  const int ownKing = KingSquare[c], enemyKing = KingSquare[d];
  const uint64_t path = PawnPath(c, s);
  const bool toMove = SideToMove == c;

  // 1. the outermost passers
  if (LeftmostPasser[c] < 0 || f < (LeftmostPasser[c] & 7)) LeftmostPasser[c] = s;
  if (RightmostPasser[c] < 0 || f > (RightmostPasser[c] & 7)) RightmostPasser[c] = s;

  // 2-3. does the pawn race at all
  bool races = false;
  if (Occupied[d] & path) {
    // blocked by the defender: pawn ending only
  } else if (Occupied[c] & path) {
    if (PawnRaceMasks[c][toMove ? 0 : 1][s] & Bit(enemyKing))
      EvalSymmetric = 0;
    else
      races = true;
  } else if (OppositionFlag[c] && enemyKing != s + PawnForward(c)) {
    races = true;
  } else {
    EvalSymmetric = 0;
    races = LookupRunawayPawn(BitbaseSide(c), BitbaseSquare(c, s), BitbaseSquare(c, ownKing), BitbaseSquare(c, enemyKing),
                              &EvalSymmetric) != 0;
  }

  // 4. race count
  if (races) {
    EvalSymmetric = 0;
    int n = MovesInHand(c, s);
    const int k = PopCount(Occupied[c] & path);
    if (k >= 1) {
      const int fileGap = (ownKing & 7) > (enemyKing & 7) ? (ownKing & 7) - (enemyKing & 7) : (enemyKing & 7) - (ownKing & 7);
      if ((f == 0 || f == 7) && (path & Bit(ownKing)) && fileGap <= (toMove ? 2 : 3)) {
        n = NO_RACE;
      } else {
        n += k;
        if (n > (toMove ? 8 : 7)) {
          n = NO_RACE;
        } else {
          // the pawn as if it stood as far back as its own men cost it
          const int back = toMove ? k - 1 : k;
          const int row = (s >> 3) - (c == WHITE ? back : -back);
          if (row < 0 || row > 7)
            n = NO_RACE; // further back than the board: no runaway to claim
          else if (PawnRaceMasks[c][1][8 * row + f] & Bit(enemyKing))
            n = NO_RACE;
        }
      }
    } else if (PassedPawnMask[c][s] & Bit(enemyKing)) {
      n -= 1;
    }
    if (n < RaceCount[c]) {
      RaceCount[c] = n;
      RacerSquare[c] = s;
    }
  }

  // 5. pawn endings the KPK bitbase calls won
  const PawnHashEntry &e = LastPawnEntry;
  if (e.PawnFiles[d] && !e.PassedVector[d] && !(Pawns(c) & path) &&
      ProbeKpk(BitbaseSide(c), BitbaseSquare(c, s), BitbaseSquare(c, ownKing), BitbaseSquare(c, enemyKing), &EvalSymmetric)) {
    const uint64_t fronts = d == WHITE ? Pawns(d) << 8 : Pawns(d) >> 8;
    if (!(fronts & ~AllPawns)) r += InFavourOf(c, PawnEndingAllBlocked[rank]);
    if (!(e.MajorityCode & MajorityCodesOf(d))) {
      if (!SafeStepPawns[c]) r += InFavourOf(c, PawnEndingNoSafeStep[rank]);
      r += InFavourOf(c, PawnEndingPasser[rank]);
    }
  }
  return r;
}

int SettlePawnRaces(int r) {
  // 1. two passers far apart, White first
  FarApartPassers(WHITE);
  FarApartPassers(BLACK);
  // 2. passers the king-support rule found winning, Black first
  for (int c = BLACK; c >= WHITE; c--) {
    const int material = PieceMaterial[c ^ 1];
    if (material > (RUNAWAY_PASSER_BONUS_SIZE - 1) || WinningPasserCount[c] == 0) continue;
    r += InFavourOf(c, WinningPasserCount[c] == 1 ? RunawayPasserBonusOne[material] : RunawayPasserBonusMany[material]);
  }
  // 3. the race
  int b = RaceCount[BLACK], w = RaceCount[WHITE];
  if (b == NO_RACE && w == NO_RACE) return r;
  EvalSymmetric = 0;
  if (SideToMove == WHITE && w != NO_RACE) w++;
  if (SideToMove == BLACK && b != NO_RACE) b++;
  if (w == NO_RACE) return r + WonEndingBonus + RACE_BASE - RACE_STEP * b;
  if (b == NO_RACE) return r - (WonEndingBonus + RACE_BASE - RACE_STEP * w);
  if (SideToMove == BLACK) b--;
  // from here w = b means White queens one ply before Black
  if (w < b) return r - ((w < b - 1 ? WonEndingBonus : NarrowRaceBonus) + RACE_BASE - RACE_STEP * w);
  if (b < w - 1) {
    const int bMoves = SideToMove == BLACK ? b + 1 : b;
    return r + (b < w - 2 ? WonEndingBonus : NarrowRaceBonus) + RACE_BASE - RACE_STEP * bMoves;
  }
  if (w == b) return FirstQueen(WHITE, w, r);
  // Black's amount counts Black's own moves too, as in the won race above;
  // without the move in hand the mirrored position would score 8 less.
  if (b == w - 1) return FirstQueen(BLACK, SideToMove == BLACK ? b + 1 : b, r);
  return r;
}
