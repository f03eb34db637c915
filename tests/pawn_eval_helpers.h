// Test helpers for the pawn terms of the evaluation: setting up positions,
// their colour mirror, random positions and random game positions.
#ifndef QUILLRAND_TESTS_PAWN_EVAL_HELPERS_H
#define QUILLRAND_TESTS_PAWN_EVAL_HELPERS_H

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "search/search.h"
#include "tests/board_tree_walk.h"

// The weight tables and knight tables the pawn terms read (idempotent).
inline void PrepareEvalTables() {
  static bool done = false;
  if (done) return;
  DeriveWeightTables();
  InitKnightDistance();
  InitKnightIntercept();
  done = true;
}

inline uint64_t BothPawns() { return PieceBitBoards[2 * PAWN + WHITE] | PieceBitBoards[2 * PAWN + BLACK]; }

// Loads fen and runs the pawn evaluation the way Evaluate does.
inline void RunPawnEvaluation(const std::string &fen, int *opening, int *endgame) {
  PrepareEvalTables();
  LoadFen(fen.c_str());
  AllPawns = BothPawns();
  *opening = 0;
  *endgame = 0;
  EvaluatePawns(opening, endgame);
}

// The same position with the colours exchanged: ranks reversed, men of the
// other colour, the other side to move, castling rights exchanged.
inline std::string MirrorFen(const std::string &fen) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < fen.size()) {
    size_t end = fen.find(' ', start);
    if (end == std::string::npos) end = fen.size();
    if (end > start) fields.push_back(fen.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> ranks;
  start = 0;
  const std::string &placement = fields[0];
  while (true) {
    size_t end = placement.find('/', start);
    ranks.push_back(placement.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string out;
  for (size_t i = ranks.size(); i-- > 0;) {
    for (char ch : ranks[i]) out += std::isalpha(static_cast<unsigned char>(ch)) ? (std::isupper(static_cast<unsigned char>(ch)) ? char(std::tolower(ch)) : char(std::toupper(ch))) : ch;
    if (i > 0) out += '/';
  }
  out += fields.size() > 1 && fields[1] == "w" ? " b " : " w ";
  std::string castling = fields.size() > 2 ? fields[2] : "-";
  if (castling != "-") {
    std::string swapped;
    for (char ch : std::string("KQkq")) {
      const char from = std::isupper(static_cast<unsigned char>(ch)) ? char(std::tolower(ch)) : char(std::toupper(ch));
      if (castling.find(from) != std::string::npos) swapped += ch;
    }
    castling = swapped.empty() ? "-" : swapped;
  }
  out += castling;
  out += " -";
  return out;
}

// A square mirrored top to bottom, and a set mirrored alike.
inline int FlipSquare(int s) { return s ^ 56; }
inline uint64_t FlipSet(uint64_t set) { return __builtin_bswap64(set); }

// A random placement: both kings apart, up to eight pawns a side on ranks
// 2-7, and up to maxPieces other men a side.
inline std::string RandomFen(std::mt19937 &rng, int maxPieces) {
  char board[64];
  for (char &c : board) c = 0;
  auto freeSquare = [&](int lo, int hi) {
    for (;;) {
      const int s = lo + int(rng() % unsigned(hi - lo + 1));
      if (!board[s]) return s;
    }
  };
  const int wk = freeSquare(0, 63);
  board[wk] = 'K';
  int bk;
  do bk = freeSquare(0, 63);
  while (Distance[wk][bk] < 2);
  board[bk] = 'k';
  for (int c = 0; c < 2; c++) {
    const int pawns = int(rng() % 9);
    for (int i = 0; i < pawns; i++) board[freeSquare(8, 55)] = c == WHITE ? 'P' : 'p';
    const int pieces = maxPieces > 0 ? int(rng() % unsigned(maxPieces + 1)) : 0;
    for (int i = 0; i < pieces; i++) {
      static const char kinds[4] = {'N', 'B', 'R', 'Q'};
      const char k = kinds[rng() % 4];
      board[freeSquare(0, 63)] = c == WHITE ? k : char(std::tolower(k));
    }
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

// Positions of random legal games from the initial position, as FEN.
inline std::vector<std::string> RandomGameFens(unsigned seed, int games, int plies) {
  std::mt19937 rng(seed);
  std::vector<std::string> fens;
  for (int g = 0; g < games; g++) {
    NewGame();
    for (int ply = 0; ply < plies; ply++) {
      const std::vector<Move> moves = LegalMoves();
      if (moves.empty()) break;
      make_move(moves[rng() % moves.size()], 1);
      BuildFen(0);
      fens.push_back(std::string(FenText));
    }
  }
  NewGame();
  return fens;
}

#endif
