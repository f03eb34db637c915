// The one keyword test and the one tokenizer, shared by the command
// interpreter, the search-time handler and the settings-file reader.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"

char *Tokens[TOKEN_COUNT];
int TokenOffsets[TOKEN_COUNT];

namespace {

int TokenSize(int index) { return index < LONG_TOKEN_COUNT ? LONG_TOKEN_SIZE : SHORT_TOKEN_SIZE; }

int Fold(char c) { return CaseFold[static_cast<unsigned char>(c)]; }

} // namespace

void AllocTokens() {
  for (int i = 0; i < TOKEN_COUNT; i++) {
    if (Tokens[i] != nullptr) continue;
    Tokens[i] = static_cast<char *>(malloc(size_t(TokenSize(i))));
    if (Tokens[i] == nullptr) {
      printf("An error occured while memory allocation!\n");
      fflush(stdout);
      ExitProgram(1);
    }
    Tokens[i][0] = 0;
  }
}

void FreeTokens() {
  for (int i = 0; i < TOKEN_COUNT; i++) {
    free(Tokens[i]);
    Tokens[i] = nullptr;
  }
}

int MatchKeyword(const char *keyword, const char *text) {
  // 1. Leading blanks of both do not count.
  while (*text == ' ') text++;
  while (*keyword == ' ') keyword++;
  // 2. Nothing left on either side matches nothing.
  if (*text == 0 || *keyword == 0) return 0;
  // 3. The shorter must start the longer, letters without case.
  for (;;) {
    if (Fold(*keyword) != Fold(*text)) return 0;
    keyword++;
    text++;
    if (*keyword == 0 || *text == 0) return 1;
  }
}

int SplitLine(const char *text, const char *separators) {
  if (Tokens[TOKEN_COUNT - 1] == nullptr) AllocTokens();

  // 1. Every token not filled below reads as the empty text.
  for (int i = 0; i < TOKEN_COUNT; i++) Tokens[i][0] = 0;

  // 2. Runs of separators close a token; other characters open or extend one.
  // Characters beyond a token's buffer and tokens beyond the last buffer are
  // dropped, so nothing is written outside the buffers.
  int index = 0;
  int length = 0;
  for (int offset = 0; text[offset] != 0; offset++) {
    char c = text[offset];
    if (strchr(separators, c) != nullptr) {
      if (length > 0) {
        Tokens[index][length < TokenSize(index) ? length : TokenSize(index) - 1] = 0;
        index++;
        length = 0;
      }
      continue;
    }
    if (index >= TOKEN_COUNT) break;
    if (length == 0) TokenOffsets[index] = offset;
    if (length < TokenSize(index) - 1) Tokens[index][length] = c;
    length++;
  }

  // 3. Close the open token (an open token always has a buffer: step 2 stops
  //    before opening one past the last).
  if (length > 0 && index < TOKEN_COUNT) {
    Tokens[index][length < TokenSize(index) ? length : TokenSize(index) - 1] = 0;
    index++;
  }

  // 4. A text without tokens counts as one empty token.
  return index > 0 ? index : 1;
}

int TextToInt(const char *text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) text++;
  int negative = 0;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    value = value * 10 + (*text - '0');
    if (value > int64_t(INT_MAX) + 1) value = int64_t(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return int(value);
}
