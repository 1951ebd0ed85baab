// The opening effects as drawing orders: an effect turns a box into steps, each a list of screen
// cells drawn together and followed by one step delay (effect 0 is one step with no delay).
// Drawing an image applies the marker rules; restoring a saved region copies cells plainly.
#pragma once

#include <span>
#include <vector>

#include "platform/screen_buffer.h"
#include "windows/window_image.h"

namespace mx::display {

struct CellPos {
  int col = 1, row = 1;  // screen coordinates
  bool operator==(const CellPos&) const = default;
};
using EffectStep = std::vector<CellPos>;

// Steps of effect 0..7 over the box (any other effect counts as 0). Every cell of the box is in
// exactly one step; a step may be empty (a pass that finds nothing new still costs its delay).
std::vector<EffectStep> EffectSteps(int effect, const Box& box);

// The dissolve's source of cells: a 16-bit shift register seeded 32309, each step shifting left
// and feeding in 1 xor bit 10 xor bit 8 of the old value.
uint16_t NextDissolveValue(uint16_t reg);
constexpr uint16_t kDissolveSeed = 32309;

// Draws the given cells of an image placed at image.box: a transparent marker leaves the
// screen cell, a shadow marker keeps its character and gives it attribute 08.
void DrawImageCells(const WindowImage& image, std::span<const CellPos> cells,
                    platform::ScreenBuffer& screen);
// Copies the given cells of a saved region back as they are.
void RestoreCells(const WindowImage& region, std::span<const CellPos> cells,
                  platform::ScreenBuffer& screen);

}  // namespace mx::display
