// Test helpers for the evaluation entry and the full evaluation: the tables it
// needs, direct and cached evaluations, colour mirrors and positions of random
// games.
#ifndef QUILLRAND_TESTS_EVAL_MAIN_HELPERS_H
#define QUILLRAND_TESTS_EVAL_MAIN_HELPERS_H

#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tests/board_tree_walk.h"

// Builds what the evaluation reads beyond the board tables (idempotent, and
// cheap when the start-up sequence has built them already).
inline void PrepareEvaluation() {
  static bool done = false;
  if (done) return;
  if (KnightDistance[0][63] != 6) {
    InitKnightDistance();
    InitKnightIntercept();
  }
  if (MaterialTable[MATERIAL_TABLE_SIZE].current_phase != -1) InitMaterialTable();
  if (EvalHashTable == nullptr) {
    AllocEvalHash();
    ClearEvalHash();
  }
  if (PawnHashTable == nullptr && PawnHashEntries > 0) {
    AllocPawnHash();
    ClearPawnHash();
  }
  done = true;
}

// Evaluate called the way the developer commands call it.
inline int EvaluateNow() {
  int score = -32700;
  EvalSymmetric = 1;
  OtherSideEval = 0;
  Evaluate(&score, 32700);
  return score;
}

// The cache slot of the current position, as LazyEvaluate finds it.
inline EvalHashEntry *CurrentEvalSlot() {
  const uint64_t key = EvalCacheKey();
  const uint32_t n = uint32_t(EvalHashEntries), low = uint32_t(key);
  return &EvalHashTable[(n & (n - 1)) == 0 ? low & (n - 1) : low % n];
}

inline void ForgetCurrentEvaluation() { CurrentEvalSlot()->key = EMPTY_HASH_KEY; }

// Fields of the current slot by value (the packed slot's fields are not aligned).
inline uint64_t SlotKey() { return CurrentEvalSlot()->key; }
inline int SlotScore(int side) { return CurrentEvalSlot()->score[side]; }
inline int SlotMaterialScore() { return CurrentEvalSlot()->MaterialScore; }

// A window no material balance leaves: LazyEvaluate never answers lazily.
inline void OpenLazyWindow() {
  LazyWindowLow = -32000;
  LazyWindowHigh = 32000;
}

// Sets up a position with side to move, rights and the fifty-move counter.
inline void SetPosition(const std::string &fen, int fifty = 0) {
  LoadFen(fen.c_str());
  FiftyMoveCounter = fifty;
}

// FEN of the current placement, side to move and castling rights (no en
// passant: the evaluation never reads it).
inline std::string PlacementFen(bool mirrored) {
  static const char letters[8] = {0, 'k', 'n', 'p', 0, 'r', 'b', 'q'};
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int gap = 0;
    for (int file = 0; file < 8; file++) {
      const int s = 8 * (mirrored ? 7 - rank : rank) + file;
      if (Board[s] == EMPTY) {
        gap++;
        continue;
      }
      if (gap) fen += char('0' + gap);
      gap = 0;
      const bool black = (Occupied[BLACK] >> s) & 1;
      const char letter = letters[Board[s]];
      fen += (black != mirrored) ? letter : char(letter - 'a' + 'A');
    }
    if (gap) fen += char('0' + gap);
    if (rank) fen += '/';
  }
  const int side = mirrored ? SideToMove ^ 1 : SideToMove;
  fen += side == WHITE ? " w " : " b ";
  int rights = CastlingFlags & 15;
  if (mirrored) rights = ((rights & 3) << 2) | (rights >> 2);
  std::string castling;
  if (rights & 1) castling += 'K';
  if (rights & 2) castling += 'Q';
  if (rights & 4) castling += 'k';
  if (rights & 8) castling += 'q';
  fen += castling.empty() ? "-" : castling;
  fen += " -";
  return fen;
}

// The current position with the colours exchanged (ranks reversed).
inline std::string MirroredFen() { return PlacementFen(true); }
inline std::string CurrentFen() { return PlacementFen(false); }

// Positions of random legal games; captures are preferred half of the time
// so that the games reach endings. Each entry: FEN and fifty-move counter.
struct GamePosition {
  std::string fen;
  int fifty;
};

inline std::vector<GamePosition> RandomGamePositions(unsigned seed, int games, int plies) {
  std::mt19937 rng(seed);
  std::vector<GamePosition> positions;
  for (int g = 0; g < games; g++) {
    NewGame();
    for (int ply = 0; ply < plies; ply++) {
      const std::vector<Move> moves = LegalMoves();
      if (moves.empty()) break;
      std::vector<Move> captures;
      for (Move m : moves)
        if (MoveCaptured(m) != EMPTY || MovePromotion(m) != EMPTY) captures.push_back(m);
      const std::vector<Move> &pool = !captures.empty() && rng() % 2 ? captures : moves;
      make_move(pool[rng() % pool.size()], 1);
      positions.push_back({CurrentFen(), FiftyMoveCounter});
    }
  }
  NewGame();
  return positions;
}

// Random placements with few men: both kings apart, up to maxPawns pawns a
// side on ranks 2-7 and up to maxPieces other men a side. Endings of every
// kind, which random games reach only now and then.
inline std::string RandomSparseFen(std::mt19937 &rng, int maxPawns, int maxPieces) {
  char board[64] = {};
  auto freeSquare = [&](int lo, int hi) {
    for (;;) {
      const int s = lo + int(rng() % unsigned(hi - lo + 1));
      if (!board[s]) return s;
    }
  };
  const int whiteKing = freeSquare(0, 63);
  board[whiteKing] = 'K';
  int blackKing;
  do blackKing = freeSquare(0, 63);
  while (Distance[whiteKing][blackKing] < 2);
  board[blackKing] = 'k';
  static const char kinds[4] = {'n', 'b', 'r', 'q'};
  for (int c = WHITE; c <= BLACK; c++) {
    const char up = c == WHITE ? 'A' - 'a' : 0;
    const int pawns = int(rng() % unsigned(maxPawns + 1));
    for (int i = 0; i < pawns; i++) board[freeSquare(8, 55)] = char('p' + up);
    const int pieces = int(rng() % unsigned(maxPieces + 1));
    for (int i = 0; i < pieces; i++) board[freeSquare(0, 63)] = char(kinds[rng() % 4] + up);
  }
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int gap = 0;
    for (int file = 0; file < 8; file++) {
      const char ch = board[8 * rank + file];
      if (!ch) {
        gap++;
        continue;
      }
      if (gap) fen += char('0' + gap);
      gap = 0;
      fen += ch;
    }
    if (gap) fen += char('0' + gap);
    if (rank) fen += '/';
  }
  fen += rng() % 2 ? " w - -" : " b - -";
  return fen;
}

#endif
