// Depth changes of the moves of a node: -60 normally, less for checks,
// recaptures, captures into a pawn ending, passer pushes and threats. Both
// rules write the node's flags and the child's inCheck.
#include "search/search.h"

const int PIECE_UNITS[8] = {0, 200, 3, 0, 0, 5, 3, 9};
const uint8_t RecaptureClass[8] = {0, 5, 2, 1, 0, 3, 2, 4};

namespace {

const int WHOLE_EXTENSION = 60;
const int HALF_EXTENSION = 30;
const int RECAPTURE_EXTENSION = 45;
const int RECAPTURE_EXTENSION_HALF = 22;
const int THREAT_FLAG_EXTENSION = 45;
const int THREAT_FLAG_EXTENSION_HALF = 22;
const int AFTER_MOVE_THREAT_EXTENSION = 60;
const int AFTER_MOVE_THREAT_EXTENSION_HALF = 45;
const int PAWN_ENDING_CAP = 60;
const int HOT_SQUARE_GAP = 220;      // gap below which hitting a hot square is a threat
const int VALUE_GAP_MARGIN = 120;    // PieceValue + this bounds the gap for a gain
const int CANCEL_DEPTH = 240;        // losing extensions are cancelled below this depth
const int PAWN_CAPTURE_VALUE = 100;  // a captured piece worth more is not a pawn

// The pawn of colour on to reaches its sixth rank or beyond.
inline int OnSixthOrBeyond(int colour, int to) { return colour == WHITE ? to >= 40 : to < 24; }

// Passer-push and attack counting of both rules (step 6 up to the decision).
// Answers 1 when the threat decision is to be taken.
int ThreatFound(Move move, int colour, uint64_t attacked, int pvWindow, int isPromotion,
                const uint64_t hotSquares[2], int gap, int *flags) {
  const int O = colour ^ 1;
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  int count = 0;
  // 1. A pawn that is passed after the move.
  if (piece == PAWN && !isPromotion && !(PassedPawnMask[colour][to] & PieceBitBoards[2 * PAWN + O])) {
    *flags |= PLY_PASSER_PUSH;
    count = 1;
    if (pvWindow && OnSixthOrBeyond(colour, to)) return 1;
  }
  // 2.-3. Enemy men the piece attacks from its new square.
  attacked &= Occupied[O];
  if (gap < HOT_SQUARE_GAP && (attacked & hotSquares[O])) return 1;
  while (attacked) {
    const int q = PopLowestBit(attacked);
    const int victim = Board[q];
    if (gap < PieceValue[victim] + VALUE_GAP_MARGIN &&
        CaptureIsSafe(q, from, piece, victim, EMPTY)) {
      if (++count > 1) return 1;
    }
  }
  return 0;
}

// 4. The threat stands when the move itself keeps its material.
int ThreatStands(Move move) {
  if (MoveIsCaptureOrPromotion(move) || MoveIsPawnCapture(move)) return 1;
  return CaptureIsSafe(MoveTo(move), MoveFrom(move), MovePiece(move), MoveCaptured(move),
                       MovePromotion(move)) == 1;
}

// The recapture test shared by both rules: last is the move this one answers.
int EvenRecapture(Move move, Move last, int score, int gap) {
  const int captured = MoveCaptured(move);
  if (captured == EMPTY || score < 0) return 0;
  if (MoveTo(move) != MoveTo(last)) return 0;
  if (Ply >= 1 && (PlyStack[Ply - 1].flags & PLY_RECAPTURE)) return 0;
  if (RecaptureClass[captured] != RecaptureClass[MoveCaptured(last)]) return 0;
  return gap < PieceValue[captured] + VALUE_GAP_MARGIN;
}

} // namespace

int MoveExtension(int fullExtensions, int depth, int isSingleReply, Move move, int score,
                  int pvWindow, int *extraReduction, const uint64_t hotSquares[2], int gap) {
  const int S = SideToMove;
  const int unit = fullExtensions ? WHOLE_EXTENSION : HALF_EXTENSION;
  const int captured = MoveCaptured(move);
  PlyInfo &node = PlyStack[Ply];

  // 1. One ply less, except for the single reply.
  int ext = isSingleReply ? 0 : -WHOLE_EXTENSION;
  int cap = 0;
  int f = 0;
  // 2. The capture leaves kings and pawns only.
  if (PieceValue[captured] > PAWN_CAPTURE_VALUE && MovePromotion(move) == EMPTY &&
      PieceMaterial[WHITE] + PieceMaterial[BLACK] == PIECE_UNITS[captured]) {
    f = PLY_PAWN_ENDING;
    cap = PAWN_ENDING_CAP;
    ext += unit;
  }
  // 3. Taking back what was just taken.
  if (GameLength > 0 && GameLength <= GAME_HISTORY_SIZE &&
      EvenRecapture(move, GameHistory[GameLength - 1].move, score, gap)) {
    f |= PLY_RECAPTURE;
    ext += fullExtensions ? RECAPTURE_EXTENSION : RECAPTURE_EXTENSION_HALF;
  }
  // 4.-5. Flags, and the check.
  node.flags = f;
  if (GivesCheck(move)) {
    node.flags |= PLY_CHECK;
    PlyStack[Ply + 1].inCheck = 1;
    ext += unit;
  } else {
    PlyStack[Ply + 1].inCheck = 0;
  }
  // 6. Threats, for moves the ordering does not call losing.
  if (score >= 0) {
    int flags = node.flags;
    const uint64_t attacked = PieceAttacks(MoveTo(move), S, MovePiece(move));
    if (ThreatFound(move, S, attacked, pvWindow, 0, hotSquares, gap, &flags) && ThreatStands(move)) {
      if (pvWindow || depth + ext < ONE_PLY) ext += unit;
      flags |= PLY_THREAT;
    }
    node.flags = flags;
  }
  // 7. An extension for a move that loses material is taken back for now.
  if (ext > -WHOLE_EXTENSION && depth < CANCEL_DEPTH && !pvWindow && !(node.flags & PLY_THREAT)) {
    int e;
    if (MoveIsCaptureOrPromotion(move) || MoveIsPawnCapture(move))
      e = score;
    else
      e = CaptureIsSafe(MoveTo(move), MoveFrom(move), MovePiece(move), captured, MovePromotion(move));
    if (e <= 0) {
      *extraReduction = ext + WHOLE_EXTENSION;
      return -WHOLE_EXTENSION;
    }
  }
  // 8.
  return ext < cap ? ext : cap;
}

int ExtensionAfterMove(int fullExtensions, int threatFlag, int depth, int isSingleReply,
                       int score, int pvWindow, const uint64_t hotSquares[2], int gap) {
  const int O = SideToMove, S = O ^ 1;
  const int unit = fullExtensions ? WHOLE_EXTENSION : HALF_EXTENSION;
  if (GameLength <= 0 || GameLength > GAME_HISTORY_SIZE) return -WHOLE_EXTENSION;
  const Move move = GameHistory[GameLength - 1].move;
  const int captured = MoveCaptured(move);
  PlyInfo &node = PlyStack[Ply];
  SideToMove = S;

  // 1. One ply less, except for the single reply; the node was threatened.
  int ext = isSingleReply ? 0 : -WHOLE_EXTENSION;
  int cap = 0;
  int f = 0;
  if (threatFlag) {
    f = PLY_THREATENED;
    ext += fullExtensions ? THREAT_FLAG_EXTENSION : THREAT_FLAG_EXTENSION_HALF;
  }
  // 2. Kings and pawns are left.
  if (PieceValue[captured] > PAWN_CAPTURE_VALUE && MovePromotion(move) == EMPTY &&
      PieceMaterial[WHITE] == 0 && PieceMaterial[BLACK] == 0) {
    f |= PLY_PAWN_ENDING;
    cap = PAWN_ENDING_CAP;
    ext += unit;
  }
  // 3. Taking back what the move before took.
  if (GameLength > 1 && EvenRecapture(move, GameHistory[GameLength - 2].move, score, gap)) {
    f |= PLY_RECAPTURE;
    ext += fullExtensions ? RECAPTURE_EXTENSION : RECAPTURE_EXTENSION_HALF;
  }
  // 4.-5. Flags, and the check.
  node.flags = f;
  if (IsAttacked(S, KingSquare[O])) {
    node.flags |= PLY_CHECK;
    PlyStack[Ply + 1].inCheck = 1;
    ext += unit;
  } else {
    PlyStack[Ply + 1].inCheck = 0;
  }
  // 6. Threats of the piece that now stands on the destination.
  if (score >= 0) {
    int flags = node.flags;
    const int to = MoveTo(move);
    const uint64_t attacked = PieceAttacks(to, S, Board[to]);
    if (ThreatFound(move, S, attacked, pvWindow, MovePromotion(move) != EMPTY, hotSquares, gap,
                    &flags) &&
        ThreatStands(move)) {
      if (pvWindow || depth + ext < ONE_PLY)
        ext += fullExtensions ? AFTER_MOVE_THREAT_EXTENSION : AFTER_MOVE_THREAT_EXTENSION_HALF;
      flags |= PLY_THREAT;
    }
    node.flags = flags;
  }
  // No cancelling here: the move is already made.
  SideToMove = O;
  return ext < cap ? ext : cap;
}
