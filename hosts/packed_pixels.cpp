#include "hosts/packed_pixels.h"

#include <array>
#include <cassert>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <tmmintrin.h>
#define EGACOLORS_PACK_SSSE3 1
#endif

namespace ega {
namespace {

// Eight pixels of attributes, one byte each, leftmost pixel first in memory.
using PixelRun = std::uint64_t;
constexpr int kRunPixels = sizeof(PixelRun);
static_assert(kPixelWidth % kRunPixels == 0);

constexpr PixelRun kLowNibbles = 0x0F0F0F0F0F0F0F0F;

PixelRun LoadRun(const std::uint8_t* attributes) {
  PixelRun run;
  std::memcpy(&run, attributes, sizeof run);
  return run;
}

// The pair look-up indices of a run, in bytes 0, 2, 4 and 6. With one
// attribute in each byte, OR-ing in the run shifted by four bits towards
// the lower addresses puts every pair's right attribute in the high nibble
// of its left one.
std::array<std::uint8_t, kRunPixels> PairIndices(PixelRun run) {
  run &= kLowNibbles;
  const PixelRun paired = run | (std::endian::native == std::endian::little ? run >> 4 : run << 4);
  std::array<std::uint8_t, kRunPixels> indices;
  std::memcpy(indices.data(), &paired, sizeof paired);
  return indices;
}

// Writes the bytes of `pixel` that hold a channel or the opaque alpha; the
// others are left as they are.
void SetChannels(const Rgb& color, const PixelFormat& format, std::uint8_t* pixel) {
  pixel[format.red_byte] = color.red;
  pixel[format.green_byte] = color.green;
  pixel[format.blue_byte] = color.blue;
  if (format.opaque_byte >= 0) pixel[format.opaque_byte] = 0xFF;
}

// Two neighbouring pixels of `kBytes` bytes each, left first in memory;
// aligned as a word of their size would be, so that no look-up straddles
// two cache lines.
template <int kBytes>
struct alignas(kBytes == 4 ? 8 : 2) PixelPair {
  std::uint8_t bytes[2 * kBytes];
};

// The packed pixels of every pair of attributes, indexed by left | right << 4,
// so that the frame is packed two pixels per look-up.
template <int kBytes>
std::array<PixelPair<kBytes>, 256> PairLookup(const std::array<Rgb, kAttributeCount>& palette,
                                              const PixelFormat& format) {
  std::array<std::array<std::uint8_t, kBytes>, kAttributeCount> colors{};
  for (int a = 0; a < kAttributeCount; ++a) SetChannels(palette[a], format, colors[a].data());
  std::array<PixelPair<kBytes>, 256> pairs;
  for (std::size_t index = 0; index < pairs.size(); ++index) {
    std::memcpy(pairs[index].bytes, colors[index & 15].data(), kBytes);
    std::memcpy(pairs[index].bytes + kBytes, colors[index >> 4].data(), kBytes);
  }
  return pairs;
}

template <int kBytes>
void PackFrameAs(const Frame& frame, const PixelFormat& format, std::uint8_t* pixels) {
  const std::array<PixelPair<kBytes>, 256> pairs = PairLookup<kBytes>(frame.palette, format);
  for (std::size_t i = 0; i < frame.attributes.size(); i += kRunPixels) {
    const std::array<std::uint8_t, kRunPixels> indices = PairIndices(LoadRun(frame.attributes.data() + i));
    for (int x = 0; x < kRunPixels; x += 2) {
      std::memcpy(pixels + (i + x) * kBytes, pairs[indices[x]].bytes, sizeof(PixelPair<kBytes>));
    }
  }
}

#if EGACOLORS_PACK_SSSE3
// Sixteen pixels at a time where the processor can shuffle bytes (SSSE3, in
// every x86-64 processor since 2006 but not in the baseline the compiler
// targets): each byte of a pixel is looked up for sixteen attributes at once
// in a table of that byte of the sixteen colours, and the four results are
// interleaved into pixels. About three times as fast as looking up pairs.
__attribute__((target("ssse3"))) void PackFrameOf4BytesBy16(const Frame& frame, const PixelFormat& format,
                                                             std::uint8_t* pixels) {
  alignas(16) std::array<std::array<std::uint8_t, kAttributeCount>, 4> bytes{};  // [byte of a pixel][attribute]
  for (int a = 0; a < kAttributeCount; ++a) {
    std::uint8_t pixel[4] = {};
    SetChannels(frame.palette[a], format, pixel);
    for (int b = 0; b < 4; ++b) bytes[b][a] = pixel[b];
  }
  const auto table = [&](int b) { return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes[b].data())); };
  const __m128i byte0 = table(0), byte1 = table(1), byte2 = table(2), byte3 = table(3);
  const __m128i low_nibbles = _mm_set1_epi8(0x0F);
  static_assert(kPixelWidth * kPixelHeight % 16 == 0);
  for (std::size_t i = 0; i < frame.attributes.size(); i += 16) {
    const __m128i attributes = _mm_and_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame.attributes.data() + i)), low_nibbles);
    const __m128i b0 = _mm_shuffle_epi8(byte0, attributes), b1 = _mm_shuffle_epi8(byte1, attributes);
    const __m128i b2 = _mm_shuffle_epi8(byte2, attributes), b3 = _mm_shuffle_epi8(byte3, attributes);
    const __m128i low01 = _mm_unpacklo_epi8(b0, b1), high01 = _mm_unpackhi_epi8(b0, b1);
    const __m128i low23 = _mm_unpacklo_epi8(b2, b3), high23 = _mm_unpackhi_epi8(b2, b3);
    __m128i* out = reinterpret_cast<__m128i*>(pixels + i * 4);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(low01, low23));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low01, low23));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high01, high23));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high01, high23));
  }
}

// Asked of the processor at the first packing, not before main as
// __builtin_cpu_supports would have the run time do for every run.
bool CanShuffleBytes() {
  static const bool can = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
  }();
  return can;
}
#endif

}  // namespace

void PackColor(const Rgb& color, const PixelFormat& format, std::uint8_t* pixel) {
  std::memset(pixel, 0, static_cast<std::size_t>(format.bytes_per_pixel));
  SetChannels(color, format, pixel);
}

std::uint32_t PackedWord(const Rgb& color, const PixelFormat& format) {
  assert(format.bytes_per_pixel == sizeof(std::uint32_t));
  std::uint8_t bytes[sizeof(std::uint32_t)];
  PackColor(color, format, bytes);
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

namespace packing {

void PackFrameOf3Bytes(const Frame& frame, const PixelFormat& format, void* pixels) {
  assert(format.bytes_per_pixel == 3);
  PackFrameAs<3>(frame, format, static_cast<std::uint8_t*>(pixels));
}

void PackFrameOf4Bytes(const Frame& frame, const PixelFormat& format, void* pixels) {
  assert(format.bytes_per_pixel == 4);
#if EGACOLORS_PACK_SSSE3
  if (CanShuffleBytes()) return PackFrameOf4BytesBy16(frame, format, static_cast<std::uint8_t*>(pixels));
#endif
  PackFrameAs<4>(frame, format, static_cast<std::uint8_t*>(pixels));
}

}  // namespace packing

}  // namespace ega
