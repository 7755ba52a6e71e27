#include "foundation/net/entropy.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/core/clock.h"
#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "platform/core/screen.h"

namespace harbix {
namespace {

constexpr size_t MIN_CHUNK_SIZE = 256;
constexpr size_t MAX_CHUNK_SIZE = 8191;
constexpr int STRIP_HEIGHT = 16;
constexpr size_t BYTES_PER_PIXEL = 3;

std::atomic<bool> has_performance_counter = true;

size_t DrawChunkSize() {
  return std::max(MIN_CHUNK_SIZE, os::GetTickCount() % MAX_CHUNK_SIZE + 1);
}

void AddProgramEntropy() {
  try {
    CFile program(os::OpenProgramFile());
    std::array<uint8_t, MAX_CHUNK_SIZE> chunk;
    while (const size_t count = program.Read(std::span(chunk).first(DrawChunkSize()))) {
      RAND_seed(chunk.data(), static_cast<int>(count));
      AddTimerEntropy();
    }
  } catch (const CFileException&) {
    return;  // The other sources will do.
  }
}

}  // namespace

void SeedRandomPool() {
  AddProgramEntropy();
  RAND_poll();
  AddScreenEntropy();
}

void AddTimerEntropy() {
  if (has_performance_counter) {
    if (const auto counter = os::ReadPerformanceCounter()) {
      const int estimate = std::rand() % 17 + 3;
      RAND_add(&*counter, sizeof *counter, estimate);
      return;
    }
    has_performance_counter = false;
  }
  const uint32_t ticks = os::GetTickCount();
  RAND_add(&ticks, sizeof ticks, 0);
}

void AddScreenEntropy() {
  const ScreenImage screen = os::GetScreen().Capture();
  const size_t row_size = screen.width * BYTES_PER_PIXEL;
  for (int y = 0; y < screen.height - STRIP_HEIGHT; y += STRIP_HEIGHT) {
    std::array<uint8_t, EVP_MAX_MD_SIZE> digest;
    unsigned size = 0;
    if (EVP_Digest(screen.pixels.data() + y * row_size, STRIP_HEIGHT * row_size, digest.data(),
                   &size, EVP_md5(), nullptr) == 1) {
      RAND_add(digest.data(), static_cast<int>(size), 0);
    }
    AddTimerEntropy();
  }
}

}  // namespace harbix
