// Endgame knowledge, second half: rook against pawns, queen against a pawn on
// the seventh, wrong bishops, and the material term with its endgame bonuses.
#include "eval/eval.h"

// 7. Rook against pawns, for the colour with the pawns. Either answers (one
//    pawn that holds) or leaves its term, Black's view, in EndgameRookTerm.
static int RookVsPawnsOf(int side, int *score) {
  const int other = ChangeSide(side);
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side];
  if (PieceMaterial[side] != 0 || !pawns || PieceMaterial[other] != 5 || PieceCount[2 * ROOK + other] != 1 ||
      PieceBitBoards[2 * PAWN + other])
    return 0;
  // The pawn-against-rook verdicts depend on the side to move.
  EvalSymmetric = 0;
  const int rook = LowestBit(PieceBitBoards[2 * ROOK + other]), enemyKing = KingSquare[other];
  int free = 0, winning = 0, seen = 0, holding = 0;
  for (uint64_t set = pawns; set && holding <= 2;) {
    const int p = side == WHITE ? PopLowestBit(set) : PopHighestBit(set);
    const uint64_t path = side == WHITE ? FileAbove[p] : FileBelow[p];
    if (!(KingAttacks[enemyKing] & path)) {
      free++;
      if (PawnSideRunaway(side, p)) winning++;
    }
    seen++;
    if ((side == WHITE ? WhitePawnVsRook(p, rook) : BlackPawnVsRook(p, rook)) == 1) holding++;
  }
  // Terms below are for the rook side; White's rook flips the sign.
  const int sign = side == WHITE ? 1 : -1;
  int term;
  if (holding == 0) {
    if (seen == 1) term = RookVsOnePawn;
    else if (winning > 0) term = 0;
    else term = PieceCount[2 * PAWN + side] * (free > 0 ? RookVsPawnsPerPawn : RookVsPawnsStoppedPerPawn);
  } else if (holding == 1) {
    if (seen == 1) return AnswerDraw(score);
    const int q = RearPawn(side);
    const int rank = side == WHITE ? RankOf(q) : 7 - RankOf(q);
    int v = RookVsPawnsBase - seen * RookVsPawnsCountWeight / 256 - rank * RookVsPawnsRankWeight / 256;
    const int fileGap = FileOf(q) - FileOf(KingSquare[side]);
    if (fileGap < 2 && fileGap > -2) v -= RookVsPawnsKingNearPawn;
    v *= sign;  // Black's view
    *score = SideToMove == BLACK ? v : -v;
    return 1;
  } else {
    term = holding == 2 ? -RookVsTwoFreePawns : -RookVsThreeFreePawns;
  }
  EndgameRookTerm = sign * term;
  return 0;
}

int RookVsPawns(int *score) {
  if (RookVsPawnsOf(WHITE, score)) return 1;
  return RookVsPawnsOf(BLACK, score);
}

// 8. Queen against a pawn on the seventh: the drawn zones of the rook and
//    bishop pawns. Read from the queen side as White (s ^ 56 for Black).
static int QueenHoldsNoWin(int queenSide) {
  const int pawnSide = ChangeSide(queenSide);
  if (Material[queenSide] != 900 || PieceCount[2 * QUEEN + queenSide] != 1 || Material[pawnSide] != 100 ||
      PieceCount[2 * PAWN + pawnSide] != 1)
    return 0;
  const int flip = queenSide == WHITE ? 0 : 56;
  const int pawn = LowestBit(PieceBitBoards[2 * PAWN + pawnSide]) ^ flip;
  const int king = KingSquare[queenSide] ^ flip, pawnKing = KingSquare[pawnSide] ^ flip;
  const uint64_t queenAttacks = QueenAttackSet(LowestBit(PieceBitBoards[2 * QUEEN + queenSide]));
  auto queenSees = [&](int a, int b) { return (queenAttacks >> (a ^ flip) & 1) && (queenAttacks >> (b ^ flip) & 1); };
  const bool pawnToMove = SideToMove == pawnSide;
  const int wf = FileOf(king), wr = RankOf(king);
  const int kf = FileOf(pawnKing), kr = RankOf(pawnKing);
  const bool kingLow = kr <= 1;
  switch (pawn) {
    case H2:
      return kingLow && kf >= 5 && (wf < (pawnToMove ? 4 : 3) || wr > (pawnToMove ? 3 : 4));
    case A2:
      return kingLow && kf <= 2 && (wf > (pawnToMove ? 3 : 4) || wr > (pawnToMove ? 3 : 4));
    case F2:
      if (pawnKing == F1) {
        if (pawnToMove) return wf < 5 || wr > 3 || king == E4 || king == F4;
        return wf < 3 || wr > 4 || king == D5;
      }
      return kingLow && kf >= 5 && (wf < 4 || wr > 3 || king == E4) && !queenSees(G1, G2);
    case C2:
      if (pawnKing == C1) {
        if (pawnToMove) return (wf > 3 || wr > 3 || king == D4) && !queenSees(B1, B2);
        return wf > 5 || wr > 4 || king == E5 || king == F5;
      }
      return kingLow && kf <= 2 && (wf > 3 || wr > 3 || king == D4);
    default:
      return 0;
  }
}

int QueenVsSeventhPawn(int *score) {
  if (QueenHoldsNoWin(WHITE) || QueenHoldsNoWin(BLACK)) return AnswerDraw(score);
  return 0;
}

// 9. Wrong bishop: a minor-piece side that cannot win, with no pawns and
//    bishops of one colour, or with rook pawns whose corner its bishop misses.
void WrongBishop(int side) {
  const int other = ChangeSide(side);
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side], bishops = PieceBitBoards[2 * BISHOP + side];
  if (PieceCount[2 * PAWN + side] > 2 || HeavyPieces[side] != 0 || PieceCount[2 * KNIGHT + side] != 0) return;
  if (!pawns) {
    if (!(bishops & DarkSquares) || !(bishops & LightSquares)) CannotWin[side] = 1;
    return;
  }
  const uint64_t fileA = FilesOfSet[0x01], fileH = FilesOfSet[0x80];
  int corner;
  if (!(pawns & ~fileA)) corner = side == WHITE ? A8 : A1;
  else if (!(pawns & ~fileH)) corner = side == WHITE ? H8 : H1;
  else return;
  const uint64_t cornerColour = (DarkSquares >> corner & 1) ? DarkSquares : LightSquares;
  if (bishops & cornerColour) return;
  const int enemyDistance = Distance[corner][KingSquare[other]];
  if (enemyDistance < 2) {
    CannotWin[side] = 1;
    return;
  }
  // The race to the corner depends on the side to move.
  EvalSymmetric = 0;
  const int enemyReach = enemyDistance - (SideToMove == other ? 1 : 0);
  const int ownReach = Distance[corner][KingSquare[side]] - (SideToMove == side ? 1 : 0);
  const int front = side == WHITE ? HighestBit(pawns) : LowestBit(pawns);
  if (enemyReach < ownReach && PawnSideRunaway(side, front) == 0) CannotWin[side] = 1;
}

// 12. Winning bonuses for the side with more pieces against a weak side.
static int PawnlessBonuses(int strong, int *bishopKnight) {
  const int weak = ChangeSide(strong);
  if (PieceMaterial[strong] <= 4 || !ENDING[strong]) return 0;
  int bonus = 0;
  if (!PieceBitBoards[2 * PAWN + weak] && PieceMaterial[strong] - PieceMaterial[weak] > 2) {
    bonus += PawnlessWinBonus + PawnlessWinExtraBonus;
    if (HeavyPieces[weak] == 0) bonus += PawnlessNoHeavyBonus;
    bonus -= Distance[KingSquare[WHITE]][KingSquare[BLACK]] * PawnlessKingDistanceWeight;
  }
  if (Material[weak] == 0) {
    bonus += BareKingBonus;
    if (Material[strong] == 600 && PieceCount[2 * BISHOP + strong] == 1 && PieceCount[2 * KNIGHT + strong] == 1) {
      // drive the king to a corner of the bishop's colour
      const int king = KingSquare[weak];
      const bool light = LightSquares & PieceBitBoards[2 * BISHOP + strong];
      const int a = Distance[king][light ? H1 : A1], b = Distance[king][light ? A8 : H8];
      bonus += BishopKnightMateBonus - (a < b ? a : b) * BishopKnightCornerWeight;
      *bishopKnight = 1;
    }
  }
  return bonus;
}

// 11-13. The material term (Black's view) with the endgame corrections.
int EndgameMaterial(int rookTerm) {
  // 11. material, phases and ENDING
  if (MaterialIndex == MATERIAL_TABLE_SIZE) {
    MaterialScore = EvaluateMaterial();
    ComputePhases();
    ENDING[WHITE] = PieceMaterial[BLACK] <= EndingBound ||
                    (!PieceBitBoards[2 * QUEEN + BLACK] && PieceMaterial[BLACK] <= EndingBoundNoQueen);
    ENDING[BLACK] = PieceMaterial[WHITE] <= EndingBound ||
                    (!PieceBitBoards[2 * QUEEN + WHITE] && PieceMaterial[WHITE] <= EndingBoundNoQueen);
  } else {
    const MaterialEntry &entry = MaterialTable[MaterialIndex];
    current_phase = entry.current_phase;
    white_phase = entry.white_phase;
    black_phase = entry.black_phase;
    MaterialScore = Material[BLACK] - Material[WHITE] + entry.score;
    ENDING[WHITE] = entry.flags[WHITE] & ENDING_FLAG;
    ENDING[BLACK] = entry.flags[BLACK] & ENDING_FLAG;
  }
  int r = rookTerm + MaterialScore;
  // 12. bonuses against a weak or bare king
  int bishopKnight = 0;
  r += PawnlessBonuses(BLACK, &bishopKnight);
  r -= PawnlessBonuses(WHITE, &bishopKnight);
  if (!bishopKnight) {
    const int lead = PieceMaterial[BLACK] - PieceMaterial[WHITE];
    if (!PieceBitBoards[2 * PAWN + WHITE] && lead > 2) r += LoneKingEdgeTable[KingSquare[WHITE]];
    else if (!PieceBitBoards[2 * PAWN + BLACK] && lead < -2) r -= LoneKingEdgeTable[KingSquare[BLACK]];
  }
  // 13. a knight is poor with pawns on both wings
  AllPawns = PieceBitBoards[2 * PAWN + WHITE] | PieceBitBoards[2 * PAWN + BLACK];
  if ((AllPawns & FilesOfSet[0x07]) && (AllPawns & FilesOfSet[0xE0])) {
    for (int side = WHITE; side <= BLACK; side++) {
      const int other = ChangeSide(side), sign = side == WHITE ? 1 : -1;
      if (PieceMaterial[side] >= 9 || !PieceBitBoards[2 * KNIGHT + side]) continue;
      if (PieceMaterial[side] < PieceMaterial[other]) r += sign * KnightBothWingsPenalty;
      if (PieceMaterial[side] == 3) r += sign * KnightBothWingsPenalty;
      if (HeavyPieces[side] < HeavyPieces[other]) r += sign * (KnightBothWingsPenalty >> 3);
    }
  }
  return r;
}
