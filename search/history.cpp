// Ordering memories that outlive a node: history table, killers, counter moves
// and the statistics of losing captures.
#include <cstring>

#include "search/search.h"

int32_t HistoryTable[2][4][HISTORY_SLOTS];
// Kings share a class with knights, pawns with bishops.
const int HistoryClass[8] = {0, 0, 0, 1, 0, 2, 1, 3};
// Fractions of 1024 by remaining depth in whole plies (capped at 15).
const int HistoryWeights[16] = {0,   57,  119, 155, 181, 200, 217, 230,
                                242, 253, 262, 271, 278, 286, 292, 298};
const int HistoryPenaltyWeights[16] = {0,   57,  119, 155, 181, 200, 217, 230,
                                       242, 253, 262, 271, 278, 286, 292, 298};
int32_t CounterMoves[64][64][2];
int32_t CaptureStatTries[CAPTURE_STAT_SLOTS];
int32_t CaptureStatWins[CAPTURE_STAT_SLOTS];
int32_t CaptureStatStamp[CAPTURE_STAT_SLOTS];

namespace {

const int HISTORY_ENTRIES = 2 * 4 * HISTORY_SLOTS;
// A losing capture's counts are halved past this many tries, so that old
// results lose weight while the ratio stays.
const int CAPTURE_STAT_MAX_TRIES = 64;

int HistoryDepthIndex(int depth) {
  int d = depth / ONE_PLY;
  if (d > 15) d = 15;
  if (d < 0) d = 0;
  return d;
}

int32_t &HistoryEntry(Move move, int table) {
  return HistoryTable[table & 1][HistoryClass[MovePiece(move)]][(move & 0xFFF) * 2 + SideToMove];
}

} // namespace

void UpdateHistory(int depth, Move move, int table) {
  // 1.-3. Raise the entry toward MATE by the weight of the depth.
  int32_t &e = HistoryEntry(move, table);
  e += ((MATE - e) * HistoryWeights[HistoryDepthIndex(depth)]) >> 10;

  // 4. The move becomes the first killer; a repeat of killer 1 changes nothing.
  if (Ply < 0 || Ply >= PLY_STACK_SIZE) return;
  PlyInfo &info = PlyStack[Ply];
  if (info.killer1[SideToMove] != move) {
    info.killer2[SideToMove] = info.killer1[SideToMove];
    info.killer1[SideToMove] = move;
  }
}

void LowerHistory(Move move, int depth, int table) {
  int32_t &e = HistoryEntry(move, table);
  e -= (e * HistoryPenaltyWeights[HistoryDepthIndex(depth)]) >> 10;
}

void StoreCounterMove(Move move) {
  if (GameLength <= 0) return;
  Move last = GameHistory[GameLength - 1].move;
  CounterMoves[MoveTo(last)][KingSquare[SideToMove]][SideToMove] = move;
}

int MoveStatSlot(Move move, int colour) {
  // 1. Moving piece, captured piece, to, from, colour.
  int slot = MovePiece(move) + 8 * MoveCaptured(move) + 64 * MoveTo(move) +
             4096 * MoveFrom(move) + 262144 * (colour & 1);
  // 2. Counts of an older search generation restart.
  if (CaptureStatStamp[slot] != HashAge) {
    CaptureStatTries[slot] = 0;
    CaptureStatWins[slot] = 0;
    CaptureStatStamp[slot] = HashAge;
  }
  return slot;
}

void UpdateCaptureStat(Move move, int colour, int raisedAlpha) {
  int slot = MoveStatSlot(move, colour);
  int32_t tries = CaptureStatTries[slot] + 1;
  if (raisedAlpha) CaptureStatWins[slot] += 1;
  if (tries > CAPTURE_STAT_MAX_TRIES) {
    CaptureStatTries[slot] = tries >> 1;
    CaptureStatWins[slot] >>= 1;
  } else {
    CaptureStatTries[slot] = tries;
  }
}

void AgeHistory(int clear) {
  int32_t *entries = &HistoryTable[0][0][0];
  // A move with little time cannot wait for a thread team to gather.
  const int team = NormalTime > TEAM_AGEING_TIME;
  (void)team;
  if (clear) {
    QR_PARALLEL_FOR_IF(team)
    for (int i = 0; i < HISTORY_ENTRIES; i++) entries[i] = 0;
  } else {
    QR_PARALLEL_FOR_IF(team)
    for (int i = 0; i < HISTORY_ENTRIES; i++) entries[i] >>= 8;
  }
}

void ClearHistory() { std::memset(HistoryTable, 0, sizeof(HistoryTable)); }

void ClearKillers() {
  for (int i = 0; i < PLY_STACK_SIZE; i++) {
    for (int colour = 0; colour < 2; colour++) {
      PlyStack[i].killer1[colour] = 0;
      PlyStack[i].killer2[colour] = 0;
    }
  }
}

void ShiftKillers() {
  // The game moved on by one move of each side: old ply i + 2 is the new ply i.
  for (int i = 0; i < PLY_STACK_SIZE - 4; i++) { // the last four keep theirs
    for (int colour = 0; colour < 2; colour++) {
      PlyStack[i].killer1[colour] = PlyStack[i + 2].killer1[colour];
      PlyStack[i].killer2[colour] = PlyStack[i + 2].killer2[colour];
    }
  }
}

void ClearMoveStats() {
  std::memset(CaptureStatTries, 0, sizeof(CaptureStatTries));
  std::memset(CaptureStatWins, 0, sizeof(CaptureStatWins));
  std::memset(CaptureStatStamp, 0, sizeof(CaptureStatStamp));
}
