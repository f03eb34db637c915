// The settings and their built-in values, and the optional settings file
// "Quillrand.ini" read once at start-up.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

const char SETTINGS_FILE_NAME[] = "Quillrand.ini";
// The folder "tablebases" in the working directory.
const char DEFAULT_TB_PATH[] = "tablebases";

char tb_path[TB_PATH_SIZE] = "tablebases";
int EGTBHashSize = DEFAULT_EGTB_HASH_SIZE;
int ResignValue = DEFAULT_RESIGN_VALUE;
int ResignTimes = DEFAULT_RESIGN_TIMES;
int Aggressivity = DEFAULT_PERSONALITY;
int AggressivityFactor = DEFAULT_PERSONALITY / 2;
int Cowardice = DEFAULT_PERSONALITY;
int CowardiceFactor = DEFAULT_PERSONALITY / 2;
int Tropism = DEFAULT_PERSONALITY;
int TropismFactor = DEFAULT_PERSONALITY * 2;
int VarietyOfPlay = DEFAULT_VARIETY_OF_PLAY;
int BookLearningBound = DEFAULT_BOOK_LEARNING_BOUND;
int BookLearningMode = 0;
int UseBookLearning = 1;
int UseBookWeights = 1;
int UseLearning = 0;
int UseLearningData = 0;
int LogLearningIntoFile = 0;
int Pondering = 1;
int UseEGTB = 1;

void SetDefaultSettings() {
  EvalHashEntries = DEFAULT_EVAL_HASH_ENTRIES;
  EGTBHashSize = DEFAULT_EGTB_HASH_SIZE;
  TranspositionEntries = DEFAULT_TRANSPOSITION_ENTRIES;
  PawnHashEntries = DEFAULT_PAWN_HASH_ENTRIES;
  Aggressivity = DEFAULT_PERSONALITY;
  Cowardice = DEFAULT_PERSONALITY;
  Tropism = DEFAULT_PERSONALITY;
  ResignValue = DEFAULT_RESIGN_VALUE;
  ResignTimes = DEFAULT_RESIGN_TIMES;
  TropismFactor = DEFAULT_PERSONALITY * 2;
  AggressivityFactor = DEFAULT_PERSONALITY / 2;
  CowardiceFactor = DEFAULT_PERSONALITY / 2;
  BookLearningMode = 0;
  UseBookLearning = 1;
  UseBookWeights = 1;
  BookLearningBound = DEFAULT_BOOK_LEARNING_BOUND;
  VarietyOfPlay = DEFAULT_VARIETY_OF_PLAY;
}

void SetTablebasePath(const char *list) {
  size_t length = strlen(list);
  if (length < size_t(TB_PATH_SIZE)) {
    memmove(tb_path, list, length + 1);
    return;
  }
  // Too long for the path: keep the whole directories that fit, never a
  // directory name cut short.
  size_t keep = 0;
  for (size_t i = 0; i < size_t(TB_PATH_SIZE); i++) {
    if (list[i] == ',' || list[i] == ';') keep = i;
  }
  memmove(tb_path, list, keep);
  tb_path[keep] = 0;
}

namespace {

const int SETTINGS_LINE_SIZE = 250; // longer lines are read in pieces
const char SETTINGS_SEPARATORS[] = " =\r\n,\"";
const int MEGABYTE = 1048576;
const int MAX_TABLE_MEGABYTES = 1024;
const int MIN_EGTB_MEGABYTES = 1;
const int MAX_EGTB_MEGABYTES = 128;
const int MAX_TRANSPOSITION_POWER = 25;
const int MIN_PAWN_HASH_POWER = 12;
const int MAX_PAWN_HASH_POWER = 23;
const int MIN_EGTB_POWER = 20;
const int MAX_EGTB_POWER = 27;
const int MAX_VARIETY_OF_PLAY = 100;

// The line being applied: its number, its text and its value token.
struct SettingLine {
  int number;
  const char *text;
  const char *value;
};

void Warn(const SettingLine &line, const char *message) {
  printf("Quillrand.ini(%d) WARNING: %s\n", line.number, message);
  fflush(stdout);
}

void WarnToken(const SettingLine &line) {
  printf("Quillrand.ini(%d) WARNING: Token unknown \"%s\"\n", line.number, line.value);
  fflush(stdout);
}

const char HASH_WARNING[] = "Incorrect hash size setting in Quillrand.ini; set to default";
const char PAWN_HASH_WARNING[] = "Incorrect pawn hash size setting in Quillrand.ini; set to default";
const char EGTB_WARNING[] = "Incorrect EGTB cache size setting in Quillrand.ini; set to default";

// Slots of a table of the given megabytes; the byte count stays below 2^31.
// A size of 0 would leave a table without slots: it gets the smallest size.
int SlotsOfMegabytes(int megabytes, int slotSize) {
  if (megabytes == 0) megabytes = 1;
  return megabytes * MEGABYTE / slotSize;
}

// Keys 1 and 2: the transposition table.
void ApplyTranspositionMegabytes(const SettingLine &line, int *) {
  int megabytes = TextToInt(line.value);
  if (unsigned(megabytes) <= unsigned(MAX_TABLE_MEGABYTES)) {
    TranspositionEntries = SlotsOfMegabytes(megabytes, int(sizeof(HashEntry)));
  } else {
    Warn(line, HASH_WARNING);
    TranspositionEntries = DEFAULT_TRANSPOSITION_ENTRIES;
  }
}

void ApplyTranspositionPower(const SettingLine &line, int *) {
  int power = TextToInt(line.value);
  if (power >= 0 && power <= MAX_TRANSPOSITION_POWER) {
    TranspositionEntries = 1 << power;
  } else {
    Warn(line, HASH_WARNING);
    TranspositionEntries = DEFAULT_TRANSPOSITION_ENTRIES;
  }
}

// Keys 5 and 6: the pawn hash.
void ApplyPawnHashMegabytes(const SettingLine &line, int *) {
  int megabytes = TextToInt(line.value);
  if (unsigned(megabytes) <= unsigned(MAX_TABLE_MEGABYTES)) {
    PawnHashEntries = SlotsOfMegabytes(megabytes, int(sizeof(PawnHashEntry)));
  } else {
    Warn(line, PAWN_HASH_WARNING);
    PawnHashEntries = DEFAULT_PAWN_HASH_ENTRIES;
  }
}

void ApplyPawnHashPower(const SettingLine &line, int *) {
  int power = TextToInt(line.value);
  if (power >= MIN_PAWN_HASH_POWER && power <= MAX_PAWN_HASH_POWER) {
    PawnHashEntries = 1 << power;
  } else {
    Warn(line, PAWN_HASH_WARNING);
    PawnHashEntries = DEFAULT_PAWN_HASH_ENTRIES;
  }
}

// Keys 7 and 8: the tablebase block cache, in bytes.
void ApplyEgtbMegabytes(const SettingLine &line, int *) {
  int megabytes = TextToInt(line.value);
  if (megabytes >= MIN_EGTB_MEGABYTES && megabytes <= MAX_EGTB_MEGABYTES) {
    EGTBHashSize = megabytes * MEGABYTE;
  } else {
    Warn(line, EGTB_WARNING);
    EGTBHashSize = DEFAULT_EGTB_HASH_SIZE;
  }
}

void ApplyEgtbPower(const SettingLine &line, int *) {
  int power = TextToInt(line.value);
  if (power >= MIN_EGTB_POWER && power <= MAX_EGTB_POWER) {
    EGTBHashSize = 1 << power;
  } else {
    Warn(line, EGTB_WARNING);
    EGTBHashSize = DEFAULT_EGTB_HASH_SIZE;
  }
}

void ApplyNumber(const SettingLine &line, int *target) { *target = TextToInt(line.value); }

// Keys 9-11: a personality value 0-300 and its factor, set to the nearest
// bound with a warning when out of range.
void ApplyPersonality(const SettingLine &line, int *value, int *factor, int multiplier,
                      int divisor, const char *name) {
  int v = TextToInt(line.value);
  char message[96];
  if (v < 0) {
    v = 0;
    snprintf(message, sizeof message, "Incorrect %s setting; set to 0", name);
    Warn(line, message);
  } else if (v > MAX_PERSONALITY) {
    v = MAX_PERSONALITY;
    snprintf(message, sizeof message, "Incorrect %s setting; set to %d", name, MAX_PERSONALITY);
    Warn(line, message);
  }
  *value = v;
  *factor = v * multiplier / divisor;
}

void ApplyAggressivity(const SettingLine &line, int *) {
  ApplyPersonality(line, &Aggressivity, &AggressivityFactor, 1, 2, "AGGRESSIVITY");
}

void ApplyTropism(const SettingLine &line, int *) {
  ApplyPersonality(line, &Tropism, &TropismFactor, 2, 1, "TROPISM");
}

void ApplyCowardice(const SettingLine &line, int *) {
  ApplyPersonality(line, &Cowardice, &CowardiceFactor, 1, 2, "COWARDICE");
}

void ApplyVarietyOfPlay(const SettingLine &line, int *) {
  int v = TextToInt(line.value);
  if (v < 0) {
    v = 0;
    Warn(line, "Incorrect VarietyOfPlay setting; set to 0");
  } else if (v > MAX_VARIETY_OF_PLAY) {
    v = MAX_VARIETY_OF_PLAY;
    Warn(line, "Incorrect VarietyOfPlay setting; set to 100");
  }
  VarietyOfPlay = v;
}

// 1 for on or true, 0 for off or false (any prefix, or text they start),
// -1 for anything else; "on" is tried before "off".
int OnOffValue(const char *token) {
  if (MatchKeyword("on", token) || MatchKeyword("true", token)) return 1;
  if (MatchKeyword("off", token) || MatchKeyword("false", token)) return 0;
  return -1;
}

void ApplyOnOff(const SettingLine &line, int *target) {
  int on = OnOffValue(line.value);
  if (on < 0) {
    WarnToken(line);
  } else {
    *target = on;
  }
}

void ApplyPondering(const SettingLine &line, int *) {
  int on = OnOffValue(line.value);
  if (on < 0) {
    WarnToken(line);
  } else if (on) {
    Pondering = 1;
  } else {
    Pondering = 0;
    PonderEnabled = 0;
  }
}

void ApplyBookLearningMode(const SettingLine &line, int *) {
  if (MatchKeyword("discover", line.value)) {
    BookLearningMode = 1;
  } else if (MatchKeyword("kill", line.value)) {
    BookLearningMode = 0;
  } else {
    WarnToken(line);
  }
}

// Rest-of-line values: from the value's first character to the end of the
// line, blanks and commas included.
void ApplyTablebasePath(const SettingLine &line, int *) {
  SetTablebasePath(line.text + TokenOffsets[1]);
}

void ApplyOpeningsBook(const SettingLine &line, int *) { OpenBook(line.text + TokenOffsets[1]); }

struct SettingKey {
  const char *key;
  void (*apply)(const SettingLine &line, int *target);
  int *target;
};

// In test order: a key matches every line that starts with it, so each key
// ending in "Mb" comes before the same key without it.
const SettingKey SETTING_KEYS[] = {
    {"TranspositionSizeMb", ApplyTranspositionMegabytes, nullptr},
    {"TranspositionSize", ApplyTranspositionPower, nullptr},
    {"ResignValue", ApplyNumber, &ResignValue},
    {"ResignTimes", ApplyNumber, &ResignTimes},
    {"PawnHashSizeMb", ApplyPawnHashMegabytes, nullptr},
    {"PawnHashSize", ApplyPawnHashPower, nullptr},
    {"EGTBHashSizeMb", ApplyEgtbMegabytes, nullptr},
    {"EGTBCacheSizeMb", ApplyEgtbMegabytes, nullptr},
    {"EGTBHashSize", ApplyEgtbPower, nullptr},
    {"EGTBCacheSize", ApplyEgtbPower, nullptr},
    {"Aggressivity", ApplyAggressivity, nullptr},
    {"Tropism", ApplyTropism, nullptr},
    {"Cowardice", ApplyCowardice, nullptr},
    {"VarietyOfPlay", ApplyVarietyOfPlay, nullptr},
    {"BookLearningBound", ApplyNumber, &BookLearningBound},
    {"Learning", ApplyOnOff, &UseLearning},
    {"UseBookLearning", ApplyOnOff, &UseBookLearning},
    {"Pondering", ApplyPondering, nullptr},
    {"UseEGTB", ApplyOnOff, &UseEGTB},
    {"EGTBPath", ApplyTablebasePath, nullptr},
    {"OpeningsBook", ApplyOpeningsBook, nullptr},
    {"BookLearningMode", ApplyBookLearningMode, nullptr},
    {"UseLearningData", ApplyOnOff, &UseLearningData},
    {"UseBookWeights", ApplyOnOff, &UseBookWeights},
    {"LogLearningIntoFile", ApplyOnOff, &LogLearningIntoFile},
};

} // namespace

void ReadIniFile() {
  // 1. No file: the defaults stay, silently.
  FILE *file = fopen(SETTINGS_FILE_NAME, "r");
  if (file == nullptr) return;

  char text[SETTINGS_LINE_SIZE];
  int number = 0;
  // 2. Line by line; a longer line comes in pieces, each counted as a line.
  while (fgets(text, sizeof text, file) != nullptr) {
    number++;
    // 3. Comments and empty pieces.
    if (text[0] == ';' || text[0] == 0) continue;
    // 4. The line ends at its first control or non-ASCII byte.
    for (char *p = text; *p != 0; p++) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c > 0x7F) {
        *p = 0;
        break;
      }
    }
    // 5. Key and value.
    if (SplitLine(text, SETTINGS_SEPARATORS) < 2) continue;
    SettingLine line = {number, text, Tokens[1]};
    // 6. The first key that matches is applied.
    for (const SettingKey &key : SETTING_KEYS) {
      if (MatchKeyword(key.key, text)) {
        key.apply(line, key.target);
        break;
      }
    }
  }
  // 7. Done.
  fclose(file);
}
