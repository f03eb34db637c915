// Shared state of the search routines: the per-ply stack and the per-search
// counters. Everything here is process-wide and belongs to the search thread.
#include "search/search.h"

PlyInfo PlyStack[PLY_STACK_SIZE];

int Ply = 0;
int64_t Nodes = 0;
int SelDepth = 0;
int PollCountdown = 0;
int ClockCountdown = 0;
int64_t LastClockCheck = 0;
int64_t ClockCheckGap = 0;
int StatusCountdown = 0;
int Iteration = 0;
int IterationLimit = 0;
int TbHits = 0;
int QuickCutoffScore = 0;
