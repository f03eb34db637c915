// Test helpers for the tablebase index functions: positions of a few men
// written as text, the lists the index functions take, the attack test of
// such a position and the board's symmetries. Written apart from the
// engine's board so that the tests do not lean on what they check.
#ifndef QUILLRAND_TESTS_TB_POSITIONS_H
#define QUILLRAND_TESTS_TB_POSITIONS_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tablebases/tablebases.h"

namespace tbtest {

// A man of the table's white side (colour 0) or black side (colour 1);
// piece letters k q r b n p.
struct Man {
  int colour;
  char piece;
  int square;
};

inline int SquareOf(const std::string &text) { return (text[1] - '1') * 8 + (text[0] - 'a'); }

// "Ka1 Pe2 / Ke8": white men, then after "/" black men.
inline std::vector<Man> Parse(const std::string &text) {
  std::vector<Man> men;
  int colour = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      i++;
    } else if (text[i] == '/') {
      colour = 1;
      i++;
    } else {
      men.push_back({colour, char(text[i] | 0x20), SquareOf(text.substr(i + 1, 2))});
      i += 3;
    }
  }
  return men;
}

inline int SlotOfPiece(char piece) {
  switch (piece) {
    case 'p': return TB_PAWN_SLOT;
    case 'n': return TB_KNIGHT_SLOT;
    case 'b': return TB_BISHOP_SLOT;
    case 'r': return TB_ROOK_SLOT;
    case 'q': return TB_QUEEN_SLOT;
    default: return TB_KING_SLOT;
  }
}

// The two lists, men of one kind in ascending square order; unused slots
// hold a value no member may read.
inline void MakeLists(const std::vector<Man> &men, TbPieceList *white, TbPieceList *black) {
  TbPieceList *lists[2] = {white, black};
  for (TbPieceList *l : lists) std::fill(l->square, l->square + TB_LIST_SLOTS, -1000);
  std::vector<Man> sorted = men;
  std::sort(sorted.begin(), sorted.end(), [](const Man &a, const Man &b) { return a.square < b.square; });
  int used[2][TB_LIST_SLOTS] = {};
  for (const Man &m : sorted) {
    const int first = SlotOfPiece(m.piece);
    lists[m.colour]->square[first + used[m.colour][first]++] = m.square;
  }
}

inline uint64_t Index(TbIndexFn fn, const std::vector<Man> &men, int ep = TB_NO_EP, int invert = 0) {
  TbPieceList white, black;
  MakeLists(men, &white, &black);
  return fn(&white, &black, ep, invert);
}

// The men of a table name, kings first: "kqkr" gives K Q / K R.
inline std::vector<Man> MenOfName(const std::string &name) {
  std::vector<Man> men;
  int colour = -1;
  for (char c : name) {
    if (c == 'k') colour++;
    men.push_back({colour, c, -1});
  }
  std::stable_sort(men.begin(), men.end(), [](const Man &a, const Man &b) {
    return (a.piece == 'k') > (b.piece == 'k');
  });
  return men;
}

inline int Occupant(const Man *men, int n, int square) {
  for (int i = 0; i < n; i++)
    if (men[i].square == square) return i;
  return -1;
}
inline int Occupant(const std::vector<Man> &men, int square) { return Occupant(men.data(), int(men.size()), square); }

// 1 when a man of the colour attacks the square; the table's white pawns move
// towards rank 8.
inline bool Attacks(const Man *men, int n, int colour, int target) {
  const int tf = target & 7, tr = target >> 3;
  for (int i = 0; i < n; i++) {
    const Man &m = men[i];
    if (m.colour != colour) continue;
    const int f = m.square & 7, r = m.square >> 3, df = tf - f, dr = tr - r;
    const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
    bool straight = false, diagonal = false;
    switch (m.piece) {
      case 'k': if (adf <= 1 && adr <= 1 && (adf | adr)) return true; break;
      case 'n': if (adf * adf + adr * adr == 5) return true; break;
      case 'p': if (adf == 1 && dr == (colour == 0 ? 1 : -1)) return true; break;
      case 'b': diagonal = true; break;
      case 'r': straight = true; break;
      case 'q': diagonal = straight = true; break;
    }
    const bool onLine = (straight && (df == 0 || dr == 0) && (df | dr)) || (diagonal && adf == adr && adf);
    if (!onLine) continue;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    bool blocked = false;
    for (int x = f + sf, y = r + sr; x != tf || y != tr; x += sf, y += sr)
      if (Occupant(men, n, y * 8 + x) >= 0) blocked = true;
    if (!blocked) return true;
  }
  return false;
}
inline bool Attacks(const std::vector<Man> &men, int colour, int target) {
  return Attacks(men.data(), int(men.size()), colour, target);
}

// The position is one a member for that side to move takes: distinct
// squares, kings apart, pawns on ranks 2-7, the other king not attacked.
inline bool LegalFor(const Man *men, int n, int mover) {
  for (int i = 0; i < n; i++) {
    if (men[i].piece == 'p' && (men[i].square < 8 || men[i].square > 55)) return false;
    for (int j = 0; j < i; j++)
      if (men[i].square == men[j].square) return false;
  }
  for (int i = 0; i < n; i++)
    if (men[i].piece == 'k' && men[i].colour != mover) return !Attacks(men, n, mover, men[i].square);
  return false;
}
inline bool LegalFor(const std::vector<Man> &men, int mover) { return LegalFor(men.data(), int(men.size()), mover); }

// The eight symmetries of the board: quadrant flip q then, when t, the
// mirror in the a1-h8 diagonal.
inline int Transform(int square, int q, bool t) {
  const int x = square ^ q;
  return t ? 8 * (x & 7) + (x >> 3) : x;
}

inline std::vector<Man> Image(std::vector<Man> men, int q, bool t) {
  for (Man &m : men) m.square = Transform(m.square, q, t);
  return men;
}

// Colours exchanged and ranks mirrored.
inline std::vector<Man> ColourSwap(std::vector<Man> men) {
  for (Man &m : men) {
    m.colour ^= 1;
    m.square ^= 56;
  }
  return men;
}

}  // namespace tbtest

#endif
