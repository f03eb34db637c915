// Test helper for the root drivers and the quiescence search: empty tables
// and ordering memories, no clock, quiet output, and standard input a pipe
// that stays open (a search polling it never sees the end of input).
#ifndef QUILLRAND_TESTS_SEARCH_ROOT_FIXTURE_H
#define QUILLRAND_TESTS_SEARCH_ROOT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "board/board.h"
#include "book/book.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "tests/stdin_pipe.h"
#include "search/search.h"
#include "tests/board_tree_walk.h"
#include "tests/position_snapshot.h"

class SearchRootBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stdin_.Open());
    InputBuffer[0] = 0;
    InputEnded = 0;
    if (TranspositionTable == nullptr || PawnHashTable == nullptr || EvalHashTable == nullptr)
      AllocateHashes();
    ResetSearchState();
  }

  void TearDown() override {
    ResetSearchState();
    InputBuffer[0] = 0;
    InputEnded = 0;
    stdin_.Restore();
  }

  // A search from a cleared state without clock, book or pondering.
  static void ResetSearchState() {
    ClearHash();
    ClearPawnHash();
    ClearEvalHash();
    ClearHistory();
    ClearKillers();
    ClearMoveStats();
    std::memset(CounterMoves, 0, sizeof(CounterMoves));
    UciMode = 0;
    PostMode = 0;
    MultiPV = 1;
    OwnBook = 0;
    SearchMovesCount = 0;
    NodeLimit = 0;
    OwnTime = NO_CLOCK;
    NormalTime = MaxTime = UNLIMITED_TIME;
    PollInterval = POLL_LONG;
    AbortSearch = 0;
    PonderingNow = 0;
    UciPonder = 0;
    HintSearch = 0;
    PendingMove = 0;
    PonderMiss = 0;
    DrawScore = 0;
    LastScore = 0;
    LastScoreSide = 0;
    SearchCount = 0;
    UseBookLearning = 0;
    SearchStartTime = ClockCentiseconds();
    Ply = 0;
    MoveListTop = 0;
    NewGame();
  }

  // Queues text on standard input.
  void Send(const std::string &text) { ASSERT_TRUE(stdin_.Send(text)); }

  static void Play(const std::vector<const char *> &moves) {
    for (const char *text : moves) {
      const Move m = ParseMoveText(text);
      ASSERT_TRUE(IsLegalMove(m)) << text;
      make_move(m, 1);
    }
  }

  static void Setup(const char *fen, const std::vector<const char *> &moves = {}) {
    LoadFen(fen);
    Play(moves);
  }

  static std::string Text(Move m) {
    char buffer[8];
    return MoveToText(buffer, m);
  }

  static bool Contains(const std::vector<Move> &moves, Move m) {
    for (Move x : moves)
      if (x == m) return true;
    return false;
  }

  // A position as a start and the moves that led to it (the game record
  // matters: repetitions and en passant depend on it).
  struct GameLine {
    const char *start;
    std::vector<Move> moves;
  };

  static void Setup(const GameLine &line) {
    LoadFen(line.start);
    for (Move m : line.moves) make_move(m, 1);
  }

  // Lines of random legal moves from a few openings and endgames: checks,
  // promotions, en passant, castling and single replies all turn up.
  static std::vector<GameLine> RandomLines(int count, uint32_t seed) {
    static const char *const STARTS[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
        "6k1/2p2ppp/8/3P4/8/8/5PPP/3R2K1 b - - 0 1",
    };
    const int startCount = int(sizeof STARTS / sizeof STARTS[0]);
    std::mt19937 random(seed);
    std::vector<GameLine> lines;
    while (int(lines.size()) < count) {
      GameLine line{STARTS[random() % startCount], {}};
      LoadFen(line.start);
      const int plies = int(random() % 24);
      for (int p = 0; p < plies; p++) {
        const std::vector<Move> legal = LegalMoves();
        if (legal.empty()) break;
        const Move m = legal[random() % legal.size()];
        line.moves.push_back(m);
        make_move(m, 1);
      }
      lines.push_back(line);
    }
    NewGame();
    return lines;
  }

  StdinPipe stdin_;
};

#endif
