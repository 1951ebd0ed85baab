// Fuzz entry point for the window image decoder: any input is either refused or decodes to an
// image that encodes and decodes back to the same cells in both storage kinds.
// Built as a libFuzzer target with clang (fuzz_window_image, the decoder compiled in with its
// coverage); tests/windows/window_image_fuzz_test.cc drives it with seeded pseudo-random
// inputs and damaged copies of the real images.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "windows/window_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mx::display;
  WindowImage image;
  if (!DecodeImage(std::span<const uint8_t>(data, size), &image).ok()) return 0;
  if (image.cells.size() != static_cast<size_t>(image.box.Cells())) std::abort();
  for (StorageKind kind : {StorageKind::kCompressed, StorageKind::kPlain}) {
    WindowImage back;
    if (!DecodeImage(EncodeImage(image, kind), &back).ok()) std::abort();
    if (back.cells != image.cells || !(back.box == image.box)) std::abort();
  }
  return 0;
}
