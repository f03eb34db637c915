// Static exchange verdict of a move and the threat test of the null move.
// Both read the position and change nothing.
#include "search/search.h"

// Exchange units by piece code; the king's 200 outweighs any exchange.
const int SeeValue[8] = {0, 200, 3, 1, 0, 5, 3, 9};
// Cost of losing the attacker when a threat is weighed; a king costs nothing.
const int ThreatAttackerValue[8] = {0, 0, 300, 100, 0, 500, 300, 900};

namespace {

inline uint64_t SquareBit(int square) { return uint64_t(1) << square; }

inline uint64_t Pieces(int code, int colour) { return PieceBitBoards[PieceIndex(code, colour)]; }

// The slider standing behind square as seen from target, on the real occupancy.
inline uint64_t SliderBehind(int target, int square) {
  return SliderBehindFn[Direction[target][square]](square);
}

// Exchange order of the attackers: cheapest kind first.
const int ExchangeOrder[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};

// Takes the colour's cheapest attacker out of the attacker set, adding the
// slider it uncovers; answers its code, or EMPTY when the colour has none.
// A king is the last attacker of its side and uncovers nothing that counts.
int TakeCheapestAttacker(uint64_t &attackers, int colour, int target) {
  for (int kind : ExchangeOrder) {
    uint64_t set = attackers & Pieces(kind, colour);
    if (set == 0) continue;
    int square = LowestBit(set);
    attackers ^= SquareBit(square);
    if (kind != KING && kind != KNIGHT) attackers |= SliderBehind(target, square);
    return kind;
  }
  return EMPTY;
}


} // namespace

int CaptureIsSafe(int to, int from, int mover, int victim, int promotion) {
  // 1. Under-promotions are never safe.
  if (promotion != EMPTY && promotion != QUEEN) return 0;

  // 2. Taking an equal or greater piece is safe.
  int m = SeeValue[mover];
  int v = SeeValue[victim];
  if (v >= m) return 1;

  // 3.-4. A queen promotion risks a queen and gains eight pawns.
  if (promotion == QUEEN) {
    m = 9;
    v += 8;
  }
  const int d = m - v;
  const int own = SideToMove;
  const int enemy = own ^ 1;

  // 5. Certain losses on the direct attackers, the mover still on from.
  uint64_t enemyPawns = Pieces(PAWN, enemy) & PawnAttacks[own][to];
  if (enemyPawns != 0 && d > 1) return 0;
  uint64_t knights = KnightAttacks[to] & (Pieces(KNIGHT, WHITE) | Pieces(KNIGHT, BLACK));
  if ((knights & Occupied[enemy]) != 0 && d > 3) return 0;
  uint64_t diagonals = BishopAttackSet(to);
  if ((diagonals & Pieces(BISHOP, enemy)) != 0 && d > 3) return 0;
  uint64_t lines = RookAttackSet(to);
  if ((lines & Pieces(ROOK, enemy)) != 0 && d > 5) return 0;

  // 6. A capture by anything but a queen, king or promotion that an own pawn
  //    guards is safe.
  uint64_t ownPawns = Pieces(PAWN, own) & PawnAttacks[enemy][to];
  if (m < 9 && v > 0 && ownPawns != 0) return 1;

  // 7. Every attacker of both colours; the mover does not defend itself, but
  //    the slider it uncovers joins.
  uint64_t attackers = enemyPawns | ownPawns | knights | (diagonals & BishopsQueens) |
                       (lines & RooksQueens) |
                       (KingAttacks[to] & (Pieces(KING, WHITE) | Pieces(KING, BLACK)));
  attackers &= ~(SquareBit(from) | SquareBit(to));
  attackers |= SliderBehind(to, from);

  // 8. Nobody can take back.
  if (attackers == 0) return 1;

  // 9. The exchange, stopped at the first balance that decides it.
  int t = v - m;
  for (;;) {
    int taker = TakeCheapestAttacker(attackers, enemy, to);
    if (taker == EMPTY) return 1;
    t += SeeValue[taker];
    if (t < 0) return 0;

    uint64_t ownKing = attackers & Pieces(KING, own);
    uint64_t ownOthers = attackers & Occupied[own] & ~ownKing;
    if (ownOthers == 0 && ownKing == 0) return 0;
    // Only the enemy king can have made the last capture here, and the own
    // king guards the square.
    if (ownOthers == 0 && t > 100) return 1;
    int recapturer = TakeCheapestAttacker(attackers, own, to);
    t -= SeeValue[recapturer];
    if (t >= 0) return 1;
  }
}

int HasThreat(int margin) {
  // 1. No single capture wins that much.
  if (margin > 1050) return 0;

  // 2. Above a pawn's worth, pawns are no victims.
  const int own = SideToMove;
  const int enemy = own ^ 1;
  uint64_t victims = Occupied[enemy];
  if (margin > 100) victims &= ~Pieces(PAWN, enemy);

  // 3. Every own piece, lowest square first, against its victims.
  uint64_t pieces = Occupied[own];
  while (pieces != 0) {
    int from = PopLowestBit(pieces);
    int attacker = Board[from];
    uint64_t targets = PieceAttacks(from, own, attacker) & victims;
    while (targets != 0) {
      int to = PopLowestBit(targets);
      int victim = Board[to];
      if (PieceValue[victim] - ThreatAttackerValue[attacker] > margin) return 1;
      if (PieceValue[victim] < PieceValue[attacker] && PieceValue[victim] > margin &&
          CaptureIsSafe(to, from, attacker, victim, EMPTY))
        return 1;
    }
  }
  return 0;
}
