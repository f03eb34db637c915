// Endgame tablebases: what the search asks of them.
#ifndef QUILLRAND_TABLEBASES_H
#define QUILLRAND_TABLEBASES_H

#include "board/board.h"

// Largest number of men the registered tables cover; 0 when none were found,
// tablebases are off or the block cache could not be allocated. The search
// probes only while it is not 0 and at least MenCount.
extern int TbMaxMen;

// Probe scores: a draw is 0; a stored distance v becomes 2v - TB_WIN_BASE
// when v > 0 and 2v + TB_LOSS_BASE when v < 0, beyond +-TB_MATE_BOUND.
const int TB_WIN_BASE = 32834;
const int TB_LOSS_BASE = 32832;
const int TB_MATE_BOUND = 32400;

// 1 with *score (side to move's view) when a table holds the current
// position, else 0. side is the colour that made the last move. Never changes
// the position; a missing or unreadable table answers 0.
int ProbeTablebase(int side, int *score);

// added by fe-commands: registration and the block cache as start-up, the UCI
// options and the exit call them. No table reader exists yet: nothing is ever
// registered, and the cache holds no memory.
extern int TbDecodeBytes;                // bytes of decode tables, for the reports
int InitTablebases(const char *list);    // largest men count registered, 0 for none
void AllocTbCache();
void ResizeTbCache(unsigned megabytes);  // EGTBHashSize := megabytes MB, then AllocTbCache
void FreeTbCache();

#endif
