// Pawn structure: doubled, isolated, backward, candidate and breakthrough
// pawns, the passers and the outside-passer code. All of it depends on the
// pawns alone, so it is cached by PawnKey: a one-entry cache in front of the
// pawn hash.
#include <cstdint>

#include "eval/eval.h"
#include "search/search.h"

PawnHashEntry LastPawnEntry;
uint64_t AllPawns;
uint64_t PassedPawns[2];

namespace {

// LastPawnEntry describes nothing until its first computation; its key alone
// (0 at start, the key of the pawnless board) must not answer.
bool LastPawnEntryValid = false;

// Per-colour geometry besides that of the header.
inline uint64_t BehindOnFile(int c, int s) { return c == WHITE ? FileBelow[s] : FileAbove[s]; }
// Every square on the pawn's rank or behind it.
inline uint64_t RankOrBehind(int c, int s) {
  return c == WHITE ? RanksBelow[s + 8] : RanksAbove[s - 8];
}
inline uint64_t RanksInFront(int c, int s) { return c == WHITE ? RanksAbove[s] : RanksBelow[s]; }
inline uint64_t Bit(int s) { return uint64_t(1) << s; }
inline int SquareOf(int file, int rank) { return 8 * rank + file; }

// The cached scores are int16; a computation answers the same value a hit
// gives later, so that the table never changes a result.
inline int16_t ScoreField(int v) {
  return int16_t(v < INT16_MIN ? INT16_MIN : (v > INT16_MAX ? INT16_MAX : v));
}

// Breakthrough lever of a pawn of c on s (relative rank 6 or 7) on the side
// given by side = +1 (towards the h-file for White's view of files) or -1:
// an own pawn diagonally behind, no enemy pawn in front of it on its file,
// and none in front of the next file out unless that file is off the board.
bool Lever(int c, int s, int side, uint64_t own, uint64_t enemy) {
  const int f = s & 7, rank = s >> 3;
  const int back = rank - (c == WHITE ? 1 : -1);
  const int lf = f + side;
  if (lf < 0 || lf > 7) return false;
  const int leverSquare = SquareOf(lf, back);
  if (!(own & Bit(leverSquare))) return false;
  if (PawnPath(c, leverSquare) & enemy) return false;
  const int of = lf + side;
  if (of < 0 || of > 7) return true;
  return !(PawnPath(c, SquareOf(of, back)) & enemy);
}

// Steps 3 and 4 for one pawn of colour c on s: sets the facts of the pawn in
// LastPawnEntry and adds its terms to the Black's-advantage sums.
void EvaluateOnePawn(int c, int s, uint64_t own, uint64_t enemy, int &opening, int &endgame) {
  PawnHashEntry &e = LastPawnEntry;
  const int f = s & 7;
  const int r = PawnRelativeRank(c, s);
  const int front = s + PawnForward(c);
  const int sign = c == WHITE ? 1 : -1; // a penalty of c raises Black's advantage for White
  const uint64_t neighbours = own & AdjacentFiles[s];
  const uint64_t enemyAttacksOf = PawnAttacks[c][s]; // squares from which enemy pawns hit s

  e.PawnFiles[c] |= uint8_t(1 << f);

  // 1. doubled
  const bool doubled = (BehindOnFile(c, s) & own) != 0;
  // 2. isolated
  const bool isolated = neighbours == 0;
  // 3. backward: every neighbour stands in front of the pawn's rank
  bool backward = false;
  if (!isolated && !(neighbours & RankOrBehind(c, s))) {
    const bool attackedHere = (enemy & enemyAttacksOf) != 0;
    const bool frontAttacked = (enemy & PawnAttacks[c][front]) != 0;
    if (own & PawnAttacks[c][s]) {
      // an own pawn diagonally in front
      backward = (AllPawns & Bit(front)) || frontAttacked || attackedHere;
    } else {
      backward = true;
      // the double step joins a neighbour on the fourth rank
      if (r == 2) {
        const int front2 = front + PawnForward(c);
        const uint64_t fourth = c == WHITE ? 0x00000000FF000000ull : 0x000000FF00000000ull;
        if ((neighbours & fourth) && !(AllPawns & (Bit(front) | Bit(front2))) && !frontAttacked &&
            !(enemy & PawnAttacks[c][front2]) && !attackedHere)
          backward = false;
      }
    }
  }
  // 4. open in front: passed or candidate
  const bool open = !(PawnPath(c, s) & AllPawns);
  bool candidate = false;
  if (open) {
    if (!(enemy & PassedPawnMask[c][s])) {
      e.PassedVector[c] |= uint8_t(1 << f);
      const uint64_t support = c == WHITE ? PawnNeighbourBehind[s] : PawnNeighbourAhead[s];
      if (own & support) e.ProtectedPasserFlags |= uint8_t(c == WHITE ? 1 : 2);
    } else {
      const int supporters = PopCount(own & AdjacentFiles[s] & RankOrBehind(c, s));
      const int sentries = PopCount(enemy & AdjacentFiles[s] & RanksInFront(c, s));
      const int defenders = PopCount(own & PawnAttacks[c ^ 1][s]);
      const int attackers = PopCount(enemy & enemyAttacksOf);
      if (supporters >= sentries && defenders >= attackers) {
        candidate = true;
        e.CandidateFiles[c] |= uint8_t(1 << f);
      }
    }
  }
  // 5. breakthrough: a lever breaks open a blocked pawn on the sixth or seventh
  bool breakthrough = false;
  if ((r == 6 || r == 7) && (enemy & Bit(front)) && !(enemy & PassedPawnMask[c][front])) {
    // a lever towards the h-file first, else towards the a-file
    breakthrough = Lever(c, s, +1, own, enemy) || Lever(c, s, -1, own, enemy);
  }

  // Score the pawn: penalties count against c, bonuses for c.
  if (doubled) {
    opening += sign * DoubledPawnOpening[f];
    endgame += sign * DoubledPawnEndgame[f];
  }
  if (isolated) {
    endgame += sign * IsolatedPawnEndgame[f];
    if (open) {
      opening += sign * IsolatedPawnHalfOpenOpening[f];
      e.WeakFiles[c] |= uint8_t(1 << f);
    } else {
      opening += sign * IsolatedPawnOpening[f];
    }
  }
  if (backward) {
    endgame += sign * BackwardPawnEndgame[f];
    if (open) {
      opening += sign * BackwardPawnHalfOpenOpening[f];
      e.WeakFiles[c] |= uint8_t(1 << f);
    } else {
      opening += sign * BackwardPawnOpening[f];
    }
  }
  if (candidate) {
    opening -= sign * InterpolateByRank(CandidateOpeningLow, CandidateOpeningHigh, r - 1);
    endgame -= sign * InterpolateByRank(CandidateEndgameLow, CandidateEndgameHigh, r - 1);
  }
  if (breakthrough) endgame -= sign * BreakthroughEndgame[r - 1];
}

// Step 5: which side owns an outside passer or a wider spread of passers.
uint8_t ComputeMajorityCode() {
  const PawnHashEntry &e = LastPawnEntry;
  const int x = PawnFileTable1[e.PassedVector[WHITE]][e.PawnFiles[BLACK]] |
                PawnFileTable2[e.CandidateFiles[WHITE]][e.PawnFiles[BLACK]];
  const int y = PawnFileTable1[e.PassedVector[BLACK]][e.PawnFiles[WHITE]] |
                PawnFileTable2[e.CandidateFiles[BLACK]][e.PawnFiles[WHITE]];
  if (x == 0 && y == 0) {
    const int gw = LargestGap8[e.CandidateFiles[WHITE] | e.PassedVector[WHITE]];
    const int gb = LargestGap8[e.CandidateFiles[BLACK] | e.PassedVector[BLACK]];
    return gw > gb ? 16 : (gb > gw ? 32 : 0);
  }
  if (y == 0) {
    if (x >= 2) return 2;
    return PieceCount[2 * PAWN + WHITE] > 1 ? 1 : 0;
  }
  if (x == 0) {
    if (y >= 2) return 8;
    return PieceCount[2 * PAWN + BLACK] > 1 ? 4 : 0;
  }
  return 0;
}

// The slot of a key; PawnHashEntries > 0.
inline PawnHashEntry *PawnSlot(uint64_t key) {
  return PawnHashTable + uint32_t(key) % uint32_t(PawnHashEntries);
}

} // namespace

void EvaluatePawns(int *opening, int *endgame) {
  PawnHashEntry &e = LastPawnEntry;
  // A key equal to the mark of a cleared slot would read a slot nobody wrote.
  const bool useTable = PawnHashEntries > 0 && PawnHashTable != nullptr && PawnKey != EMPTY_HASH_KEY;

  // 1. probe: the one-entry cache, then the table
  bool hit = false;
  if (useTable) {
    if (LastPawnEntryValid && e.key == PawnKey) {
      hit = true;
    } else {
      const PawnHashEntry *slot = PawnSlot(PawnKey);
      if (slot->key == PawnKey) {
        e = *slot;
        LastPawnEntryValid = true;
        hit = true;
      }
    }
  }

  if (hit) {
    *opening += e.opening;
    *endgame += e.endgame;
  } else {
    // 2. compute
    ComputeShelterDefects();
    for (int c = 0; c < 2; c++) {
      e.PassedVector[c] = 0;
      e.PawnFiles[c] = 0;
      e.CandidateFiles[c] = 0;
      e.WeakFiles[c] = 0;
    }
    e.MajorityCode = 0;
    e.ProtectedPasserFlags = 0;
    int sumOpening = 0, sumEndgame = 0;
    const uint64_t white = PieceBitBoards[2 * PAWN + WHITE] & PAWN_RANKS;
    const uint64_t black = PieceBitBoards[2 * PAWN + BLACK] & PAWN_RANKS;
    // 3-4. every black pawn, then every white pawn
    for (uint64_t set = black; set;) EvaluateOnePawn(BLACK, PopLowestBit(set), black, white, sumOpening, sumEndgame);
    for (uint64_t set = white; set;) EvaluateOnePawn(WHITE, PopLowestBit(set), white, black, sumOpening, sumEndgame);
    // 5. outside passers
    e.MajorityCode = ComputeMajorityCode();
    // 6. store
    e.key = PawnKey;
    e.opening = ScoreField(sumOpening);
    e.endgame = ScoreField(sumEndgame);
    LastPawnEntryValid = true;
    if (useTable) *PawnSlot(PawnKey) = e;
    *opening += e.opening;
    *endgame += e.endgame;
  }

  // 7. the pawns on the passers' files
  PassedPawns[WHITE] = PieceBitBoards[2 * PAWN + WHITE] & PAWN_RANKS & FilesOfSet[e.PassedVector[WHITE]];
  PassedPawns[BLACK] = PieceBitBoards[2 * PAWN + BLACK] & PAWN_RANKS & FilesOfSet[e.PassedVector[BLACK]];
}
