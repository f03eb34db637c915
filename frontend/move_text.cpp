// Coordinate move text: the writers for every protocol line and the
// readers of typed moves. None of them tests legality.
#include "frontend/frontend.h"

const char PromotionLetters[8] = {0, 0, 'n', 0, 0, 'r', 'b', 'q'};

char *MoveToString(char *buffer, Move m) {
  buffer[0] = char('a' + (m & 7));
  buffer[1] = char('1' + ((m >> 3) & 7));
  buffer[2] = char('a' + ((m >> 6) & 7));
  buffer[3] = char('1' + ((m >> 9) & 7));
  buffer[4] = 0;
  return buffer;
}

char *MoveToText(char *buffer, Move m) {
  if (m == 0) {
    buffer[0] = buffer[1] = buffer[2] = buffer[3] = '0';
    buffer[4] = 0;
    return buffer;
  }
  MoveToString(buffer, m);
  buffer[4] = PromotionLetters[MovePromotion(m)];
  buffer[5] = 0;
  return buffer;
}

char *MoveToStringWithPiece(char *buffer, Move m) {
  if (m == 0) {
    buffer[0] = '-';
    buffer[1] = 0;
    return buffer;
  }
  buffer[0] = PieceLetters[MovePiece(m)];
  MoveToString(buffer + 1, m);
  return buffer;
}

namespace {

int IsFileLetter(char c) {
  unsigned folded = unsigned(CaseFold[static_cast<unsigned char>(c)]);
  return folded - 'a' < 8u;
}

int IsRankDigit(char c) { return unsigned(static_cast<unsigned char>(c)) - '1' < 8u; }

} // namespace

int IsMoveText(const char *text) {
  // Each test stops at the end of the text, so nothing past it is read.
  return IsFileLetter(text[0]) && IsRankDigit(text[1]) && IsFileLetter(text[2]) &&
         IsRankDigit(text[3]);
}

Move ParseMove(char fromFile, char fromRank, char toFile, char toRank, char promotion) {
  // 1. The two squares; text that names no square gives no move.
  if (!IsFileLetter(fromFile) || !IsRankDigit(fromRank) || !IsFileLetter(toFile) ||
      !IsRankDigit(toRank)) {
    return 0;
  }
  int from = (fromRank - '1') * 8 + (CaseFold[static_cast<unsigned char>(fromFile)] - 'a');
  int to = (toRank - '1') * 8 + (CaseFold[static_cast<unsigned char>(toFile)] - 'a');

  // 2. Only the lower-case letters promote.
  int promotionPiece = EMPTY;
  switch (promotion) {
    case 'q': promotionPiece = QUEEN; break;
    case 'r': promotionPiece = ROOK; break;
    case 'b': promotionPiece = BISHOP; break;
    case 'n': promotionPiece = KNIGHT; break;
    default: break;
  }

  // 3. Moving and captured piece are what stands on the squares.
  return MakeMove(from, to, Board[from], Board[to], promotionPiece);
}

Move ParseMoveText(const char *text) {
  // Characters behind the end of a short text read as NUL.
  char c[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < 5 && text[i] != 0; i++) c[i] = text[i];
  return ParseMove(c[0], c[1], c[2], c[3], c[4]);
}
