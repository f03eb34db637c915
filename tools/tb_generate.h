// tb-generate: a retrograde solver for endgame tables of up to four men, and
// of five men without pawns, that writes the plain table files the engine
// reads. It knows its own board: men on squares, their moves and attacks, and
// the board's symmetries; only the entry numbering of the files comes from
// the engine's index functions.
#ifndef QUILLRAND_TOOLS_TB_GENERATE_H
#define QUILLRAND_TOOLS_TB_GENERATE_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tbgen {

const int MAX_MEN = 5;
// Five-man tables with pawns would need several times the memory.
const int MAX_MEN_WITH_PAWNS = 4;
enum { WHITE_SIDE = 0, BLACK_SIDE = 1 };
// Piece kinds in the order table names list them.
enum { KING, QUEEN, ROOK, BISHOP, KNIGHT, PAWN };
const char PIECE_LETTERS[] = "kqrbnp";

// Values of a position for its side to move: a win in d plies is d + 1, a
// loss in d plies (0: checkmated) is -(d + 1), a draw 0.
const int16_t INVALID = INT16_MIN;
inline bool IsWin(int v) { return v > 0; }
inline bool IsLoss(int v) { return v < 0 && v != INVALID; }
inline int Plies(int v) { return v > 0 ? v - 1 : -v - 1; }

// The men of a table: the white king, the black king, then the white men
// and the black men, each in name order; like men next to each other.
struct Material {
  int n = 0;
  int colour[MAX_MEN] = {};
  int piece[MAX_MEN] = {};
  bool pawns = false;
  bool pawnsBothSides = false;
  std::string name;  // "kqkr"; "kkr" for a black rook alone
};
Material MakeMaterial(const std::string &name);
// The same material with the colours exchanged ("kqkr" gives "krkq").
std::string ReversedName(const std::string &name);

// A man of a position being built: colour, piece, square.
struct PlacedMan {
  int colour, piece, square;
};
// The material of a set of men and their squares in its order.
Material MaterialOf(std::vector<PlacedMan> men, int *squares);

// Board geometry.
void InitGeometry();
bool Attacks(const Material &m, const int *sq, int colour, int target);
bool InCheck(const Material &m, const int *sq, int colour);
// The position is one a table holds for that side to move.
bool Valid(const Material &m, const int *sq, int side);

// Canonical numbering: one state per class of symmetric positions. Tables
// with pawns put the white king on files a-d; pawnless ones in a1-d1-d4.
uint32_t StateCount(const Material &m);
uint32_t StateOf(const Material &m, const int *sq);
void SquaresOf(const Material &m, uint32_t state, int *sq);

// A solved table: the value of every state for both sides to move.
struct Table {
  Material material;
  uint32_t states = 0;
  std::vector<int16_t> value[2];
  // Positions right after a double step that the side to move may take en
  // passant: the position (side to move `side`), the en-passant square and
  // the value.
  struct EnPassant {
    int side;
    int sq[MAX_MEN];
    int ep;
    int16_t value;
  };
  std::vector<EnPassant> enPassant;
};

// Solves the table of a material, and first every table it converts to.
// Each material is solved in one colour orientation: the one of the names
// given as preferred, else as it comes.
class Solver {
 public:
  explicit Solver(std::set<std::string> preferred) : preferred_(std::move(preferred)) {}
  const Table &Solve(const std::string &name);
  // The value of a position of any material of at most MAX_MEN men.
  int Value(const std::vector<PlacedMan> &men, int side);

 private:
  std::set<std::string> preferred_;
  std::map<std::string, std::unique_ptr<Table>> tables_;
};

void SolveTable(Solver &solver, Table &table);

} // namespace tbgen

#endif
