// Making and unmaking moves: every derived global is updated by difference.
#include "board/board.h"

#include <cstdio>

#include "eval/eval.h"

// Each entry is ANDed into CastlingFlags when a man leaves or is taken on that square, so only the
// corners and king squares clear bits: a1 keeps all but 2, e1 clears 1 and 2, h1 clears 1; a8, e8
// and h8 clear 8, 4 and 8, and 4, matching the flags of the castling rules.
const uint8_t CastlingMask[64] = {
    253, 255, 255, 255, 252, 255, 255, 254,  // a1 .. h1
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    247, 255, 255, 255, 243, 255, 255, 251};  // a8 .. h8

// Flips the square's bit in its rank word (by file), file word (by rank), diagonal word 16 + f + r
// and anti-diagonal word 39 + f - r; for e4 (f 4, r 3) the words are 3, 12, 23 and 40. Being an
// XOR, it must run exactly once per man arriving or leaving.
static inline void ToggleLines(int s) {
  const int f = FileOf(s), r = RankOf(s);
  LineOccupancy[r] ^= 1 << f;
  LineOccupancy[8 + f] ^= 1 << r;
  LineOccupancy[16 + f + r] ^= 1 << r;
  LineOccupancy[39 + f - r] ^= 1 << r;
}

// A queen is toggled in both sets.
static inline void ToggleSliderSets(int code, uint64_t b) {
  if (code == ROOK || code == QUEEN) RooksQueens ^= b;
  if (code == BISHOP || code == QUEEN) BishopsQueens ^= b;
}

// Piece-square entries count for Black and against White.
static inline void AddSquareValue(int code, int colour, int s, int sign) {
  // Index 128 per kind, 64 per colour, then the square; the int16_t casts let the sums wrap as in
  // PutPiece.
  const int i = 128 * code + 64 * colour + s;
  if (colour == WHITE) sign = -sign;
  PieceSquareSum[0] = int16_t(PieceSquareSum[0] + sign * PieceSquareOpening[i]);
  PieceSquareSum[1] = int16_t(PieceSquareSum[1] + sign * PieceSquareEndgame[i]);
}

// Moves a man of one colour between two squares: board, sets, lines, key.
static inline void ShiftMan(int code, int colour, int from, int to) {
  // b holds both squares, so each XOR clears from and sets to; this needs the man on from and to
  // empty in these sets. Key and piece-square sums are left to the caller.
  const uint64_t b = (uint64_t(1) << from) | (uint64_t(1) << to);
  PieceBitBoards[2 * code + colour] ^= b;
  Occupied[colour] ^= b;
  ToggleSliderSets(code, b);
  ToggleLines(from);
  ToggleLines(to);
  Board[from] = EMPTY;
  Board[to] = code;
}

// Takes a man of kind code and colour off (sign -1) or puts it back (+1) on s,
// with every count and sum except the key, lines and Board.
static inline void ChangeCounts(int code, int colour, int s, int sign) {
  // The XOR toggles the bit, so sign must agree with whether the man is there: -1 only when
  // present, +1 only when absent.
  const uint64_t b = uint64_t(1) << s;
  PieceBitBoards[2 * code + colour] ^= b;
  Occupied[colour] ^= b;
  ToggleSliderSets(code, b);
  MenCount += sign;
  Material[colour] += sign * PieceValue[code];
  PieceMaterial[colour] += sign * PieceMaterialValue[code];
  if (code == ROOK) HeavyPieces[colour] += sign;
  else if (code == QUEEN) HeavyPieces[colour] += 2 * sign;
  else if (code == KNIGHT || code == BISHOP) MinorPieces[colour] += sign;
  PieceCount[2 * code + colour] += sign;
}

// King on file 6 (g) is a king-side castling: rook from to + 1 to to - 1, e.g. g1 takes the rook
// h1 to f1; otherwise c1 takes a1 to d1.
static inline int CastlingRookFrom(int kingTo) { return FileOf(kingTo) == 6 ? kingTo + 1 : kingTo - 2; }
static inline int CastlingRookTo(int kingTo) { return FileOf(kingTo) == 6 ? kingTo - 1 : kingTo + 1; }

// With storeRestore 0 the restore fields of GameHistory[GameLength] are left untouched, so
// unmake_move brings back whatever an earlier call at this length stored; record.move is written
// either way.
void make_move(Move m, int storeRestore) {
  const int S = SideToMove, E = S ^ 1;
  const int from = MoveFrom(m), to = MoveTo(m);
  const int piece = MovePiece(m), captured = MoveCaptured(m), promotion = MovePromotion(m);
  UndoRecord &record = GameHistory[GameLength];

  // 1. restore fields, shared by every move tried from this position
  if (storeRestore) {
    record.key = PositionKey;
    record.fifty = FiftyMoveCounter;
    record.castling = CastlingFlags;
    record.materialIndex = MaterialIndex;
    record.psOpening = PieceSquareSum[0];
    record.psEndgame = PieceSquareSum[1];
  }

  // 3. the captured man leaves first, so that the mover's sets end up right
  if (captured != EMPTY) {
    ChangeCounts(captured, E, to, -1);
    ToggleLines(to);
    PositionKey ^= PieceKeys[E][captured][to];
    if (captured == PAWN) PawnKey ^= PieceKeys[E][PAWN][to];
    AddSquareValue(captured, E, to, -1);
    // Taking a rook on its corner removes the other side's right there.
    if (captured == ROOK) CastlingFlags &= CastlingMask[to];
    // MATERIAL_TABLE_SIZE marks an index outside the table: inside, the weight is subtracted;
    // outside, the index is recounted once the kind drops back to two pieces or eight pawns
    // (counts already lowered by ChangeCounts).
    if (MaterialIndex != MATERIAL_TABLE_SIZE) MaterialIndex -= MaterialWeight[captured][E];
    else if ((captured != PAWN && PieceCount[2 * captured + E] == 2) ||
             (captured == PAWN && PieceCount[2 * PAWN + E] == 8))
      ComputeMaterialIndex();
    FiftyMoveCounter = 0;
  } else {
    FiftyMoveCounter++;
  }

  // 2. the mover
  ShiftMan(piece, S, from, to);
  PositionKey ^= PieceKeys[S][piece][from] ^ PieceKeys[S][piece][to];
  AddSquareValue(piece, S, from, -1);
  AddSquareValue(piece, S, to, +1);

  switch (piece) {
    case PAWN:
      // 4. pawn moves
      FiftyMoveCounter = 0;
      PawnKey ^= PieceKeys[S][PAWN][from] ^ PieceKeys[S][PAWN][to];
      if (promotion != EMPTY) {
        // The pawn already stands on to; it turns into the promoted kind in place, so Occupied and
        // the lines stay as they are. Material drops the pawn's 100, PieceMaterial adds the full
        // value since a pawn counts 0 there.
        const uint64_t b = uint64_t(1) << to;
        PieceBitBoards[2 * PAWN + S] ^= b;
        PieceBitBoards[2 * promotion + S] ^= b;
        ToggleSliderSets(promotion, b);
        Board[to] = promotion;
        PawnKey ^= PieceKeys[S][PAWN][to];
        PositionKey ^= PieceKeys[S][PAWN][to] ^ PieceKeys[S][promotion][to];
        PieceCount[2 * PAWN + S]--;
        PieceCount[2 * promotion + S]++;
        Material[S] += PieceValue[promotion] - 100;
        PieceMaterial[S] += PieceMaterialValue[promotion];
        if (promotion == ROOK) HeavyPieces[S] += 1;
        else if (promotion == QUEEN) HeavyPieces[S] += 2;
        else MinorPieces[S] += 1;
        AddSquareValue(PAWN, S, to, -1);
        AddSquareValue(promotion, S, to, +1);
        if (MaterialIndex != MATERIAL_TABLE_SIZE) {
          // A third piece of the promoted kind would leave the table.
          if (PieceCount[2 * promotion + S] > 2) MaterialIndex = MATERIAL_TABLE_SIZE;
          else MaterialIndex += MaterialWeight[promotion][S] - PAWN_WEIGHT[S];
        } else if (PieceCount[2 * PAWN + S] == 8) {
          ComputeMaterialIndex();  // a ninth pawn had pushed the index out
        }
      } else if (captured == EMPTY && ((from ^ to) & 7) != 0) {
        const int victim = (to & 7) | (from & ~7);
        ChangeCounts(PAWN, E, victim, -1);
        ToggleLines(victim);
        Board[victim] = EMPTY;
        PositionKey ^= PieceKeys[E][PAWN][victim];
        PawnKey ^= PieceKeys[E][PAWN][victim];
        AddSquareValue(PAWN, E, victim, -1);
        if (MaterialIndex != MATERIAL_TABLE_SIZE) MaterialIndex -= PAWN_WEIGHT[E];
        else if (PieceCount[2 * PAWN + E] == 8) ComputeMaterialIndex();
      }
      break;
    case ROOK:
      // 5. a rook leaving its corner
      CastlingFlags &= CastlingMask[from];
      break;
    case KING:
      // 6. king moves, with the rook of a castling
      KingSquare[S] = to;
      // Any king move clears both rights of its side through the mask of its home square.
      CastlingFlags &= CastlingMask[from];
      // A two-file king step is a castling.
      if (to - from == 2 || from - to == 2) {
        const int rookFrom = CastlingRookFrom(to), rookTo = CastlingRookTo(to);
        ShiftMan(ROOK, S, rookFrom, rookTo);
        PositionKey ^= PieceKeys[S][ROOK][rookFrom] ^ PieceKeys[S][ROOK][rookTo];
        AddSquareValue(ROOK, S, rookFrom, -1);
        AddSquareValue(ROOK, S, rookTo, +1);
      }
      break;
    default:
      break;
  }

  // 7. record and side
  record.move = m;
  GameLength++;
  SideToMove = E;
}

// Counts, sets, Board and lines are undone step by step; key, fifty counter, rights, material
// index and piece-square sums come back from the record.
void unmake_move() {
  // 1. the record and the mover
  GameLength--;
  const int S = SideToMove ^ 1, E = SideToMove;
  SideToMove = S;
  const UndoRecord &record = GameHistory[GameLength];
  const Move m = record.move;
  const int from = MoveFrom(m), to = MoveTo(m);
  const int piece = MovePiece(m), captured = MoveCaptured(m), promotion = MovePromotion(m);

  // 2. pieces back, in the reverse order of make_move
  if (piece == PAWN) {
    PawnKey ^= PieceKeys[S][PAWN][from] ^ PieceKeys[S][PAWN][to];
    if (promotion != EMPTY) {
      const uint64_t b = uint64_t(1) << to;
      PieceBitBoards[2 * promotion + S] ^= b;
      PieceBitBoards[2 * PAWN + S] ^= b;
      ToggleSliderSets(promotion, b);
      // The square holds a pawn again, so the ShiftMan below moves a pawn back to from.
      Board[to] = PAWN;
      PawnKey ^= PieceKeys[S][PAWN][to];
      PieceCount[2 * PAWN + S]++;
      PieceCount[2 * promotion + S]--;
      Material[S] -= PieceValue[promotion] - 100;
      PieceMaterial[S] -= PieceMaterialValue[promotion];
      if (promotion == ROOK) HeavyPieces[S] -= 1;
      else if (promotion == QUEEN) HeavyPieces[S] -= 2;
      else MinorPieces[S] -= 1;
    } else if (captured == EMPTY && ((from ^ to) & 7) != 0) {
      const int victim = (to & 7) | (from & ~7);
      ChangeCounts(PAWN, E, victim, +1);
      ToggleLines(victim);
      Board[victim] = PAWN;
      PawnKey ^= PieceKeys[E][PAWN][victim];
    }
  } else if (piece == KING) {
    KingSquare[S] = from;
    // The rook returns before the king, reversing make_move's order.
    if (to - from == 2 || from - to == 2) ShiftMan(ROOK, S, CastlingRookTo(to), CastlingRookFrom(to));
  }
  ShiftMan(piece, S, to, from);
  // The captured man comes back only after ShiftMan has emptied to; in the other order Board[to]
  // would end EMPTY.
  if (captured != EMPTY) {
    ChangeCounts(captured, E, to, +1);
    ToggleLines(to);
    Board[to] = captured;
    if (captured == PAWN) PawnKey ^= PieceKeys[E][PAWN][to];
  }

  // 3. the restored fields
  PositionKey = record.key;
  FiftyMoveCounter = record.fifty;
  CastlingFlags = record.castling;
  MaterialIndex = record.materialIndex;
  PieceSquareSum[0] = record.psOpening;
  PieceSquareSum[1] = record.psEndgame;
}

// Sums count times weight over each kind and colour; kings carry no weight.
void ComputeMaterialIndex() {
  static const int Kinds[5] = {QUEEN, ROOK, BISHOP, KNIGHT, PAWN};
  int index = 0;
  for (int k = 0; k < 5; k++)
    for (int c = 0; c < 2; c++) {
      const int count = PieceCount[2 * Kinds[k] + c];
      // More than two of a piece kind, or more than eight pawns, is outside the table.
      if (count > (Kinds[k] == PAWN ? 8 : 2)) {
        MaterialIndex = MATERIAL_TABLE_SIZE;
        return;
      }
      index += count * MaterialWeight[Kinds[k]][c];
    }
  // The index is kept even when past the table size; only a message is printed.
  if (index > MATERIAL_TABLE_SIZE) printf("Error when indexing material!\n");
  MaterialIndex = index;
}
