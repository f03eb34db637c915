// "setoption": the UCI options, each value kept inside the range its
// "option" line announces.
#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

namespace {

const int MEGABYTE = 1048576;

int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// Paths may hold blanks: the rest of the line from token 4, or the empty
// text when the line ends before it.
const char *RestFromValue(int count) { return count > 4 ? CommandLine + TokenOffsets[4] : ""; }

void SetTropism(int v, int) {
  Tropism = Clamp(v, 0, MAX_PERSONALITY);
  TropismFactor = 2 * Tropism;
}

void SetAggressivity(int v, int) {
  Aggressivity = Clamp(v, 0, MAX_PERSONALITY);
  AggressivityFactor = Aggressivity / 2;
}

void SetDefensivity(int v, int) {
  Cowardice = Clamp(v, 0, MAX_PERSONALITY);
  CowardiceFactor = Cowardice / 2;
}

void SetMultiPV(int v, int) { MultiPV = Clamp(v, MIN_MULTIPV, MAX_MULTIPV); }

void SetHash(int v, int) { ResizeHash(Clamp(v, MIN_HASH_OPTION, MAX_HASH_OPTION)); }

void SetPawnHash(int v, int) { ResizePawnHash(Clamp(v, MIN_HASH_OPTION, MAX_HASH_OPTION)); }

void SetTablebaseCache(int v, int) {
  if (UseEGTB) ResizeTbCache(unsigned(Clamp(v, MIN_TB_CACHE_OPTION, MAX_TB_CACHE_OPTION)));
}

void PressClearHash(int, int) { ClearHash(); }

void SetOwnBook(int, int) {
  if (MatchKeyword("false", Tokens[4])) {
    OwnBook = 0;
  } else if (MatchKeyword("true", Tokens[4])) {
    OwnBook = 1;
  }
}

void SetTablebasePathOption(int, int count) {
  if (!UseEGTB) return;
  SetTablebasePath(RestFromValue(count));
  TbMaxMen = InitTablebases(tb_path);
  // Registration drops the cached blocks: the cache is rebuilt at its size.
  ResizeTbCache(unsigned(EGTBHashSize / MEGABYTE));
}

void SetOpeningsBook(int, int count) { OpenBook(RestFromValue(count)); }

struct UciOption {
  const char *name;     // token 2
  const char *keyword;  // token 3 must match it
  void (*apply)(int value, int count);
};

// In test order: the first name that matches token 2 is the option.
const UciOption UCI_OPTIONS[] = {
    {"Tropism", "value", SetTropism},
    {"Aggressivity", "value", SetAggressivity},
    {"Defensivity", "value", SetDefensivity},
    {"MultiPV", "value", SetMultiPV},
    {"Hash", "value", SetHash},
    {"PawnHash", "value", SetPawnHash},
    {"NalimovCache", "value", SetTablebaseCache},
    {"Clear", "Hash", PressClearHash},
    {"OwnBook", "value", SetOwnBook},
    {"NalimovPath", "value", SetTablebasePathOption},
    {"OpeningsBook", "value", SetOpeningsBook},
};

} // namespace

void UciSetOption(int count) {
  // 1. "setoption name <option> value <v>".
  if (!MatchKeyword("name", Tokens[1])) return;
  // 2. The option named by token 2 acts when token 3 is its keyword.
  for (const UciOption &option : UCI_OPTIONS) {
    if (!MatchKeyword(option.name, Tokens[2])) continue;
    if (MatchKeyword(option.keyword, Tokens[3])) option.apply(TextToInt(Tokens[4]), count);
    return;
  }
}
