// Captures, capture-promotions, en passant and promotions, with the ordering
// scores of captures (ScoreCapture) and of check evasions (ScoreMove).
#include "board/board.h"
#include "search/search.h"

const int CaptureOrderValue[8] = {0, 950, 300, 100, 0, 500, 300, 900};

const int CaptureRateBonus[16] = {-128000, -64000, -32000, 0,     10000, 20000, 30000, 40000,
                                  50000,   50000,  50000,  50000, 50000, 50000, 50000, 50000};

// The order in which a capturing pawn on its seventh rank promotes.
static const int CapturePromotionOrder[4] = {QUEEN, KNIGHT, ROOK, BISHOP};
// The order of non-capturing promotions.
static const int PushPromotionOrder[4] = {QUEEN, ROOK, KNIGHT, BISHOP};

static inline void Append(Move m, int score) {
  MoveList[MoveListTop].move = m;
  MoveList[MoveListTop].score = score;
  MoveListTop++;
}

static inline int CaptureIsSafeMove(Move m) {
  return CaptureIsSafe(MoveTo(m), MoveFrom(m), MovePiece(m), MoveCaptured(m), MovePromotion(m));
}

int ScoreCapture(Move m) {
  const int mover = MovePiece(m), victim = MoveCaptured(m), promotion = MovePromotion(m);
  // 1. En passant and quiet moves rank just above a safe pawn-takes-pawn.
  if (victim == EMPTY && promotion == EMPTY) return NON_CAPTURE_SCORE;
  // 2. Most valuable victim, least valuable attacker.
  const int base = 10 * CaptureOrderValue[victim] - CaptureOrderValue[mover];
  // 3. Safe captures and promotions come first.
  if (CaptureIsSafeMove(m))
    return base + (promotion != EMPTY ? SAFE_PROMOTION_BONUS : SAFE_CAPTURE_BONUS);
  // 4. Losing ones by how often such a capture paid off in this search.
  const int slot = MoveStatSlot(m, SideToMove);
  int rate = 0;
  const int tries = CaptureStatTries[slot];
  if (tries > 8 && (promotion == EMPTY || promotion == QUEEN)) {
    rate = (CaptureStatWins[slot] * 256 / tries) >> 4;
    if (rate > 15) rate = 15;
    if (rate < 0) rate = 0;
  }
  return base + CaptureRateBonus[rate];
}

int ScoreMove(Move m) {
  const int from = MoveFrom(m), to = MoveTo(m), piece = MovePiece(m);
  const int victim = MoveCaptured(m), promotion = MovePromotion(m);
  // 1. Captures, promotions and en passant: winning ones before every quiet evasion.
  const int enPassant = piece == PAWN && victim == EMPTY && ((from ^ to) & 1);
  if (victim != EMPTY || promotion != EMPTY || enPassant) {
    const int s = ScoreCapture(m);
    return s > 0 ? s + EVASION_CAPTURE_BONUS : s;
  }
  // 2. and 3. King steps by history; other quiet moves by history when safe.
  int s;
  if (piece == KING || CaptureIsSafe(to, from, piece, EMPTY, EMPTY))
    s = HistoryScore(m, 1);
  else
    s = -CaptureOrderValue[piece] - SAFE_CAPTURE_BONUS;
  // 4. The answer that refuted the opponent's last move in check before.
  if (GameLength > 0) {
    const int lastTo = MoveTo(GameHistory[GameLength - 1].move);
    if (m == CounterMoves[lastTo][KingSquare[SideToMove]][SideToMove]) s += COUNTER_MOVE_BONUS;
  }
  return s;
}

// Candidate captures in generation order; safeOnly keeps those the exchange
// test accepts (with the score that acceptance implies, without asking twice).
static inline void AddCapture(Move m, int safeOnly) {
  if (!safeOnly) {
    Append(m, ScoreCapture(m));
    return;
  }
  if (!CaptureIsSafeMove(m)) return;
  const int victim = MoveCaptured(m), promotion = MovePromotion(m);
  if (victim == EMPTY && promotion == EMPTY) {
    Append(m, NON_CAPTURE_SCORE);
    return;
  }
  const int base = 10 * CaptureOrderValue[victim] - CaptureOrderValue[MovePiece(m)];
  Append(m, base + (promotion != EMPTY ? SAFE_PROMOTION_BONUS : SAFE_CAPTURE_BONUS));
}

static void AddPawnCaptures(int from, uint64_t targets, int safeOnly) {
  const int side = SideToMove;
  uint64_t hits = PawnAttacks[side][from] & targets;
  const int promotes = (SEVENTH_RANK_SET[side] >> from) & 1;
  while (hits) {
    const int to = PopLowestBit(hits);
    if (promotes) {
      for (int i = 0; i < 4; i++)
        AddCapture(MakeMove(from, to, PAWN, Board[to], CapturePromotionOrder[i]), safeOnly);
    } else {
      AddCapture(MakeMove(from, to, PAWN, Board[to], EMPTY), safeOnly);
    }
  }
}

static void AddEnPassant(int safeOnly) {
  if (GameLength <= 0) return;
  const Move last = GameHistory[GameLength - 1].move;
  if (MovePiece(last) != PAWN) return;  // also the null move
  const int side = SideToMove;
  const int from = MoveFrom(last), to = MoveTo(last);
  // A double step of the other colour: +16 for White's pawn, -16 for Black's.
  if (side == BLACK ? to - from != 16 : from - to != 16) return;
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side];
  const int passed = side == WHITE ? to + 8 : to - 8;
  // After a real double step the pawn stands on to and passed is empty; a
  // set-up that says otherwise gets no en passant.
  if (Board[passed] != EMPTY || Board[to] != PAWN || !((Occupied[side ^ 1] >> to) & 1)) return;
  if (FileOf(to) != 0 && ((pawns >> (to - 1)) & 1))
    AddCapture(MakeMove(to - 1, passed, PAWN, EMPTY, EMPTY), safeOnly);
  if (FileOf(to) != 7 && ((pawns >> (to + 1)) & 1))
    AddCapture(MakeMove(to + 1, passed, PAWN, EMPTY, EMPTY), safeOnly);
}

// Knights, bishops, rooks, queens and the king, in that order.
static const int CapturingPieceOrder[5] = {KNIGHT, BISHOP, ROOK, QUEEN, KING};

static void GenerateCaptureMoves(uint64_t targets, int safeOnly) {
  const int side = SideToMove;
  // 1. Pawns that stand one rank back and one file beside a target.
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side];
  uint64_t capturers;
  if (side == WHITE) {
    capturers = pawns & (((targets & NotFileMask[0]) >> 9) | ((targets & NotFileMask[7]) >> 7));
    while (capturers) AddPawnCaptures(PopLowestBit(capturers), targets, safeOnly);
  } else {
    capturers = pawns & (((targets & NotFileMask[7]) << 9) | ((targets & NotFileMask[0]) << 7));
    while (capturers) AddPawnCaptures(PopHighestBit(capturers), targets, safeOnly);
  }
  // 2. En passant, whatever the targets.
  AddEnPassant(safeOnly);
  // 3. The pieces, kind by kind.
  for (int k = 0; k < 5; k++) {
    const int piece = CapturingPieceOrder[k];
    uint64_t men = PieceBitBoards[2 * piece + side];
    while (men) {
      const int from = PopLowestBit(men);
      uint64_t hits = PieceAttacks(from, side, piece) & targets;
      while (hits) {
        const int to = PopLowestBit(hits);
        AddCapture(MakeMove(from, to, piece, Board[to], EMPTY), safeOnly);
      }
    }
  }
}

void GenerateCaptures(uint64_t targets) { GenerateCaptureMoves(targets, 0); }

void GenerateSafeCaptures(uint64_t targets) { GenerateCaptureMoves(targets, 1); }

// Pawns on the seventh rank with an empty square in front, highest square first.
static void GeneratePushPromotions(int queensOnly) {
  const int side = SideToMove;
  const int forward = side == WHITE ? 8 : -8;
  const uint64_t enemyKing = PieceBitBoards[2 * KING + (side ^ 1)];
  uint64_t pawns = PieceBitBoards[2 * PAWN + side] & SEVENTH_RANK_SET[side];
  while (pawns) {
    const int from = PopHighestBit(pawns);
    const int to = from + forward;
    if (Board[to] != EMPTY) continue;
    if (queensOnly) {
      const Move queen = MakeMove(from, to, PAWN, EMPTY, QUEEN);
      Append(queen, ScoreCapture(queen));
      if (KnightAttacks[to] & enemyKing) {
        const Move knight = MakeMove(from, to, PAWN, EMPTY, KNIGHT);
        Append(knight, ScoreCapture(knight));
      }
      continue;
    }
    for (int i = 0; i < 4; i++) {
      const Move m = MakeMove(from, to, PAWN, EMPTY, PushPromotionOrder[i]);
      Append(m, ScoreCapture(m));
    }
  }
}

void GeneratePromotions() { GeneratePushPromotions(0); }

void GenerateQueenPromotions() { GeneratePushPromotions(1); }
