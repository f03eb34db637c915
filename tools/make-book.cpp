// make-book OUT.obk VERSION < LINES
// Writes an opening book from lines "FEN;move;points-for;points-against"
// (move in coordinates, e.g. e2e4). Lines of one position form its move
// list in the order given; empty lines and lines starting with '#' are
// skipped. Version 0 writes the points-for value as the entry's weight.
// The keys are computed here from the book format alone, independently of
// the engine, so that tests can check the engine against this tool.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char HEADER[] = "~Quillrand openings book";
const uint32_t SIDE_KEY = 0x07D3ADEB;

uint32_t Key1[1024], Key2[1024];

// Four draws of the format's generator make a value, first draw highest.
void BuildKeys() {
  uint32_t state = 1;
  auto draw = [&state]() {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFF;
  };
  auto value = [&draw]() {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v = (v << 8) | (draw() & 0xFF);
    return v;
  };
  for (int e = 0; e < 1024; e++) {
    Key2[e] = value();
    Key1[e] = value();
  }
}

// Piece codes of the book: king 1, knight 2, pawn 3, rook 5, bishop 6, queen 7.
int PieceCode(char letter) {
  switch (letter | 0x20) {
    case 'k': return 1;
    case 'n': return 2;
    case 'p': return 3;
    case 'r': return 5;
    case 'b': return 6;
    case 'q': return 7;
    default: return 0;
  }
}

struct Keys {
  uint32_t key1, key2;
};

// Keys of the FEN's placement and side to move; false on a malformed FEN.
bool FenKeys(const std::string &fen, Keys *keys) {
  uint32_t k1 = 0, k2 = 0;
  int rank = 7, file = 0;
  size_t i = 0;
  while (i < fen.size() && fen[i] == ' ') i++;
  for (; i < fen.size() && fen[i] != ' '; i++) {
    const char c = fen[i];
    if (c == '/') {
      if (file != 8 || rank == 0) return false;
      rank--;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else if (PieceCode(c) != 0 && file < 8) {
      const int colour = (c >= 'a' && c <= 'z') ? 1 : 0;
      const int index = colour * 512 + PieceCode(c) * 64 + rank * 8 + file;
      k1 ^= Key1[index];
      k2 ^= Key2[index];
      file++;
    } else {
      return false;
    }
    if (file > 8) return false;
  }
  if (rank != 0 || file != 8) return false;
  while (i < fen.size() && fen[i] == ' ') i++;
  if (i >= fen.size() || (fen[i] != 'w' && fen[i] != 'b')) return false;
  if (fen[i] == 'b') k1 ^= SIDE_KEY;
  keys->key1 = k1;
  keys->key2 = k2;
  return true;
}

int Square(const std::string &text, size_t at) {
  if (at + 1 >= text.size() + 1 || text[at] < 'a' || text[at] > 'h' || text[at + 1] < '1' ||
      text[at + 1] > '8')
    return -1;
  return (text[at + 1] - '1') * 8 + (text[at] - 'a');
}

std::string Trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool ReadPoints(const std::string &text, int *points) {
  const std::string t = Trim(text);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 3) return false;
  *points = std::atoi(t.c_str());
  return *points <= 255;
}

struct Position {
  Keys keys;
  std::vector<uint8_t> entries;  // packed entries
  int count = 0;
};

void PutLE32(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-book OUT.obk VERSION < LINES\n");
    return 2;
  }
  const uint32_t version = uint32_t(std::strtoul(argv[2], nullptr, 10));
  const int entrySize = version == 0 ? 3 : 4;
  BuildKeys();

  std::vector<Position> positions;
  std::map<std::pair<uint32_t, uint32_t>, size_t> byKeys;
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    number++;
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, ';')) fields.push_back(field);
    Keys keys;
    int pointsFor = 0, pointsAgainst = 0;
    const std::string move = fields.size() == 4 ? Trim(fields[1]) : "";
    const int from = Square(move, 0), to = Square(move, 2);
    if (fields.size() != 4 || !FenKeys(fields[0], &keys) || from < 0 || to < 0 ||
        !ReadPoints(fields[2], &pointsFor) || !ReadPoints(fields[3], &pointsAgainst)) {
      std::fprintf(stderr, "make-book: line %d is not FEN;move;points-for;points-against\n", number);
      return 1;
    }
    const auto key = std::make_pair(keys.key1, keys.key2);
    if (byKeys.find(key) == byKeys.end()) {
      byKeys[key] = positions.size();
      positions.push_back(Position{keys, {}, 0});
    }
    Position &p = positions[byKeys[key]];
    if (p.count == 255) {
      std::fprintf(stderr, "make-book: line %d: more than 255 moves in one position\n", number);
      return 1;
    }
    p.entries.push_back(uint8_t(from));
    p.entries.push_back(uint8_t(to));
    p.entries.push_back(uint8_t(pointsFor));
    if (entrySize == 4) p.entries.push_back(uint8_t(pointsAgainst));
    p.count++;
  }

  // The index is sorted by key1, then key2, both as signed numbers.
  std::vector<size_t> order(positions.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  std::sort(order.begin(), order.end(), [&positions](size_t a, size_t b) {
    const int32_t a1 = int32_t(positions[a].keys.key1), b1 = int32_t(positions[b].keys.key1);
    if (a1 != b1) return a1 < b1;
    return int32_t(positions[a].keys.key2) < int32_t(positions[b].keys.key2);
  });

  std::vector<uint8_t> out(HEADER, HEADER + 24);
  PutLE32(out, version);
  PutLE32(out, 0);
  PutLE32(out, uint32_t(positions.size()));
  uint32_t listOffset = uint32_t(36 + 12 * positions.size());
  for (size_t i : order) {
    PutLE32(out, positions[i].keys.key1);
    PutLE32(out, positions[i].keys.key2);
    PutLE32(out, listOffset);
    listOffset += uint32_t(1 + positions[i].entries.size());
  }
  for (size_t i : order) {
    out.push_back(uint8_t(positions[i].count));
    out.insert(out.end(), positions[i].entries.begin(), positions[i].entries.end());
  }

  FILE *file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make-book: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%zu positions written to %s\n", positions.size(), argv[1]);
  return 0;
}
