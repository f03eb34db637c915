// The small PGN reader of the "pgneval" run: tags, comments, variations, move
// numbers, annotations and SAN move tokens, read byte by byte with single
// steps back. Bytes compare as signed characters, so bytes from 0x80 up
// count as below the blank. Every buffer is filled with its bound checked:
// over-long tag names and values are cut, an over-long move ends the program.
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"

char PgnToken[PGN_TOKEN_SIZE];
int PgnResult = 0;
int PgnPlyCount = 0;
int PgnSkipGame = 0;

namespace {

int Signed(int ch) { return ch >= 0x80 ? ch - 0x100 : ch; }

int IsSpaceChar(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

int IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

void StepBack(FILE *file, long count) { fseek(file, -count, SEEK_CUR); }

// A NUL byte is in no set.
int InSet(int ch, const char *set) { return ch != 0 && strchr(set, ch) != nullptr; }

// Move numbers, results, annotations and everything up to '!'.
int IsNoise(int ch) {
  if (Signed(ch) <= '!' || IsDigit(ch)) return 1;
  return InSet(ch, ".$-+?\\/#*");
}

int IsSanChar(int ch) {
  return (ch >= 'a' && ch <= 'h') || (ch >= '0' && ch <= '8') || InSet(ch, "KQNBRO=-:x");
}

// 1 when the name starts with the tag word, letters compared without case.
int TagNameIs(const char *name, const char *word) {
  for (; *word != 0; name++, word++)
    if (*name == 0 || CaseFold[static_cast<unsigned char>(*name)] != *word) return 0;
  return 1;
}

void ReadResultTag(const char *value) {
  if (*value == '"') value++;
  if (value[0] == '*') PgnResult = 0;
  else if (value[0] == '1' && value[1] == '-') PgnResult = 1;
  else if (value[0] == '0' && value[1] == '-') PgnResult = 2;
  else if (value[0] == '1' && value[1] == '/') PgnResult = 3;
}

void ReadPlyCountTag(const char *value) {
  if (IsSpaceChar(*value)) value++;
  if (*value == '"') value++;
  // Saturating, so that a long run of digits cannot overflow.
  PgnPlyCount = IsDigit(*value) ? TextToInt(value) : 0;
}

// Brackets of one kind from the opening one to its match, nested ones counted.
int SkipBracketed(FILE *file, int open, int close) {
  int depth = 0;
  for (;;) {
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    if (ch == open) {
      depth++;
    } else if (ch == close) {
      depth--;
      if (depth <= 0) return 0;
    }
  }
}

} // namespace

int PgnSkipTo(FILE *file, int c) {
  for (;;) {
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    if (ch == c) return 0;
  }
}

int PgnSkipToMoves(FILE *file) {
  for (;;) {
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    if (ch == '1' || ch == '[') return 0;
  }
}

int PgnNextGame(FILE *file) {
  PgnPlyCount = 0;
  return PgnSkipTo(file, '[');
}

int PgnPeekChar(FILE *file) {
  int ch = fgetc(file);
  if (ch != EOF) StepBack(file, 1);
  return ch;
}

int PgnSkipSpace(FILE *file) {
  for (;;) {
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    if (Signed(ch) > ' ') {
      StepBack(file, 1);
      return 0;
    }
  }
}

int PgnSkipTagName(FILE *file) {
  for (;;) {
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    if (ch == ']') return 4;
    if (Signed(ch) < '!') return 0;
  }
}

int PgnSkipToValue(FILE *file) {
  for (;;) {
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    if (ch == ']') return 4;
    if (Signed(ch) > ' ') {
      StepBack(file, 1);
      return 0;
    }
  }
}

int PgnReadTag(FILE *file) {
  char name[PGN_TAG_SIZE + 1];
  char value[PGN_TAG_SIZE + 1];

  // 1.
  if (PgnPeekChar(file) == '[') fgetc(file);

  // 2. The name, cut after PGN_TAG_SIZE characters.
  int length = 0;
  for (;;) {
    if (length == PGN_TAG_SIZE) {
      int skipped = PgnSkipTagName(file);
      if (skipped == 1) return 1;
      if (skipped == 4) return 2;
      break;
    }
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    if (ch == ']') return 2;
    if (IsSpaceChar(ch)) break;
    name[length++] = char(ch);
  }
  name[length] = 0;

  // 3.
  int found = PgnSkipToValue(file);
  if (found == 1) return 1;
  if (found == 4) return 2;

  // 4. The value up to ']', cut likewise.
  length = 0;
  for (;;) {
    if (length == PGN_TAG_SIZE) {
      if (PgnSkipTo(file, ']')) return 1;
      break;
    }
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    if (ch == ']') break;
    value[length++] = char(ch);
  }
  value[length] = 0;

  // 5. The two tags the run uses.
  if (TagNameIs(name, "result")) ReadResultTag(value);
  else if (TagNameIs(name, "plycount")) ReadPlyCountTag(value);

  // 6.
  if (PgnSkipSpace(file)) return 1;
  return PgnPeekChar(file) == '[' ? 2 : 3;
}

int PgnSkipComment(FILE *file) { return SkipBracketed(file, '{', '}'); }

int PgnSkipVariation(FILE *file) { return SkipBracketed(file, '(', ')'); }

int PgnSkipNoise(FILE *file) {
  int previous = 0;
  for (;;) {
    int ch = fgetc(file);
    if (ch == EOF) return 1;
    // Castling written with zeros is a move, not a result: back onto its '0'.
    if (ch == '-' && previous == '0' && PgnPeekChar(file) == '0') {
      StepBack(file, 2);
      return 0;
    }
    if (!IsNoise(ch)) {
      StepBack(file, 1);
      return 0;
    }
    previous = ch;
  }
}

int PgnReadSanToken(FILE *file) {
  int length = 0;
  for (;;) {
    int ch = fgetc(file);
    if (ch == EOF) {
      PgnToken[0] = 0;
      return 1;
    }
    // The first other character ends the token and goes with it.
    if (!IsSanChar(ch)) break;
    PgnToken[length++] = char(ch);
    if (length == PGN_TOKEN_SIZE - 1) {
      PgnToken[length] = 0;
      printf("Error parsing move (move too long): %s...\n", PgnToken);
      fflush(stdout);
      ExitProgram(2);
    }
  }
  PgnToken[length] = 0;
  return 0;
}

void PgnShiftSanToken() { memmove(PgnToken, PgnToken + 1, strlen(PgnToken)); }
