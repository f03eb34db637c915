// Search: per-move driver, root, node and quiescence searches, their shared
// state, ordering memories, extensions, the hash tables and exchange tests.
#ifndef QUILLRAND_SEARCH_H
#define QUILLRAND_SEARCH_H

#include <cstdint>

#include "board/board.h"
#include "eval/eval.h"

// ---- section: driver state (lead) ----
// State of the per-move driver and the root that the board resets on a new game.
extern int LastScore;
extern int LastScoreSide;
extern int SearchCount;
// added by eval-main: the side the search plays for, the value of a draw for
// it, and the lazy-evaluation window seen from it.
extern int EngineSide;
extern int DrawScore;
extern int LazyWindowLow;
extern int LazyWindowHigh;

// The engine's last ten searches, newest first: key after its move, root
// score, whether the move came from the book.
const int SEARCH_HISTORY_SIZE = 10;
extern uint64_t SearchHistoryKeys[SEARCH_HISTORY_SIZE];
extern int SearchHistoryScores[SEARCH_HISTORY_SIZE];
extern int SearchHistoryBook[SEARCH_HISTORY_SIZE];
void ResetSearchHistory();

// What a new game forgets unless UCI or Fritz mode keeps it: the history
// table, the killers of every ply, the last score and the search count.
void ResetLearnedSearchState();

// ---- section: search state, ordering, hash tables, exchange (helper state) ----
// PlyInfo/PlyStack, counters and stages; history, killers, counter moves and
// capture statistics; transposition table and hash-table management; static
// exchange and threat tests.

// -- Search state --

// One record per distance from the root.
struct PlyInfo {
  int32_t flags;      // PLY_* bits of the move being searched from this node
  int32_t inCheck;    // side to move here is in check (written by the parent)
  int32_t killer1[2]; // first killer of this ply, by colour
  int32_t killer2[2]; // second killer of this ply, by colour
  int32_t bestMove;   // best move found here, 0 if none
};

const int PLY_STACK_SIZE = 196;
// A node runs at Ply < MAX_PLY, so that its child's record (Ply + 1) and the
// records the quiescence search reads (Ply - 1, Ply - 2) all exist.
const int MAX_PLY = PLY_STACK_SIZE - 1;
extern PlyInfo PlyStack[PLY_STACK_SIZE];

// Bits of PlyInfo::flags.
const int PLY_CHECK = 0x01;
const int PLY_THREATENED = 0x02;
const int PLY_RECAPTURE = 0x04;
const int PLY_PASSER_PUSH = 0x08;
const int PLY_QUIESCE_MARK = 0x10;
const int PLY_THREAT = 0x20;
const int PLY_REDUCED = 0x40;
const int PLY_PAWN_ENDING = 0x80;

// Move stages of a node.
const int STAGE_START = 8;
const int STAGE_EVASIONS = 6;
const int STAGE_CAPTURES = 5;
const int STAGE_KILLER1 = 4;
const int STAGE_KILLER2 = 3;
const int STAGE_QUIET = 2;
const int STAGE_DONE = 0;

// Stage flags a node ORs into its hash entry (a per-node uint16 set).
const uint16_t STAGE_FLAG_NO_CHECKS = 0x01;
const uint16_t STAGE_FLAG_NO_CAPTURES = 0x02;
const uint16_t STAGE_FLAG_NO_SEARCH_CAPTURES = 0x10;

extern int Ply;
// 64-bit: a long analysis passes 2^31 nodes.
extern int64_t Nodes;
extern int SelDepth;
extern int PollCountdown;
extern int ClockCountdown;     // nodes left to the next look at the clock alone
extern int64_t LastClockCheck; // ClockMilliseconds() of the last such look
extern int64_t ClockCheckGap;  // milliseconds between recent looks, at most
extern int StatusCountdown;
extern int Iteration;
extern int IterationLimit;
extern int TbHits;
extern int QuickCutoffScore;

// -- History, killers, counter moves, capture statistics --

const int HISTORY_SLOTS = 8192;
const int CAPTURE_STAT_SLOTS = 1 << 19;
extern int32_t HistoryTable[2][4][HISTORY_SLOTS];
extern const int HistoryClass[8];
extern const int HistoryWeights[16];
extern const int HistoryPenaltyWeights[16];
extern int32_t CounterMoves[64][64][2];
extern int32_t CaptureStatTries[CAPTURE_STAT_SLOTS];
extern int32_t CaptureStatWins[CAPTURE_STAT_SLOTS];
extern int32_t CaptureStatStamp[CAPTURE_STAT_SLOTS];

void UpdateHistory(int depth, Move move, int table);
void LowerHistory(Move move, int depth, int table);
void StoreCounterMove(Move move);
int MoveStatSlot(Move move, int colour);
void UpdateCaptureStat(Move move, int colour, int raisedAlpha);
void AgeHistory(int clear);
void ClearKillers();
void ShiftKillers();
void ClearMoveStats();
void ClearHistory(); // zeroes HistoryTable

// -- Transposition table and hash-table management --

const uint64_t EMPTY_HASH_KEY = 1234567;
const int BOUND_UPPER = 1;
const int BOUND_LOWER = 2;
const int BOUND_EXACT = 3;
const int HASH_BUCKET_SLOTS = 3;      // slots a key may occupy, from its index on
const int HASH_SPARE_SLOTS = 10;      // a bucket starting at the last index stays inside
const int PAWN_HASH_SPARE_SLOTS = 2;
const int EVAL_HASH_SPARE_SLOTS = 2;
const int DEFAULT_TRANSPOSITION_ENTRIES = 0x80000;
const int DEFAULT_PAWN_HASH_ENTRIES = 0x40000;
const int DEFAULT_EVAL_HASH_ENTRIES = 0x80000;
const int MAX_HASH_MEGABYTES = 1024;   // "Hash" and "PawnHash" options
const int TB_STORE_DEPTH = 11820;      // deeper than any search: tablebase values

#pragma pack(push, 1)
struct HashEntry {
  uint64_t key;        // HashKeyWithState, EMPTY_HASH_KEY when cleared
  int16_t depth;       // ONE_PLY units
  int32_t score;       // side to move's view, mate scores ply-independent
  uint32_t packed;     // move 0-20, bound 21-22, side 23, threat 30; 0 = empty
  int16_t age;         // HashAge at the last store or hit
  uint16_t stageFlags; // STAGE_FLAG_* ORed over the stores of this position
};
#pragma pack(pop)
static_assert(sizeof(HashEntry) == 22, "HashEntry is 22 bytes");

inline Move HashEntryMove(const HashEntry *e) { return Move(e->packed & 0x1FFFFF); }
inline int HashEntryBound(const HashEntry *e) { return int((e->packed >> 21) & 3); }
inline int HashEntrySide(const HashEntry *e) { return int((e->packed >> 23) & 1); }
inline int HashEntryThreat(const HashEntry *e) { return int((e->packed >> 30) & 1); }

extern HashEntry *TranspositionTable;
extern int TranspositionEntries;
extern int16_t HashAge;
extern int HashUsed;
extern uint16_t ProbedEntryFlags;

struct PawnHashEntry;
struct EvalHashEntry;
extern PawnHashEntry *PawnHashTable;
extern int PawnHashEntries;
extern EvalHashEntry *EvalHashTable;
extern int EvalHashEntries;

void AllocateHashes();
void AllocHash();
void AllocPawnHash();
void AllocEvalHash();
void FreeHashes(); // releases all three tables (program exit)
void ClearHash();
void ClearPawnHash();
void ClearEvalHash();
void ResizeHash(int megabytes);
void ResizePawnHash(int megabytes);
void ClearAllTables();

// Slot index of a position key for the side to move; TranspositionEntries > 0.
inline uint32_t HashIndex(uint64_t key, int side) {
  uint32_t low = uint32_t(key ^ (uint64_t(4) * uint64_t(side)));
  if (TranspositionEntries == DEFAULT_TRANSPOSITION_ENTRIES) return low & 0x7FFFF;
  return low % uint32_t(TranspositionEntries);
}
// Asks for the table bucket and evaluation-cache slot of the position after
// move m before the move is made; changes nothing. A bucket or slot may
// straddle two cache lines. (Inline, so that the prefetches stand in the
// caller: the optimiser drops calls to a function that only prefetches.)
inline void PrefetchAfterMove(Move m) {
  const KeysAfter after = KeysAfterMove(m);
  if (TranspositionTable != nullptr && TranspositionEntries > 0) {
    const uint32_t index = HashIndex(after.placement ^ after.enPassant, SideToMove ^ 1);
    const char *bucket = reinterpret_cast<const char *>(TranspositionTable + index);
    PrefetchLine(bucket);
    PrefetchLine(bucket + HASH_BUCKET_SLOTS * sizeof(HashEntry) - 1);
  }
  if (const EvalHashEntry *slot = EvalCacheSlot(after.placement, after.fifty)) {
    PrefetchLine(slot);
    PrefetchLine(reinterpret_cast<const char *>(slot) + sizeof(EvalHashEntry) - 1);
  }
}
// Bucket walk: the matching entry of key and side, or nullptr; changes nothing.
HashEntry *FindHashEntry(uint64_t key, int side);
// The probe of search, quiesce and PrepareRoot for key and SideToMove: refreshes
// the age and sets ProbedEntryFlags (0 when nothing was found).
HashEntry *ProbeHash(uint64_t key);
// Exact mate scores are stored ply-independent; these turn a stored exact
// score back into one counted from the root at the given ply.
int HashScoreToStore(int score, int bound, int ply);
int HashScoreFromStore(int stored, int ply);
void StoreHash(int depth, Move move, int score, int bound, int threat, uint16_t stageFlags);
// The same store rule for a key the caller computed.
void StoreHashKey(uint64_t key, int depth, Move move, int score, int bound, int threat,
                  uint16_t stageFlags);
int ProbeHashCutoff(int depth, int limit);
Move GetHashMove();

// -- Static exchange and threat tests --

extern const int SeeValue[8];
extern const int ThreatAttackerValue[8];
int CaptureIsSafe(int to, int from, int mover, int victim, int promotion);
int HasThreat(int margin);

// ---- section: per-move driver (helper search-driver) ----
// think: one request for a move, from the time budget and the draw score to
// the move on the board, its output line, resigning and xboard pondering.

const int NO_CLOCK = -1;               // OwnTime when no clock was given
const int INFINITE_TIME = 999999999;   // OwnTime of a UCI "go infinite"
const int UNLIMITED_TIME = 9999999;    // NormalTime and MaxTime without a clock
const int TIMED_SEARCH = 999;          // depth limit that makes compute watch the clock
const int POLL_SHORT = 5000;           // PollInterval tiers by NormalTime
const int POLL_MEDIUM = 20000;
const int POLL_LONG = 50000;
const int POLL_SHORT_TIME = 100;       // NormalTime up to this polls every POLL_SHORT nodes
const int POLL_MEDIUM_TIME = 300;      // up to this every POLL_MEDIUM
const int HINT_SEARCH_TIME = 100;      // centiseconds of the xboard hint search
// Milliseconds of the clock a move never uses: the interface's and the
// operating system's delays between the engine's answer and the clock.
const int CLOCK_RESERVE_MS = 20;
// Nodes between two looks at the clock alone, so that the move's deadline
// holds however long the poll interval and whatever the search is doing.
const int CLOCK_CHECK_NODES = 1000;
// Milliseconds from a stopped search to its answer reaching the interface,
// on a busy machine: the search aims to be done this much before its deadline.
const int CLOCK_ANSWER_MS = 5;
const int64_t NO_DEADLINE = INT64_MAX;       // no clock and no move time
const int64_t DEADLINE_PENDING = INT64_MIN;  // the clock starts when pondering ends
const int NODE_LIMIT_POLLS = 8;        // polls within a node limit, at least
const int DRAW_SCORE_TABLE_SIZE = 20;
// Value of a draw for an engine far behind on the clock, by 10 x r / q.
extern const int DrawScoreTable[DRAW_SCORE_TABLE_SIZE];

extern int64_t SearchStartTime; // ClockCentiseconds() when the search started
extern int NormalTime;          // centiseconds this move should take
extern int MaxTime;             // centiseconds this move may never exceed
extern int PollInterval;        // nodes between two clock and input checks
// ClockMilliseconds() by which the move must be answered: the clock or the
// fixed move time less CLOCK_RESERVE_MS, counted from the start of the move.
extern int64_t MoveDeadline;

// The one stop signal: every level of the search returns at once when set.
extern int AbortSearch;
extern Move PonderMove;      // second move of the principal variation, 0 if none
extern Move LastBestMove;    // the move of the last UCI search
extern int PonderingNow;     // 1 while searching the position after PredictedMove
extern Move PredictedMove;   // the opponent move assumed while pondering
extern int HintSearch;       // 1 during the short search for a move to predict
extern int SavedMovesEnd;    // end of the legal moves saved at SAVED_MOVES_START
// Set by the search-time input handler, acted on after the search unwound.
extern Move PendingMove;     // a legal move that arrived during the search, 0 if none
extern int PonderMiss;       // pondering ended without a hit
extern int NewGameRequested; // "new" arrived during the search

// Decides and plays one move with the limits in force.
void think();
// 1 when the search watches a clock: one was given, or a fixed move time.
int SearchIsTimed();
// NormalTime, MaxTime, PollInterval, DrawScore and MoveDeadline from the
// search limits.
void SetTimeBudget();
// The deadline of a move whose clock starts at nowMs, from OwnTime and
// FixedMoveTime; NO_DEADLINE when neither limits it.
int64_t MoveDeadlineFrom(int64_t nowMs);
// 1 when the last ResignTimes own searches of this game line all scored
// below -ResignValue (the engine's move is already on the board).
int ResignationDue();

// ---- section: root and quiescence (helper search-root) ----
// Iterative deepening at the root (compute), the multi-line driver
// (compute_mpv), the root move list and the quiescence search.

// The root list is MoveList entries 0 .. RootMoveCount - 1; these arrays run
// parallel to it and move with their entries. Entry 0 is the best move so far.
const int ROOT_MOVES_SIZE = 256;
extern int RootScores[ROOT_MOVES_SIZE];
extern int RootNodes[ROOT_MOVES_SIZE];     // nodes of the last search of the move
extern int RootGivesCheck[ROOT_MOVES_SIZE];
extern int RootMoveCount;
extern int RootMoveIndex;        // root move being searched
extern int LaterRootMove;        // 1 while a root move other than the first is searched
extern int RootGameLength;       // GameLength when the search started
extern int RootMaterialBalance;  // Material of EngineSide minus the other side's
extern int BookMovePlayed;       // the last compute answered from the book
// The single legal recapture of the opponent's last capture, else 0.
extern Move EasyRecapture;

// Root windows and limits.
const int ROOT_WINDOW = 20;          // aspiration half-width of the first move
const int ROOT_WIDE_WINDOW = 120;    // second try after a failed first window
const int ROOT_MATE_RESEARCH = 32580;  // beyond this a failed window opens fully
const int ROOT_LATER_MATE = 32680;     // a later move's fail high opens fully beyond this
const int OPEN_WINDOW = 32701;       // the root's open re-searches and the multi-line windows
const int LAST_ITERATION = 99;       // iterations stop before this one
const int MULTIPV_WINDOW = 40;       // half-width of a reported line's window
const int ROOT_NODES_START = 512;    // RootNodes of entry i start at 512 - i
const int LAZY_WINDOW_MARGIN = 200;
const int LAZY_WINDOW_STEP = 10;     // the lazy window widens by this per iteration
const int LAZY_WINDOW_SHIFT_MAX = 150;
const int ROOT_DEPTH_BONUS = 30;         // a root move searches 60 x iteration + this
const int ROOT_CHECK_DEPTH_BONUS = 90;   // ... or + this when it checks; the root store's depth
const int HISTORY_CLEAR_TIME = 70;       // up to this NormalTime a search starts with no history
const int TEAM_AGEING_TIME = 100;        // above this NormalTime a thread team ages the history
const int ROOT_CURRMOVE_NODES = 200000;  // UCI current-move lines only after this many nodes
const int FIRST_POLLED_ITERATION = 4;    // from this iteration on its first node polls

// Searches the position for one move; 0 with the move in MoveList entry 0 and
// its score in RootScores[0], 1 when the side to move has no legal move.
int compute(int depthLimit, int bookAllowed);
// The same for MultiPV > 1 lines; no book.
int compute_mpv(int depthLimit);
// Lazy-evaluation window of an iteration from RootScores[0] and the material.
void SetLazyWindow(int iteration);
// Announces a finished game, builds the root list; 1 when there is no legal move.
int PrepareRoot();
// search() with the window clamped to the open bounds; alpha when it is empty.
int SearchWindow(int alpha, int beta, int depth);
// Steps shared by the two root drivers.
void BeginRootSearch(int depthLimit);   // counters and root state of a new search
void WaitWhilePondering();              // until a ponder hit or the end of pondering
void ExchangeRootEntries(int a, int b); // moves with their parallel data
void SortRootByNodes(int from);         // entries from..MoveListTop-1, most nodes first
int RootNodesSince(int64_t before);     // Nodes - before, saturated
int MakeRootMove(int k, int iteration); // makes root entry k, answers its depth

// Quiescence search: fail-soft score for the side to move at Ply, q in ONE_PLY units.
extern const int QuiesceMargins[4];
const int QUIESCE_CHECKS_FLOOR = -120;  // below this no quiet checks (but the king-room rule)
const int QUIESCE_DEEP_Q = -240;        // q once the line is too long
const int QUIESCE_PLY_BASE = 36;        // lines longer than 2 x Iteration + this, or
const int QUIESCE_PLY_CAP = 90;         // than this, get QUIESCE_DEEP_Q
int quiesce(int alpha, int beta, int q);
// 1 when m can be played by the side to move here and does not leave its king
// attacked; a table move read under a colliding key fails it.
int MoveFitsPosition(Move m);

// ---- section: node search (helper search-node) ----
// The alpha-beta node search below the root, its draw tests, the extension
// rules, the quick cut-off pass and the mate test.

extern const int PIECE_UNITS[8];
extern const uint8_t RecaptureClass[8];

// Futility tuning values of the shallow nodes, set by the console commands
// "m1", "c1", "m2", "c2", "m3", "c3".
extern int FutilityM1, FutilityC1, FutilityM2, FutilityC2, FutilityM3, FutilityC3;
const int FUTILITY_SCALE_SIZE = 128;
extern const int FutilityScaleOwn[FUTILITY_SCALE_SIZE];   // by PieceMaterial of the side to move
extern const int FutilityScaleOther[FUTILITY_SCALE_SIZE]; // by PieceMaterial of the other side

// Below this many piece units on both sides the material draw rules apply
// and tablebase probes are chosen with care.
const int DRAW_RULE_UNITS = 11;

// Shapes of a move word.
inline int MoveIsCaptureOrPromotion(Move m) { return (m >> 15) != 0; }
inline int MoveIsPawnCapture(Move m) {
  return MovePiece(m) == PAWN && ((MoveFrom(m) ^ MoveTo(m)) & 7) != 0;
}
inline int MoveIsEnPassant(Move m) { return MoveIsPawnCapture(m) && MoveCaptured(m) == EMPTY; }
// Quiet as the ordering memories see it: no capture, no promotion, not en passant.
inline int MoveIsQuiet(Move m) { return !MoveIsCaptureOrPromotion(m) && !MoveIsEnPassant(m); }

// Room a node needs in MoveList below SAVED_MOVES_START: every pseudo-legal
// move of any placement plus the two killers; with less it searches no deeper.
const int NODE_MOVE_ROOM = PSEUDO_MOVES_LIMIT + 8;

// Fail-soft node search; depth in ONE_PLY units, at least ONE_PLY.
int search(int alpha, int beta, int depth, int nullAllowed);

// 1 on the fifty-move rule or a repetition (PositionRepeats).
int IsDraw();
// The position occurred before within the run of reversible moves that ends
// with the last two; one earlier occurrence suffices.
int PositionRepeats();

// Steps of a node kept apart from search itself. Each answers 1 when the node
// ends here, with its score in *score where it has one.
// Draws by material or game record; sets *lowMaterialReduction.
int NodeDrawTest(int alpha, int beta, int *score, int *lowMaterialReduction);
// Clock, node limit and input every PollInterval nodes (may set AbortSearch).
int PollNode();
// The clock alone every CLOCK_CHECK_NODES nodes: 1, with AbortSearch set,
// when the move's hard limit is reached; while pondering, whether input waits.
int ClockCheck();
// 1 when a move is at one of the limits it never passes: its deadline, at
// the time nowMs + leadMs, or its MaxTime, at nowMs. A deadline waiting for
// the end of pondering starts at nowMs.
int HardLimitReachedAt(int64_t nowMs, int64_t leadMs);
// The stop decision of the poll's clock check at the time nowMs: the hard
// limits, then the budget (NormalTime and its extensions, up to MaxTime).
int TimeIsUpAt(int64_t nowMs);
int NodeTablebaseProbe(int alpha, int beta, int depth, int *score);
int NodeLearningProbe(int depth, int *score);

// Depth change of a move about to be made (the node's flags and the child's
// inCheck are written here); *extraReduction gets the depth handed back on a
// re-search when a losing extension is cancelled.
int MoveExtension(int fullExtensions, int depth, int isSingleReply, Move move, int score,
                  int pvWindow, int *extraReduction, const uint64_t hotSquares[2], int gap);
// The same for the move just made (the last move of GameHistory).
int ExtensionAfterMove(int fullExtensions, int threatFlag, int depth, int isSingleReply,
                       int score, int pvWindow, const uint64_t hotSquares[2], int gap);

// Cheap pass over the moves of a null-window node looking for a cut-off
// without a search: a draw good enough, a mate, or a refuting table entry.
// On 1 the move is in *bestMove and the score in QuickCutoffScore.
int TryQuickCutoff(int beta, int eval, int fullExtensions, int threatFlag, int depth,
                   int32_t *bestMove, Move hashMove, Move singleReply, int historySelector,
                   const uint64_t hotSquares[2], int gap);
// 1 when the side to move, which is in check, has no legal move.
int IsMate();

// Working values of one node, handed from its entry steps to its move loop.
struct NodeFrame {
  int alpha;            // window as the node received it
  int beta;
  int raisedAlpha;      // raised by every better result
  int alphaRaised;      // a move scored above the received alpha
  int depth;            // after the threat adjustment
  int best;
  Move bestMove;
  Move hashMove;
  Move singleReply;
  int threat;
  int inCheck;
  int eval;
  int ownOptimism;
  int otherOptimism;
  uint64_t hotSquares[2];
  int historySelector;
  int fullExtensions;
  int lowMaterialReduction;
  int start;            // MoveListTop when the move stages began
  int stage;
  uint16_t stageFlags;
  int futilityEligible;
  int futile;
  int futilityMargin;
  int quietScale;
  int movesMade;
  int legalCount;
};
// The staged move loop and the end of the node.
int SearchMoveLoop(NodeFrame *node);

// ---- end of sections ----

#endif
