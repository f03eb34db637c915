#include "frontend/frontend.h"
#include "search/search.h"

int LastScore = 0;
int LastScoreSide = 0;
int SearchCount = 0;
// added by eval-main
int EngineSide = 0;
int DrawScore = 0;
int LazyWindowLow = 0;
int LazyWindowHigh = 0;

uint64_t SearchHistoryKeys[SEARCH_HISTORY_SIZE];
int SearchHistoryScores[SEARCH_HISTORY_SIZE];
int SearchHistoryBook[SEARCH_HISTORY_SIZE];

void ResetSearchHistory() {
  for (int i = 0; i < SEARCH_HISTORY_SIZE; i++) {
    SearchHistoryKeys[i] = 0;
    SearchHistoryScores[i] = 100;
    SearchHistoryBook[i] = 1;
  }
}

void ResetLearnedSearchState() {
  ClearHistory();
  for (int ply = 0; ply < PLY_STACK_SIZE; ply++)
    for (int c = 0; c < 2; c++) PlyStack[ply].killer1[c] = PlyStack[ply].killer2[c] = 0;
  LastScore = 0;
  LastScoreSide = 0;
  SearchCount = 0;
}

int ResignationDue() {
  // Walk back over the engine's own searches in this game line, newest first:
  // each must have been made in the position now j engine moves back and
  // have scored below the threshold.
  int count = 0;
  for (int j = 0;; j++) {
    if (count >= ResignTimes) return 1;
    int index = GameLength - 2 * j;
    if (j >= SEARCH_HISTORY_SIZE || index < 0) return 0;
    uint64_t key = j == 0 ? PositionKey : GameHistory[index].key;
    int entry = SEARCH_HISTORY_SIZE - 1 - j;
    if (SearchHistoryKeys[entry] != key || SearchHistoryScores[entry] >= -ResignValue) return 0;
    count++;
  }
}
