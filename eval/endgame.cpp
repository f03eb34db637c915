// Endgame knowledge: endings the evaluation knows exactly or nearly so answer
// the final score at once; the others get the material term with endgame
// corrections. Final answers are from the side to move's view, the returned
// term in Black's view.
#include "eval/eval.h"
#include "search/search.h"

const int LoneKingEdgeTable[64] = {
    100, 96, 93, 90, 90, 93, 96, 100,  //
    96,  80, 70, 60, 60, 70, 80, 96,   //
    93,  70, 60, 50, 50, 60, 70, 93,   //
    90,  60, 50, 40, 40, 50, 60, 90,   //
    90,  60, 50, 40, 40, 50, 60, 90,   //
    93,  70, 60, 50, 50, 60, 70, 93,   //
    96,  80, 70, 60, 60, 70, 80, 96,   //
    100, 96, 93, 90, 90, 93, 96, 100,
};

int EndgameRookTerm;

int ScaleScore(int score, int factor) {
  EvalScale = EvalScale * factor / 256;
  return score * factor / 256;
}

int AnswerDraw(int *score) {
  *score = 0;
  return 1;
}

int EndgameDrawScore() { return SideToMove == EngineSide ? DrawScore : -DrawScore; }

int BishopCovers(int bishop, int square) {
  if (square < 0 || square > 63) return 0;
  return square == bishop || (BishopAttackSet(bishop) >> square & 1);
}

int OppositeBishops() {
  if (PieceCount[2 * BISHOP + WHITE] != 1 || PieceCount[2 * BISHOP + BLACK] != 1) return 0;
  const int w = LowestBit(PieceBitBoards[2 * BISHOP + WHITE]), b = LowestBit(PieceBitBoards[2 * BISHOP + BLACK]);
  return (DarkSquares >> w & 1) != (DarkSquares >> b & 1);
}

// 2. King and pawn against king, for the colour with the pawn.
static int KingPawnVsKing(int colour, int *score) {
  const int other = ChangeSide(colour);
  if (PieceCount[2 * PAWN + colour] != 1 || PieceMaterial[colour] != 0 || Material[other] != 0) return 0;
  const int p = LowestBit(PieceBitBoards[2 * PAWN + colour]);
  if (colour == BLACK) EvalSymmetric = 0;
  if (!PawnSideKpk(colour, p)) return AnswerDraw(score);
  const int v = (colour == WHITE ? 100 * RankOf(p) - 100 : 600 - 100 * RankOf(p)) / 2 + WonEndingBonus;
  *score = SideToMove == colour ? v : -v;
  return 1;
}

// 3. A blocked lone pawn against runaway passers of the other colour (the
//    runner), pure pawn endings.
static int BlockedPawnVsRunners(int runner, int *score) {
  const int blocked = ChangeSide(runner);
  if (PieceMaterial[WHITE] != 0 || PieceMaterial[BLACK] != 0) return 0;
  if (PieceCount[2 * PAWN + blocked] != 1 || PieceCount[2 * PAWN + runner] == 0) return 0;
  const int p = LowestBit(PieceBitBoards[2 * PAWN + blocked]);
  const uint64_t runners = PieceBitBoards[2 * PAWN + runner];
  const uint64_t ahead = blocked == WHITE ? FileAbove[p] : FileBelow[p];
  if (!(ahead >> KingSquare[runner] & 1) || (PassedPawnMask[blocked][p] & runners)) return 0;
  int acc = -100, won = 0;
  for (uint64_t set = runners; set;) {
    const int q = runner == BLACK ? PopLowestBit(set) : PopHighestBit(set);
    const uint64_t behind = runner == BLACK ? FileBelow[q] : FileAbove[q];
    if (!(PassedPawnMask[runner][q] & PieceBitBoards[2 * PAWN + blocked]) && !(behind & Occupied[runner]) &&
        PawnSideRunaway(runner, q)) {
      won = 1;
      acc += runner == BLACK ? 300 - 50 * RankOf(q) : 50 * RankOf(q) - 50;
    }
    acc += 100;
  }
  if (!won) return 0;
  const int v = WonEndingBonus + acc;
  *score = SideToMove == runner ? v : -v;
  return 1;
}

// 4. Opposite-coloured bishops, two pawns against none: the known fortresses.
//    Shown for Black's pawns; White's are the same with ranks reversed.
static int TwoPawnFortress(int *score) {
  if (PieceMaterial[WHITE] != 3 || PieceMaterial[BLACK] != 3 || !OppositeBishops()) return 0;
  int side;
  if (PieceCount[2 * PAWN + BLACK] == 2 && PieceCount[2 * PAWN + WHITE] == 0) side = BLACK;
  else if (PieceCount[2 * PAWN + WHITE] == 2 && PieceCount[2 * PAWN + BLACK] == 0) side = WHITE;
  else return 0;
  const int other = ChangeSide(side);
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side];
  const int ownBishop = LowestBit(PieceBitBoards[2 * BISHOP + side]);
  const uint64_t bishopColour = (DarkSquares >> ownBishop & 1) ? DarkSquares : LightSquares;
  if (pawns & ~bishopColour) return 0;
  // Read the position from Black's side: s ^ 56 turns White's pawns around.
  const int flip = side == BLACK ? 0 : 56;
  const int low = (side == BLACK ? LowestBit(pawns) : HighestBit(pawns)) ^ flip;
  const int high = (side == BLACK ? HighestBit(pawns) : LowestBit(pawns)) ^ flip;
  const int king = KingSquare[other] ^ flip;
  const int bishop = LowestBit(PieceBitBoards[2 * BISHOP + other]);
  auto covers = [&](int relative) { return relative >= 0 && BishopCovers(bishop, relative ^ flip); };
  bool match = (FileOf(low) == 0 && high == low + 9 && king == high - 8) ||
               (FileOf(low) == 7 && high == low + 7 && king == high - 8);
  const bool adjacent = (high == low + 9 && FileOf(low) != 7) || (high == low + 7 && FileOf(low) != 0);
  if (adjacent && ((king == low - 8 && covers(high - 8)) || (king == high - 8 && covers(low - 8)))) match = true;
  if (!match) return 0;
  EvalSymmetric = 0;
  if (SideToMove == other || !(KingAttacks[KingSquare[side]] >> bishop & 1)) return AnswerDraw(score);
  return 0;
}

// 5.1 Bishop and pawn against knight: the knight catches the pawn.
static int KnightStopsPawn(int side, int *score) {
  const int other = ChangeSide(side);
  if (!PieceBitBoards[2 * PAWN + side] || PieceCount[2 * BISHOP + side] != 1 || PieceCount[2 * KNIGHT + other] != 1)
    return 0;
  EvalSymmetric = 0;
  int p = LowestBit(PieceBitBoards[2 * PAWN + side]);
  if (PawnSideRunaway(side, p)) return -1;
  const int up = side == WHITE ? 8 : -8;
  const int relRank = side == WHITE ? RankOf(p) : 7 - RankOf(p);
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
  // 1. the pawn's move, when it is its side's turn
  if (SideToMove == side && relRank < 7) {
    if (relRank == 1 && !(occupied >> (p + up) & 1) && !(occupied >> (p + 2 * up) & 1)) p += 2 * up;
    else if (!(occupied >> (p + up) & 1)) p += up;
  }
  const int king = KingSquare[side], knight = LowestBit(PieceBitBoards[2 * KNIGHT + other]);
  // 2. the intercept table holds a black pawn; a white one is turned around
  if ((side == WHITE ? RankOf(p) : 7 - RankOf(p)) < 7) {
    const bool stops = side == WHITE ? (KnightIntercept[63 - p][63 - king] >> (63 - knight) & 1)
                                     : (KnightIntercept[p][king] >> knight & 1);
    if (!stops) return 0;
  } else {
    const int bishop = LowestBit(PieceBitBoards[2 * BISHOP + side]);
    if (!(KnightAttacks[knight] >> p & 1) && ((KingAttacks[king] >> p & 1) || BishopCovers(bishop, p))) return 0;
  }
  return AnswerDraw(score);
}

// 5.2 Opposite-coloured bishops with one pawn: the defender holds the file.
static int BishopHoldsPawn(int *score) {
  if (!OppositeBishops()) return 0;
  EvalSymmetric = 0;
  const int wb = LowestBit(PieceBitBoards[2 * BISHOP + WHITE]), bb = LowestBit(PieceBitBoards[2 * BISHOP + BLACK]);
  if (PieceBitBoards[2 * PAWN + WHITE]) {
    const int p = LowestBit(PieceBitBoards[2 * PAWN + WHITE]);
    const int s = SideToMove == WHITE ? p : p - 8;
    if (s < 0) return 0;
    if ((BishopAttackSet(bb) | (uint64_t(1) << bb)) & FileAbove[s]) return AnswerDraw(score);
    if (RankOf(s) < 5 && (FileAbove[s] >> KingSquare[BLACK] & 1)) return AnswerDraw(score);
  } else {
    const int p = LowestBit(PieceBitBoards[2 * PAWN + BLACK]);
    const int s = SideToMove == BLACK ? p : p + 8;
    if (s > 63) return 0;
    if ((BishopAttackSet(wb) | (uint64_t(1) << wb)) & FileBelow[s]) return AnswerDraw(score);
    if (RankOf(s) > 2 && (FileBelow[s] >> KingSquare[WHITE] & 1)) return AnswerDraw(score);
  }
  return 0;
}

// 5. One minor piece each and one pawn in all; -1 sends the caller on to step 6.
static int MinorsWithOnePawn(int *score) {
  if (PieceMaterial[WHITE] != 3 || PieceMaterial[BLACK] != 3) return 0;
  if (PieceCount[2 * PAWN + WHITE] + PieceCount[2 * PAWN + BLACK] != 1) return 0;
  const int side = PieceCount[2 * PAWN + WHITE] ? WHITE : BLACK;
  if (PieceCount[2 * BISHOP + side] == 1 && PieceCount[2 * KNIGHT + ChangeSide(side)] == 1)
    return KnightStopsPawn(side, score);
  return BishopHoldsPawn(score);
}

// 6. A bare (or blocked) king on the edge, kings in opposition: mate or
//    stalemate when the side to move has no safe square.
static int EdgeKingNoMove(int side, int *score) {
  const int other = ChangeSide(side);
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side], occupied = Occupied[WHITE] | Occupied[BLACK];
  const uint64_t fronts = side == WHITE ? pawns << 8 : pawns >> 8;
  if (Material[side] != 0 && (PieceMaterial[side] != 0 || (fronts & ~occupied))) return 0;
  const int king = KingSquare[side], enemyKing = KingSquare[other];
  if (!(PatternMasks[king] >> (63 - enemyKing) & 1)) return 0;
  EvalSymmetric = 0;
  if (SideToMove != side) return 0;
  for (uint64_t set = KingAttacks[king] & ~KingAttacks[enemyKing] & ~Occupied[side]; set;)
    if (!IsAttacked(other, PopLowestBit(set))) return 0;
  // A blocked pawn may still capture, and then the king is not without moves.
  if (PawnCanCapture(side)) return 0;
  *score = IsAttacked(other, king) ? Ply - MATE : EndgameDrawScore();
  return 1;
}

int PawnCanCapture(int side) {
  const int other = ChangeSide(side);
  for (uint64_t set = PieceBitBoards[2 * PAWN + side]; set;) {
    const int p = PopLowestBit(set);
    if (PawnAttacks[side][p] & Occupied[other]) return 1;
    // en passant against a double step just played beside the pawn
    if (GameLength > 0) {
      const Move last = GameHistory[GameLength - 1].move;
      const int to = MoveTo(last);
      if (last && MovePiece(last) == PAWN && (to - MoveFrom(last) == 16 || MoveFrom(last) - to == 16) && RankOf(to) == RankOf(p) &&
          (FileOf(to) == FileOf(p) + 1 || FileOf(to) + 1 == FileOf(p)))
        return 1;
    }
  }
  return 0;
}

// The steps that may answer at once, in order; 1 answers, -1 skips to the
// edge-king step, 0 goes on.
typedef int (*EndgameStep)(int *score);
static int WhiteKpk(int *score) { return KingPawnVsKing(WHITE, score); }
static int BlackKpk(int *score) { return KingPawnVsKing(BLACK, score); }
static int BlackRunners(int *score) { return BlockedPawnVsRunners(BLACK, score); }
static int WhiteRunners(int *score) { return BlockedPawnVsRunners(WHITE, score); }
static int WhiteEdgeKing(int *score) { return EdgeKingNoMove(WHITE, score); }
static int BlackEdgeKing(int *score) { return EdgeKingNoMove(BLACK, score); }
static const EndgameStep AnswerSteps[] = {
    WhiteKpk,        BlackKpk,          BlackRunners,    WhiteRunners,   TwoPawnFortress,
    MinorsWithOnePawn, WhiteEdgeKing,   BlackEdgeKing,   RookVsPawns,    QueenVsSeventhPawn,
};
static const int EDGE_KING_STEP = 6;

int EvaluateEndgame(int *score, int bound, int *done) {
  (void)bound;
  // 1. CannotWin flags of the material; both set is a draw
  *done = 1;
  const MaterialEntry &entry = MaterialTable[MaterialIndex];
  CannotWin[WHITE] = entry.flags[WHITE] & CANNOT_WIN_FLAG;
  CannotWin[BLACK] = entry.flags[BLACK] & CANNOT_WIN_FLAG;
  if (CannotWin[WHITE] && CannotWin[BLACK]) {
    *score = EndgameDrawScore();
    return 0;
  }
  // 2-8. endings answered at once (the rook step leaves its term behind)
  EndgameRookTerm = 0;
  const int steps = int(sizeof AnswerSteps / sizeof AnswerSteps[0]);
  for (int i = 0; i < steps; i++) {
    const int answer = AnswerSteps[i](score);
    if (answer == 1) return 0;
    if (answer < 0) i = EDGE_KING_STEP - 1;
  }
  // 9-10. wrong bishop and rook pawn
  WrongBishop(WHITE);
  WrongBishop(BLACK);
  if (CannotWin[WHITE] && CannotWin[BLACK]) {
    *score = 0;
    return 0;
  }
  // 11-14. material with endgame corrections
  *done = 0;
  return EndgameMaterial(EndgameRookTerm);
}
