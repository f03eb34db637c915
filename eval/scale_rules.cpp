// Endgame scale rules: shrink the blended score s (Black's view) in endings
// whose material or pawn placement makes a win unlikely, then clamp for a
// side that cannot win.
#include "eval/eval.h"

// s * f >> 8: rounds towards minus infinity, leaves EvalScale alone.
static int ScoreOnly(int s, int factor) { return (s * factor) >> 8; }

// s, EvalScale and OtherSideEval scaled alike, truncating.
static int FullScale(int s, int factor) {
  OtherSideEval = OtherSideEval * factor / 256;
  return ScaleScore(s, factor);
}

static uint64_t PawnsOf(int colour) { return PieceBitBoards[2 * PAWN + colour]; }

static bool KingInFront(int king, int pawnColour, int pawn) { return PassedPawnMask[pawnColour][pawn] >> king & 1; }

// The lowest pawn of the rank of the given pawn.
static int FirstOnRank(int colour, int pawn) { return LowestBit(PawnsOf(colour) & (uint64_t(0xFF) << (pawn & 56))); }

int FrontPawn(int colour) {
  const uint64_t pawns = PawnsOf(colour);
  return colour == WHITE ? FirstOnRank(WHITE, HighestBit(pawns)) : LowestBit(pawns);
}

int RearPawn(int colour) {
  const uint64_t pawns = PawnsOf(colour);
  return colour == WHITE ? LowestBit(pawns) : FirstOnRank(BLACK, HighestBit(pawns));
}

// The side with exactly two pawns, or -1.
static int SideWithTwoPawns() {
  if (PieceCount[2 * PAWN + WHITE] == 2) return WHITE;
  if (PieceCount[2 * PAWN + BLACK] == 2) return BLACK;
  return -1;
}

// White has few pieces of one sort: at most one minor and nothing heavy, or
// heavy pieces only.
static bool WhiteHasOneSort() {
  return (MinorPieces[WHITE] <= 1 && HeavyPieces[WHITE] == 0) || (HeavyPieces[WHITE] > 0 && MinorPieces[WHITE] == 0);
}

// 2. Three pawns: two against one, no passers, equal pieces.
static int ThreePawnRules(int s) {
  EvalSymmetric = 0;
  const int a = SideWithTwoPawns();
  if (a < 0 || LastPawnEntry.PassedVector[WHITE] || LastPawnEntry.PassedVector[BLACK]) return s;
  if (PieceMaterial[WHITE] != PieceMaterial[BLACK]) return s;
  const int d = ChangeSide(a), defenderKing = KingSquare[d];
  const int front = FrontPawn(a), rear = RearPawn(a);
  if (WhiteHasOneSort()) {
    if (PieceMaterial[WHITE] > 0 && PieceMaterial[WHITE] < 10 && KingInFront(defenderKing, a, front) &&
        KingInFront(defenderKing, a, rear))
      return ScoreOnly(s, ExtraPawnBlockedFactor);
    return s;
  }
  if (HeavyPieces[WHITE] != HeavyPieces[BLACK]) return s;
  bool runs;
  if (HeavyPieces[WHITE] == 0) runs = PawnSideRunawayLookup(a, front) != 0;
  else runs = !KingInFront(defenderKing, a, front) && !KingInFront(defenderKing, a, rear);
  const bool guarded = (KingAttacks[defenderKing] & PawnsOf(d)) != 0;
  if (PieceBitBoards[2 * BISHOP + d])
    return ScoreOnly(s, runs ? ExtraPawnRunsBishopFactor : guarded ? ExtraPawnGuardedBishopFactor : ExtraPawnHeldBishopFactor);
  return ScoreOnly(s, runs ? ExtraPawnRunsFactor : guarded ? ExtraPawnGuardedFactor : ExtraPawnHeldFactor);
}

// 2. One pawn in all, equal pieces.
static int OnePawnRules(int s) {
  EvalSymmetric = 0;
  if (PieceMaterial[WHITE] != PieceMaterial[BLACK] || HeavyPieces[WHITE] != HeavyPieces[BLACK]) return s;
  const int a = PawnsOf(WHITE) ? WHITE : BLACK, d = ChangeSide(a);
  const int p = LowestBit(PawnsOf(a));
  const bool inFront = KingInFront(KingSquare[d], a, p);
  if (WhiteHasOneSort()) {
    if (PieceMaterial[WHITE] > 0 && PieceMaterial[WHITE] < 10)
      return ScoreOnly(s, inFront ? OnePawnKingInFrontFactor : OnePawnKingAsideFactor);
    return s;
  }
  const bool runs = HeavyPieces[WHITE] == 0 ? PawnSideRunawayLookup(a, p) != 0 : !inFront;
  if (PieceBitBoards[2 * BISHOP + d]) return ScoreOnly(s, runs ? OnePawnRunsBishopFactor : OnePawnHeldBishopFactor);
  return ScoreOnly(s, runs ? OnePawnRunsFactor : OnePawnHeldFactor);
}

// 5. Rook and pawn against rook: the defending king in front, the own king
//    away from its pawn.
static int RookPawnVsRook(int s) {
  const int a = PawnsOf(WHITE) ? WHITE : BLACK, d = ChangeSide(a);
  const int p = LowestBit(PawnsOf(a));
  const int defender = KingSquare[d], own = KingSquare[a];
  if (KingInFront(defender, a, p)) {
    const int file = FileOf(p), edge = file < 4 ? file : 7 - file;
    s = FullScale(s, edge == 0 ? RookPawnEdgeFactor : edge == 1 ? RookPawnKnightFileFactor : RookPawnCentreFactor);
  }
  const bool behind = a == WHITE ? RankOf(own) < RankOf(p) : RankOf(own) > RankOf(p);
  const int fileGap = FileOf(own) - FileOf(p);
  if (behind || fileGap > 1 || fileGap < -1) s = FullScale(s, RookPawnUnsupportedFactor);
  return s;
}

// 6. Pawn race: a pawn up with equal light material and no pawn that runs.
static int PawnRaceRule(int s) {
  const int pm = PieceMaterial[WHITE];
  if (pm > 5 || pm != PieceMaterial[BLACK] || PieceCount[2 * PAWN + WHITE] + PieceCount[2 * PAWN + BLACK] != 3) return s;
  if (PopCount64(LastPawnEntry.PassedVector[WHITE]) > 1 || PopCount64(LastPawnEntry.PassedVector[BLACK]) > 1) return s;
  if (PieceBitBoards[2 * KNIGHT + WHITE] || PieceBitBoards[2 * KNIGHT + BLACK]) return s;
  const int a = SideWithTwoPawns();
  if (a < 0) return s;
  if (pm == 0) {
    const int files = LastPawnEntry.PawnFiles[a];
    if (files != 0x03 && files != 0xC0) return s;
    EvalSymmetric = 0;
  }
  const int enemyKing = KingSquare[ChangeSide(a)];
  for (uint64_t set = PawnsOf(a); set;) {
    const int p = a == WHITE ? PopHighestBit(set) : PopLowestBit(set);
    if (pm == 5 ? !KingInFront(enemyKing, a, p) : PawnSideRunaway(a, p) != 0) return s;
  }
  if (pm == 0) return FullScale(s, PawnRacePawnEndingFactor);
  return FullScale(s, LastPawnEntry.PassedVector[a] ? PawnRacePasserFactor : PawnRaceNoPasserFactor);
}

// 7. Opposite-coloured bishops.
static int OppositeBishopRules(int s) {
  if (!OppositeBishops()) return s;
  const int k = PieceCount[2 * PAWN + BLACK] - PieceCount[2 * PAWN + WHITE];
  const bool manyPawns = k >= 3 || k <= -3;
  const int pw = PieceMaterial[WHITE], pb = PieceMaterial[BLACK];
  if (pw == 3 && pb == 3) return FullScale(s, manyPawns ? OppositeBishopsPawnsFactor : OppositeBishopsFactor);
  if (!manyPawns || pw != pb) return s;
  int m = MaterialScore;
  if (pw == 8) {
    m = MaterialScore * OppositeBishopsRookFactor / 256;
    EvalScale = EvalScale * OppositeBishopsRookFactor / 256;
  }
  OtherSideEval = OtherSideEval * OppositeBishopsPiecesFactor / 256;
  return m + (s - MaterialScore) * OppositeBishopsPiecesFactor / 256;
}

// 8. The rook and minor pieces against a rook: the weak king cut off on an
//    edge by the rook.
static bool KingCutOff(int weakKing, int rook) {
  return (FileOf(weakKing) == 0 && FileOf(rook) == 1) || (FileOf(weakKing) == 7 && FileOf(rook) == 6) ||
         (RankOf(weakKing) == 0 && RankOf(rook) == 1) || (RankOf(weakKing) == 7 && RankOf(rook) == 6);
}

// 8. Factor for a stronger side without pawns, by piece material; 256 when
//    no rule applies.
static int PawnlessFactor(int strong) {
  const int weak = ChangeSide(strong);
  const int ps = PieceMaterial[strong], pw = PieceMaterial[weak];
  const bool weakBishop = PieceBitBoards[2 * BISHOP + weak] != 0, weakKnight = PieceBitBoards[2 * KNIGHT + weak] != 0;
  if (ps == 12 && pw == 9) return QueenMinorVsQueenFactor;
  if (ps == 5 && pw == 5) return RookVsRookFactor;
  if (ps == 6 && pw == 5) return TwoMinorsVsRookFactor;
  if (ps == 8 && pw == 5) {
    const uint64_t rooks = PieceBitBoards[2 * ROOK + strong];
    const bool cut = rooks && KingCutOff(KingSquare[weak], LowestBit(rooks));
    if (PieceBitBoards[2 * BISHOP + strong]) return cut ? RookBishopCutFactor : RookBishopVsRookFactor;
    return cut ? RookKnightCutFactor : RookKnightVsRookFactor;
  }
  if (ps == 8 && pw == 6) return RookMinorVsTwoMinorsFactor;
  if (ps == 6 && pw == 6) return TwoMinorsVsTwoMinorsFactor;
  if (ps == 5 && pw == 3) return weakBishop ? RookVsBishopFactor : RookVsKnightFactor;
  if (ps == 6 && pw == 3) {
    if (weakBishop) return TwoMinorsVsBishopFactor;
    if (weakKnight) return PieceBitBoards[2 * KNIGHT + strong] ? TwoMinorsVsKnightFactor : BishopPairVsKnightFactor;
  }
  if (ps == 3 && pw == 3) return MinorVsMinorFactor;
  return 256;
}

static int PawnlessRules(int s) {
  if (!PawnsOf(WHITE) && !PawnsOf(BLACK) && PieceMaterial[WHITE] == PieceMaterial[BLACK])
    s = FullScale(s, PawnlessEqualFactor);
  if (s == 0) return s;
  const int strong = s < 0 ? WHITE : BLACK;
  if (PawnsOf(strong)) return s;
  const int factor = PawnlessFactor(strong);
  return factor == 256 ? s : FullScale(s, factor);
}

int ApplyEndgameScaleRules(int s) {
  // 1. nothing to shrink
  if (s == 0) return s;
  // 2. pawn-count rules (score only)
  const int pawnCount = PieceCount[2 * PAWN + WHITE] + PieceCount[2 * PAWN + BLACK];
  if (pawnCount == 3) s = ThreePawnRules(s);
  else if (pawnCount == 1) s = OnePawnRules(s);
  // 3. blockade: the stronger side's pawns all in front of the enemy king
  if ((s < 0 && PieceMaterial[WHITE] <= PieceMaterial[BLACK] && !(PawnsOf(WHITE) & ~PassedPawnMask[BLACK][KingSquare[BLACK]])) ||
      (s > 0 && PieceMaterial[BLACK] <= PieceMaterial[WHITE] && !(PawnsOf(BLACK) & ~PassedPawnMask[WHITE][KingSquare[WHITE]])))
    s = FullScale(s, BlockadeFactor);
  // 4. a side that cannot win gets nothing
  if ((CannotWin[BLACK] && s > 0) || (CannotWin[WHITE] && s < 0)) {
    OtherSideEval = 0;
    return 0;
  }
  // 5. rook and pawn against rook
  const bool rookPawnRook = PieceMaterial[WHITE] == 5 && PieceMaterial[BLACK] == 5 &&
                            ((PieceCount[2 * PAWN + WHITE] == 1 && !PawnsOf(BLACK)) ||
                             (PieceCount[2 * PAWN + BLACK] == 1 && !PawnsOf(WHITE)));
  if (rookPawnRook) {
    s = RookPawnVsRook(s);
  } else if (PieceMaterial[WHITE] <= 11 && PieceMaterial[BLACK] <= 11) {
    // 6-7. pawn races and opposite bishops, for light material only
    s = PawnRaceRule(s);
    s = OppositeBishopRules(s);
  }
  // 8. stronger side without pawns
  return PawnlessRules(s);
}
