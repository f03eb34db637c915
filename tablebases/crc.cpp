// The header checksum of compressed table files: a CRC-32 (polynomial
// 0xEDB88320, reflected) of every byte XOR 0xFF, started from 0 and not
// inverted at the end. The table is built with the XOR on a zero bit, which
// folds the byte inversion into it.
#include "tablebases/tablebases.h"

static uint32_t CrcTable[256];
static bool CrcTableBuilt = false;

void InitCrcTable() {
  if (CrcTableBuilt) return;
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t value = i;
    for (int round = 0; round < 8; round++) {
      const bool low = value & 1;
      value >>= 1;
      if (!low) value ^= 0xEDB88320u;
    }
    CrcTable[i] = value;
  }
  CrcTableBuilt = true;
}

uint32_t ComputeCrc32(const uint8_t *data, int length) {
  uint32_t value = 0;
  for (int i = 0; i < length; i++) value = (value >> 8) ^ CrcTable[(value ^ data[i]) & 0xFF];
  return value;
}
