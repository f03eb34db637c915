// Root preparation: the end-of-game announcements, the root score seed and
// the root move list in the order the node search would try the moves.
#include <cstdio>

#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// Material a side may keep and still not be able to mate a bare king.
const int INSUFFICIENT_MATERIAL = 300;
// Half-moves without capture or pawn move that end the game.
const int FIFTY_MOVE_PLIES = 100;

// Credits the book with the result for the side to move and, outside UCI,
// prints the result line.
void AnnounceResult(int result, const char *line) {
  if (UseBookLearning && BookLoaded && !BookLearningDone) LearnBookGame(result);
  if (!UciMode) {
    std::printf("%s\n", line);
    std::fflush(stdout);
  }
}

// A move that can be part of a repetition, made with today's castling rights.
int ReversibleRecord(int k) {
  const Move m = GameHistory[k].move;
  return m != 0 && (m >> 15) == 0 && MovePiece(m) != PAWN && GameHistory[k].castling == CastlingFlags;
}

// The current position occurred twice before within the reversible moves.
int ThirdOccurrence() {
  const int length = GameLength;
  if (length < 4 || length > GAME_HISTORY_SIZE) return 0;
  if (!ReversibleRecord(length - 1) || !ReversibleRecord(length - 2)) return 0;
  int seen = 0;
  for (int k = length - 4; k >= 0; k -= 2) {
    if (!ReversibleRecord(k) || !ReversibleRecord(k + 1)) return 0;
    if (GameHistory[k].key == PositionKey && ++seen == 2) return 1;
  }
  return 0;
}

// Exchange sort of MoveList[from .. to - 1] by ordering score, highest first.
void SortByScore(int from, int to) {
  for (int i = from; i < to; i++)
    for (int j = i + 1; j < to; j++)
      if (MoveList[j].score > MoveList[i].score) {
        const MoveEntry t = MoveList[i];
        MoveList[i] = MoveList[j];
        MoveList[j] = t;
      }
}

int InSearchMoves(Move m) {
  for (int i = 0; i < SearchMovesCount && i < MAX_SEARCH_MOVES; i++)
    if (SearchMoves[i] == m) return 1;
  return 0;
}

// Appends the moves of the side to move in the node search's stage order.
void GenerateRootMoves(int inCheck) {
  if (inCheck) {
    NextEvasionStage(STAGE_START);
    return;
  }
  const int side = SideToMove;
  GenerateCaptures(Occupied[side ^ 1]);
  GeneratePromotions();
  SortByScore(0, MoveListTop);
  const Move killer1 = PlyStack[0].killer1[side];
  const Move killer2 = PlyStack[0].killer2[side];
  if (killer1 != 0) AddValidMove(killer1);
  if (killer2 != 0) AddValidMove(killer2);
  // The quiet moves, without the killers already listed.
  const int quietStart = MoveListTop;
  GenerateRootQuietMoves();
  int kept = quietStart;
  for (int i = quietStart; i < MoveListTop; i++) {
    const Move m = MoveList[i].move;
    if (m == 0 || m == killer1 || m == killer2) continue;
    MoveList[kept++] = MoveList[i];
  }
  MoveListTop = kept;
  SortByScore(quietStart, MoveListTop);
}

} // namespace

int PrepareRoot() {
  const int side = SideToMove, other = side ^ 1;
  // 1. Default root score: the last search's, seen from the engine.
  const int seed = EngineSide == LastScoreSide ? LastScore : -LastScore;

  // 2. Game-end announcements; the draws do not stop the search.
  if (Material[BLACK] == 0 && Material[WHITE] <= INSUFFICIENT_MATERIAL &&
      PieceCount[2 * PAWN + WHITE] == 0)
    AnnounceResult(2, "1/2-1/2 {Draw by insufficient material}");
  if (Material[WHITE] == 0 && Material[BLACK] <= INSUFFICIENT_MATERIAL &&
      PieceCount[2 * PAWN + BLACK] == 0)
    AnnounceResult(2, "1/2-1/2 {Draw by insufficient material}");
  if (ThirdOccurrence()) AnnounceResult(2, "1/2-1/2 {Draw by repetition}");
  if (GameLength >= 1 && GameLength <= GAME_HISTORY_SIZE &&
      GameHistory[GameLength - 1].fifty >= FIFTY_MOVE_PLIES)
    AnnounceResult(2, "1/2-1/2 {Draw by the 50-moves rule}");

  // 3. An empty list at the root.
  MoveListTop = 0;
  Ply = 0;

  // 4. Seed from the table: its move, and its score when it is exact or a
  //    proven mate.
  Move hashMove = 0;
  RootScores[0] = seed;
  if (TranspositionEntries != 0) {
    const HashEntry *entry = ProbeHash(HashKeyWithState());
    if (entry != nullptr) {
      hashMove = HashEntryMove(entry);
      const int bound = HashEntryBound(entry), score = entry->score;
      if (bound == BOUND_EXACT || (bound == BOUND_LOWER && score >= MATE) ||
          (bound == BOUND_UPPER && score <= -MATE))
        RootScores[0] = score;
    }
  }

  // 5. Check at the root.
  const int inCheck = IsAttacked(other, KingSquare[side]);
  PlyStack[0].inCheck = inCheck;

  // 6. Generation by stages.
  GenerateRootMoves(inCheck);

  // 7. Keep the legal moves that "searchmoves" allows, in list order.
  const int generated = MoveListTop;
  const Move lastMove = GameLength > 0 && GameLength <= GAME_HISTORY_SIZE ? GameHistory[GameLength - 1].move : 0;
  int kept = 0, candidates = 0, excludedLegal = 0;
  Move candidate = 0;
  for (int i = 0; i < generated; i++) {
    const MoveEntry entry = MoveList[i];
    const Move m = entry.move;
    if (m == 0 || GameLength >= GAME_HISTORY_SIZE) continue;
    const int allowed = SearchMovesCount == 0 || InSearchMoves(m);
    // An excluded move is only made to learn whether the game goes on.
    if (!allowed && (kept > 0 || excludedLegal)) continue;
    make_move(m, 1);
    const int legal = !IsAttacked(other, KingSquare[side]);
    const int givesCheck = IsAttacked(side, KingSquare[other]);
    unmake_move();
    if (!legal) continue;
    if (!allowed) {
      excludedLegal = 1;
      continue;
    }
    if (kept >= ROOT_MOVES_SIZE) break;
    MoveList[kept] = entry;
    RootGivesCheck[kept] = givesCheck;
    RootNodes[kept] = ROOT_NODES_START - kept;
    if (kept > 0) RootScores[kept] = 0;
    if (lastMove != 0 && MoveCaptured(lastMove) != EMPTY && MoveTo(m) == MoveTo(lastMove) &&
        entry.score > 0) {
      candidates += 1;
      candidate = m;
    }
    kept += 1;
  }
  MoveListTop = kept;
  EasyRecapture = candidates == 1 ? candidate : 0;

  // 8. No move: mate or stalemate. When "searchmoves" excluded every legal
  //    move the game is not over, and nothing is announced.
  if (kept == 0) {
    if (!excludedLegal) {
      if (inCheck)
        AnnounceResult(0, side == BLACK ? "1-0 {White mates}" : "0-1 {Black mates}");
      else
        AnnounceResult(2, "1/2-1/2 {Stalemate}");
    }
    std::fflush(stdout);
    return 1;
  }

  // 9. The hash move first; scores and node counts stay by position.
  if (hashMove == 0) return 0;
  for (int k = 0; k < kept; k++) {
    if (MoveList[k].move != hashMove) continue;
    const MoveEntry entry = MoveList[k];
    const int givesCheck = RootGivesCheck[k];
    for (int j = k; j > 0; j--) {
      MoveList[j] = MoveList[j - 1];
      RootGivesCheck[j] = RootGivesCheck[j - 1];
    }
    MoveList[0] = entry;
    RootGivesCheck[0] = givesCheck;
    break;
  }
  Iteration = 0;
  SelDepth = 0;
  RootMoveIndex = 0;
  if (UciMode) {
    if (MultiPV > 1)
      PrintMultiPvInfo(0, 3);
    else
      PrintInfo(0, 3, 1);
  } else {
    PrintThinking(1);
  }
  std::fflush(stdout);
  // 10. Done.
  return 0;
}
