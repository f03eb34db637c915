// Small layer over what the engine needs from the operating system and the
// compiler: a monotonic clock, the fixed pseudo-random generator, files larger
// than 4 GB, bit scans, prefetching and the parallel-loop marker of the OpenMP
// program.
#ifndef QUILLRAND_PLATFORM_H
#define QUILLRAND_PLATFORM_H

#include <cstdint>
#include <cstdio>

// Outer loops of start-up table builders and hash clearing run on a thread
// team in the OpenMP program; elsewhere the marker expands to nothing.
// QR_PARALLEL_FOR_IF(c) does so only while c holds, else on this thread:
// gathering a team takes milliseconds on a busy machine.
#define QR_PRAGMA(text) _Pragma(#text)
#ifdef _OPENMP
#define QR_PARALLEL_FOR _Pragma("omp parallel for schedule(static)")
#define QR_PARALLEL_FOR_IF(condition) QR_PRAGMA(omp parallel for schedule(static) if(condition))
#else
#define QR_PARALLEL_FOR
#define QR_PARALLEL_FOR_IF(condition)
#endif

// Milliseconds from a monotonic clock (never CPU time, never wall-clock jumps).
int64_t ClockMilliseconds();

// Centiseconds of the same clock: the engine's unit of time.
inline int64_t ClockCentiseconds() { return ClockMilliseconds() / 10; }

// The generator the keys and the book choice draw from: a 32-bit linear
// congruential state starting at 1, each draw (state >> 16) & 0x7FFF.
// Written out here because the C library's rand differs between platforms
// and the learning file's keys depend on this exact sequence.
int RuntimeRand();
void RuntimeSeed(uint32_t seed);

// Bit scans on a non-empty 64-bit set; one hardware instruction each.
inline int BitScanForward64(uint64_t set) { return __builtin_ctzll(set); }
inline int BitScanReverse64(uint64_t set) { return 63 - __builtin_clzll(set); }
inline int PopCount64(uint64_t set) { return __builtin_popcountll(set); }

// Binary files of any size, also in the 32-bit program: open for reading,
// position at a 64-bit offset, and the length. The open answers null for
// anything but a regular file (or a link to one), which it never opens for
// reading; the seek and the length answer 0 on failure.
FILE *OpenLargeFile(const char *path);
int SeekLargeFile(FILE *file, uint64_t offset);
int LargeFileLength(FILE *file, uint64_t *length);

// Asks for the cache line holding address ahead of its use; changes nothing.
inline void PrefetchLine(const void *address) { __builtin_prefetch(address); }

#endif
