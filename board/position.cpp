// The position globals and the routines that build a position from nothing.
#include "board/board.h"

#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

int Board[64];
uint64_t Occupied[2];
uint64_t PieceBitBoards[16];
uint64_t RooksQueens;
uint64_t BishopsQueens;
int LineOccupancy[48];
int KingSquare[2];
int PieceCount[16];
int MenCount;
int Material[2];
int PieceMaterial[2];
int HeavyPieces[2];
int MinorPieces[2];
int16_t PieceSquareSum[2];
int MaterialIndex;
uint64_t PositionKey;
uint64_t PawnKey;
int CastlingFlags;
int FiftyMoveCounter;
int SideToMove;
int GameLength;
UndoRecord GameHistory[GAME_HISTORY_SIZE];

MoveEntry MoveList[MOVE_LIST_SIZE];
int MoveListTop;

const int PieceValue[8] = {0, 10000, 300, 100, 0, 500, 300, 900};
const int PieceMaterialValue[8] = {0, 0, 3, 0, 0, 5, 3, 9};
const int MaterialWeight[8][2] = {
    {0, 0}, {0, 0}, {KNIGHT_WEIGHT[0], KNIGHT_WEIGHT[1]}, {PAWN_WEIGHT[0], PAWN_WEIGHT[1]},
    {0, 0}, {ROOK_WEIGHT[0], ROOK_WEIGHT[1]}, {BISHOP_WEIGHT[0], BISHOP_WEIGHT[1]},
    {QUEEN_WEIGHT[0], QUEEN_WEIGHT[1]}};

void ClearBoard() {
  for (int s = 0; s < 64; s++) Board[s] = EMPTY;
  Occupied[WHITE] = Occupied[BLACK] = 0;
  for (int i = 0; i < 16; i++) {
    PieceBitBoards[i] = 0;
    PieceCount[i] = 0;
  }
  RooksQueens = BishopsQueens = 0;
  for (int i = 0; i < 48; i++) LineOccupancy[i] = 0;
  MenCount = 0;
  for (int c = 0; c < 2; c++) {
    Material[c] = PieceMaterial[c] = HeavyPieces[c] = MinorPieces[c] = 0;
    PieceSquareSum[c] = 0;
  }
  MaterialIndex = 0;
  FiftyMoveCounter = 0;
  PositionKey = PawnKey = 0;
}

void PutPiece(int s, int c, int code) {
  const int f = FileOf(s), r = RankOf(s);
  const uint64_t b = uint64_t(1) << s;
  // 1-2. counts and material
  MenCount++;
  if (code != KING) {
    Material[c] += PieceValue[code];
    if (code == ROOK) HeavyPieces[c] += 1;
    else if (code == QUEEN) HeavyPieces[c] += 2;
    else if (code == KNIGHT || code == BISHOP) MinorPieces[c] += 1;
  }
  // 3. piece-square sums: Black adds, White subtracts (16-bit wrap)
  const int i = 128 * code + 64 * c + s;
  const int sign = c == BLACK ? 1 : -1;
  PieceSquareSum[0] = int16_t(PieceSquareSum[0] + sign * PieceSquareOpening[i]);
  PieceSquareSum[1] = int16_t(PieceSquareSum[1] + sign * PieceSquareEndgame[i]);
  // 4. line occupancy
  LineOccupancy[8 + f] |= 1 << r;
  LineOccupancy[r] |= 1 << f;
  LineOccupancy[16 + f + r] |= 1 << r;
  LineOccupancy[39 + f - r] |= 1 << r;
  // 5. board and colour set
  Occupied[c] |= b;
  Board[s] = code;
  // 6. by kind
  if (code == KING) {
    PieceBitBoards[2 * KING + c] = b;
    KingSquare[c] = s;
    PositionKey ^= PieceKeys[c][KING][s];
  } else if (code == PAWN) {
    PieceCount[2 * PAWN + c]++;
    PieceBitBoards[2 * PAWN + c] |= b;
    PositionKey ^= PieceKeys[c][PAWN][s];
    PawnKey ^= PieceKeys[c][PAWN][s];
    if (MaterialIndex != MATERIAL_TABLE_SIZE) {
      // A ninth pawn of a colour would run into the next digit of the index.
      if (PieceCount[2 * PAWN + c] > 8) MaterialIndex = MATERIAL_TABLE_SIZE;
      else MaterialIndex += PAWN_WEIGHT[c];
    }
  } else {
    const int k = 2 * code + c;
    PieceCount[k]++;
    PieceMaterial[c] += PieceMaterialValue[code];
    PieceBitBoards[k] |= b;
    if (code == ROOK || code == QUEEN) RooksQueens ^= b;
    if (code == BISHOP || code == QUEEN) BishopsQueens ^= b;
    PositionKey ^= PieceKeys[c][code][s];
    if (MaterialIndex == MATERIAL_TABLE_SIZE || PieceCount[k] > 2) MaterialIndex = MATERIAL_TABLE_SIZE;
    else MaterialIndex += MaterialWeight[code][c];
  }
}

// The exact reverse of PutPiece for the man on s (nothing when s is empty);
// the colour comes from Occupied. The material index is recounted, so that
// it comes back into the table when a third piece of a kind or a ninth pawn
// leaves.
void RemovePiece(int s) {
  const int code = Board[s];
  if (code == EMPTY) return;
  const int c = (Occupied[BLACK] >> s & 1) ? BLACK : WHITE;
  const int f = FileOf(s), r = RankOf(s);
  const uint64_t b = uint64_t(1) << s;
  // 1-2. counts and material
  MenCount--;
  if (code != KING) {
    Material[c] -= PieceValue[code];
    if (code == ROOK) HeavyPieces[c] -= 1;
    else if (code == QUEEN) HeavyPieces[c] -= 2;
    else if (code == KNIGHT || code == BISHOP) MinorPieces[c] -= 1;
  }
  // 3. piece-square sums
  const int i = 128 * code + 64 * c + s;
  const int sign = c == BLACK ? 1 : -1;
  PieceSquareSum[0] = int16_t(PieceSquareSum[0] - sign * PieceSquareOpening[i]);
  PieceSquareSum[1] = int16_t(PieceSquareSum[1] - sign * PieceSquareEndgame[i]);
  // 4. line occupancy
  LineOccupancy[8 + f] &= ~(1 << r);
  LineOccupancy[r] &= ~(1 << f);
  LineOccupancy[16 + f + r] &= ~(1 << r);
  LineOccupancy[39 + f - r] &= ~(1 << r);
  // 5. board and colour set
  Occupied[c] &= ~b;
  Board[s] = EMPTY;
  // 6. by kind; KingSquare keeps its value, as ClearBoard leaves it
  PositionKey ^= PieceKeys[c][code][s];
  if (code == KING) {
    PieceBitBoards[2 * KING + c] &= ~b;
    return;
  }
  const int k = 2 * code + c;
  PieceCount[k]--;
  PieceBitBoards[k] &= ~b;
  if (code == PAWN) {
    PawnKey ^= PieceKeys[c][PAWN][s];
  } else {
    PieceMaterial[c] -= PieceMaterialValue[code];
    if (code == ROOK || code == QUEEN) RooksQueens &= ~b;
    if (code == BISHOP || code == QUEEN) BishopsQueens &= ~b;
  }
  ComputeMaterialIndex();
}

void NewGame() {
  static const int BackRank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  // 1-3. empty board, then the men in their fixed order
  GameLength = 0;
  ClearBoard();
  for (int f = 0; f < 8; f++) PutPiece(A1 + f, WHITE, BackRank[f]);
  for (int f = 0; f < 8; f++) PutPiece(A2 + f, WHITE, PAWN);
  for (int f = 0; f < 8; f++) PutPiece(A8 + f, BLACK, BackRank[f]);
  for (int f = 0; f < 8; f++) PutPiece(A7 + f, BLACK, PAWN);
  // 4. side and rights
  KingSquare[WHITE] = E1;
  KingSquare[BLACK] = E8;
  SideToMove = WHITE;
  CastlingFlags = 15;
  // 5. limits of the front end
  DepthLimit = 998;
  FixedMoveTime = 0;
  ForceMode = 0;
  // 6. learned search state survives a new game only under UCI and Fritz
  if (!UciMode && !FritzMode) {
    ResetLearnedSearchState();
    BookLearningDone = 0;
  }
}
