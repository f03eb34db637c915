// Board and move generation: the one position of the engine, its tables and
// keys, making and unmaking moves, FEN, attack tests and the generators.
#ifndef QUILLRAND_BOARD_H
#define QUILLRAND_BOARD_H

#include <cstdint>

#include "platform/platform.h"

// ---- section: position (lead) ----

typedef int32_t Move;

enum { WHITE = 0, BLACK = 1 };
inline int ChangeSide(int colour) { return colour ^ 1; }

// Piece codes: bit 2 marks a slider, bit 0 a rank-and-file slider, bit 1 a
// diagonal slider. Code 4 does not occur.
enum { EMPTY = 0, KING = 1, KNIGHT = 2, PAWN = 3, ROOK = 5, BISHOP = 6, QUEEN = 7 };

// Squares by name.
enum {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8
};

inline int FileOf(int square) { return square & 7; }
inline int RankOf(int square) { return square >> 3; }

// Move word: from 0-5, to 6-11, piece 12-14, captured 15-17, promotion 18-20.
inline int MoveFrom(Move m) { return m & 63; }
inline int MoveTo(Move m) { return (m >> 6) & 63; }
inline int MovePiece(Move m) { return (m >> 12) & 7; }
inline int MoveCaptured(Move m) { return (m >> 15) & 7; }
inline int MovePromotion(Move m) { return (m >> 18) & 7; }
inline Move MakeMove(int from, int to, int piece, int captured, int promotion) {
  return from | (to << 6) | (piece << 12) | (captured << 15) | (promotion << 18);
}

const int ONE_PLY = 60;
const int MATE = 32700;
const int MATE_BOUND = 31000;

const int MATERIAL_TABLE_SIZE = 531441;
// Material-index weight of one man, by piece code and colour.
const int QUEEN_WEIGHT[2] = {1, 3};
const int ROOK_WEIGHT[2] = {9, 27};
const int BISHOP_WEIGHT[2] = {81, 243};
const int KNIGHT_WEIGHT[2] = {729, 2187};
const int PAWN_WEIGHT[2] = {6561, 59049};
extern const int MaterialWeight[8][2];

// Value of a man in Material, by piece code (king 0).
extern const int PieceValue[8];
// Contribution of a man to PieceMaterial, by piece code.
extern const int PieceMaterialValue[8];

// Plies the front end lets a game grow to: the fifty-move rule ends every
// game before 6000 moves. Above them the record keeps room for the deepest
// search line (the search stack has 196 records).
const int MAX_GAME_PLIES = 12000;
const int SEARCH_RECORD_PLIES = 200;
const int GAME_HISTORY_SIZE = MAX_GAME_PLIES + SEARCH_RECORD_PLIES;

struct UndoRecord {
  uint64_t key;          // PositionKey before the move
  int32_t fifty;         // FiftyMoveCounter before the move
  Move move;             // the move, 0 for the null move
  int32_t castling;      // CastlingFlags before the move
  int32_t materialIndex; // MaterialIndex before the move
  int16_t psOpening;     // PieceSquareSum halves before the move
  int16_t psEndgame;
};

extern int Board[64];
extern uint64_t Occupied[2];
extern uint64_t PieceBitBoards[16];
extern uint64_t RooksQueens;
extern uint64_t BishopsQueens;
extern int LineOccupancy[48];
extern int KingSquare[2];
extern int PieceCount[16];
extern int MenCount;
extern int Material[2];
extern int PieceMaterial[2];
extern int HeavyPieces[2];
extern int MinorPieces[2];
extern int16_t PieceSquareSum[2]; // [0] opening, [1] endgame; Black adds, White subtracts
extern int MaterialIndex;
extern uint64_t PositionKey;
extern uint64_t PawnKey;
extern int CastlingFlags;
extern int FiftyMoveCounter;
extern int SideToMove;
extern int GameLength;
extern UndoRecord GameHistory[GAME_HISTORY_SIZE];

inline int PieceIndex(int code, int colour) { return 2 * code + colour; }

void ClearBoard();
void PutPiece(int square, int colour, int code);
// Empties the square: the exact reverse of PutPiece for the man there.
void RemovePiece(int square);
void NewGame();

inline int LowestBit(uint64_t set) { return BitScanForward64(set); }
inline int HighestBit(uint64_t set) { return BitScanReverse64(set); }
inline int PopLowestBit(uint64_t &set) {
  int square = BitScanForward64(set);
  set &= set - 1;
  return square;
}
inline int PopHighestBit(uint64_t &set) {
  int square = BitScanReverse64(set);
  set ^= uint64_t(1) << square;
  return square;
}
inline uint64_t HighestSquareMask() { return uint64_t(1) << 63; }

// Zobrist keys.
extern uint64_t PieceKeys[2][8][64];
extern uint64_t CastlingKeys[16];
extern uint64_t EnPassantKeys[8];
void InitZobrist();
uint64_t Random64();
uint64_t HashKeyWithState();
// The keys of the position after move m of the side to move, worked out
// without making the move (the search asks for its table lines early).
struct KeysAfter {
  uint64_t placement;  // PositionKey ^ CastlingKeys[CastlingFlags]
  uint64_t enPassant;  // the en-passant file key HashKeyWithState adds, or 0
  int fifty;           // FiftyMoveCounter
};
KeysAfter KeysAfterMove(Move m);
// 1 when the last move was a pawn double step and a pawn of the side to move
// stands beside its destination (stored in *destination); the one en-passant
// test of the keys and of FEN output.
int EnPassantTarget(int *destination);

// Making and unmaking moves.
extern const uint8_t CastlingMask[64];
void make_move(Move m, int storeRestore);
void unmake_move();
void ComputeMaterialIndex();

// FEN.
const int FEN_TEXT_SIZE = 128;
extern char FenText[FEN_TEXT_SIZE];
extern int FenLength;
extern const char PieceLetters[8];
void LoadFen(const char *text);
void BuildFen(Move m);
void AppendFen(const char *text);

// Shared move stack of the generators: (move, score) pairs.
struct MoveEntry {
  Move move;
  int32_t score;
};
// Index where the driver keeps the legal moves of the position while it searches.
const int SAVED_MOVES_START = 14384;
// Most pseudo-legal moves any position can have is 218; generators may append
// this many at most in one call.
const int MAX_MOVES_PER_POSITION = 256;
const int MOVE_LIST_SIZE = SAVED_MOVES_START + MAX_MOVES_PER_POSITION;
extern MoveEntry MoveList[MOVE_LIST_SIZE];
extern int MoveListTop;

// Flags and settings of other subsystems the board reads; defined by their owners.
// (see frontend/frontend.h, search/search.h, book/book.h)

// ---- section: tables (helper tables) ----
// Bitboard, mask and attack tables (InitializeBitMasks, InitializeBitBoards),
// LinePattern, line-attack lookups, and the direction function tables.

// Attack-pattern classes of a slider on one line: (position, lower end, upper end).
const int LINE_PATTERN_COUNT = 70;
// Line numbers of the diagonal attack tables (0-14 used, 15 stays empty).
const int DIAGONAL_LINES = 16;
// Steps -9..+9 index the direction-indexed tables around their centre element.
const int STEP_TABLE_SIZE = 19;
const int STEP_TABLE_CENTRE = 9;

// Pattern number 0-69 of a slider at position p of a line with occupancy byte occ.
extern const uint8_t LinePattern[256][8];

// Filled by InitializeBitBoards.
extern uint64_t KingAttacks[64];
extern uint64_t KnightAttacks[64];
extern uint64_t PawnAttacks[2][64];
extern int8_t Direction[64][64];          // step leading from b towards a, 0 if none
extern uint64_t Between[64][64];          // a and the squares strictly between a and b
extern uint64_t StrictlyBetween[64][64];  // the squares strictly between a and b
extern uint64_t RaysStorage[STEP_TABLE_SIZE][64];
extern uint64_t (*const Rays)[64];        // Rays[d][s] for d in -9..+9 (±2..±6 empty)
extern uint64_t RankAttacks[LINE_PATTERN_COUNT * 8];
extern uint64_t FileAttacks[LINE_PATTERN_COUNT * 8];
extern uint64_t AntiDiagAttacks[LINE_PATTERN_COUNT * DIAGONAL_LINES];
extern uint64_t DiagAttacks[LINE_PATTERN_COUNT * DIAGONAL_LINES];
extern uint64_t RookLines[64];
extern uint64_t BishopLines[64];
extern uint64_t PassedPawnMask[2][64];
extern uint8_t Distance[64][64];
extern uint64_t InnerRank7;
extern uint64_t InnerRank2;
void InitializeBitBoards();

// Filled by InitializeBitMasks.
extern int CaseFold[256];
extern uint64_t SetMask[64];
extern uint64_t ClearMask[64];
extern uint64_t NotFileMask[8];
extern uint8_t PopCount8[256];
extern uint8_t LowBit8[256];
extern uint8_t HighBit8[256];
extern uint8_t LargestGap8[256];
extern uint64_t FilesOfSet[256];
extern uint64_t FileBelow[64];
extern uint64_t FileAbove[64];
extern uint64_t RanksBelow[64];
extern uint64_t RanksAbove[64];
extern uint64_t AdjacentFiles[64];
extern uint64_t SquaresAhead[64];
extern uint64_t SquaresBehind[64];
extern uint64_t PawnNeighbourAhead[64];
extern uint64_t PawnNeighbourBehind[64];
extern uint8_t PawnFileTable1[256][256];  // [own file byte][enemy file byte]
extern uint8_t PawnFileTable2[256][256];
extern uint64_t PawnRaceMasks[2][2][64];  // [pawn colour][variant][square]
extern uint64_t PatternMasks[64];
extern uint64_t DarkSquares;
extern uint64_t LightSquares;
extern uint64_t CornerMasks[12];
void InitializeBitMasks();

// Squares a slider on s attacks along one line of the current occupancy, up to
// and including the first occupied square each way.
inline uint64_t RankSet(int s) {
  return RankAttacks[(s >> 3) + 8 * LinePattern[LineOccupancy[s >> 3]][s & 7]];
}
inline uint64_t FileSet(int s) {
  return FileAttacks[8 * LinePattern[LineOccupancy[8 + (s & 7)]][s >> 3] + (s & 7)];
}
// The step-7 line (file + rank constant).
inline uint64_t AntiDiagSet(int s) {
  int line = (s & 7) + (s >> 3);
  return AntiDiagAttacks[line + DIAGONAL_LINES * LinePattern[LineOccupancy[16 + line]][s >> 3]];
}
// The step-9 line (file - rank constant).
inline uint64_t DiagSet(int s) {
  int line = (s & 7) - (s >> 3) + 7;
  return DiagAttacks[line + DIAGONAL_LINES * LinePattern[LineOccupancy[32 + line]][s >> 3]];
}
inline uint64_t RookAttackSet(int s) { return RankSet(s) | FileSet(s); }
inline uint64_t BishopAttackSet(int s) { return AntiDiagSet(s) | DiagSet(s); }
inline uint64_t QueenAttackSet(int s) { return RookAttackSet(s) | BishopAttackSet(s); }

// Per-step function tables, indexed by a Direction value -9..+9.
typedef uint64_t (*SliderBehindFunction)(int square);
typedef int (*LineExposesKingFunction)(int square);
// SliderBehindFn[d](s): the rook/queen (d = ±1, ±8) or bishop/queen (d = ±7, ±9)
// of either colour that is the first man beyond s in the direction -d, else 0.
extern SliderBehindFunction SliderBehindTable[STEP_TABLE_SIZE];
extern SliderBehindFunction *const SliderBehindFn;
// LineExposesKingFn[c][d](s): 1 when the line of step d through s ends at the
// king of colour c on one side and at an enemy slider of that line on the other.
extern LineExposesKingFunction LineExposesKingTable[2][STEP_TABLE_SIZE];
extern LineExposesKingFunction *const LineExposesKingFn[2];
void InitSliderBehindTable();
void InitLineExposesKingTable();

// ---- section: attacks and generators (helper gen) ----
// Attack and check tests, capture/promotion and quiet generation, legality, perft.

// Attack and check tests on the current position; none changes it.
uint64_t RayAttacks(int square, int step);
uint64_t PieceAttacks(int square, int colour, int piece);
int IsAttacked(int colour, int square);
int IsPinned(int square);
uint64_t AddSliderBehind(uint64_t set, int square, int step);
int GivesCheck(Move m);

// Ranks as each colour sees them, by colour.
const uint64_t SECOND_RANK_SET[2] = {0x000000000000FF00ULL, 0x00FF000000000000ULL};
const uint64_t SEVENTH_RANK_SET[2] = {0x00FF000000000000ULL, 0x000000000000FF00ULL};
const uint64_t LAST_RANK_SET[2] = {0xFF00000000000000ULL, 0x00000000000000FFULL};

// Captures and promotions. Generators append (move, score) at MoveListTop.
extern const int CaptureOrderValue[8];
extern const int CaptureRateBonus[16];
const int SAFE_CAPTURE_BONUS = 100000;
const int SAFE_PROMOTION_BONUS = 108000;
const int NON_CAPTURE_SCORE = 100901; // one more than a safe pawn-takes-pawn
const int EVASION_CAPTURE_BONUS = 1 << 29;
const int COUNTER_MOVE_BONUS = 10000;
void GenerateCaptures(uint64_t targets);
void GenerateSafeCaptures(uint64_t targets);
void GeneratePromotions();
void GenerateQueenPromotions();
int ScoreCapture(Move m);
int ScoreMove(Move m);

// Quiet moves, history scores and the killer playability test.
void GenerateQuietMoves(int table);
void GenerateRootQuietMoves();
int HistoryScore(Move m, int table);
void AddValidMove(Move m);

// Legal moves and perft.
// Start index of the legal-move list that IsLegalMove builds.
const int LEGAL_TEST_START = 5000;
extern uint64_t PerftCount;
// No placement gives the side to move more pseudo-legal moves: each is a
// distinct (from, to) pair of an own man and a square it does not hold (at
// most 32 x 32), plus three more promotions for each of at most 8 pawns times
// 3 destinations, plus en passant and castling.
const int PSEUDO_MOVES_LIMIT = 32 * 32 + 8 * 3 * 3 + 2 + 2;
// 1 when MoveList has room above MoveListTop for every pseudo-legal move of
// the side to move (any placement, however many men a set-up holds).
int MoveListHasRoom();
void GenerateLegalMoves(int start);
int IsLegalMove(Move m);
// Adds the leaves of the given depth to PerftCount; answers 0 when the move
// stack or the game history ran out of room and the count is incomplete.
int Perft(int depth);

// ---- section: checks and evasions (helper checks) ----
// Checking-move generation and check evasions.

// Appends the safe quiet checking moves of the side to move (not in check),
// scored from history table 0 or 1.
void GenerateChecks(int table);
// Appends every move answering the check on the side to move's king, scored by
// ScoreMove; appends nothing when that king is not in check.
void GenerateEvasions();
// Move-stage step of a node in check: STAGE_START generates the evasions.
int NextEvasionStage(int stage);

// ---- end of sections ----

#endif
