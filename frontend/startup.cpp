// Start-up: the table builders in their fixed order.
#include "board/board.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

void InitializeTables() {
  InitZobrist();
  InitializeBitMasks();
  InitializeBitBoards();
  InitPieceSquareTables();
  ResetSearchHistory();
  InitSliderBehindTable();
  InitLineExposesKingTable();
  ClearMoveStats();
  NewGame();
}
