#include "kit/pick_list.h"

#include <algorithm>
#include <cctype>

#include "kit/exit_keys.h"
#include "platform/console.h"
#include "windows/window_stack.h"

namespace mx::display {
namespace {

namespace key = platform::key;

// The list's position: the highlighted item and the first item shown.
struct ListView {
  int count = 0, rows = 1, current = 0, top = 0;

  void MoveTo(int i) {
    current = std::clamp(i, 0, std::max(0, count - 1));
    if (current < top) top = current;
    if (current >= top + rows) top = current - rows + 1;
  }
};

void Draw(FramedWindow& w, const PickListSpec& spec, const std::vector<std::string>& items,
          const ListView& v, int width) {
  for (int r = 0; r < v.rows; ++r) {
    int i = v.top + r;
    std::string text = i < v.count ? items[static_cast<size_t>(i)] : "";
    text.resize(static_cast<size_t>(width), ' ');
    w.WriteAt(1, r + 1, text, i == v.current ? spec.select_attr : spec.item_attr);
  }
}

int NextStartingWith(const std::vector<std::string>& items, int from, uint8_t ch) {
  int n = static_cast<int>(items.size());
  for (int step = 1; step <= n; ++step) {
    int i = (from + step) % n;
    const std::string& s = items[static_cast<size_t>(i)];
    if (!s.empty() && std::toupper(static_cast<unsigned char>(s[0])) == std::toupper(ch)) return i;
  }
  return from;
}

}  // namespace

PickResult PickFromList(platform::Console& console, KeyWaiter& keys, const PickListSpec& spec,
                        const std::vector<std::string>& items, int initial) {
  auto w = FramedWindow::Open(console.Screen(), spec.frame);
  if (!w) return {};
  ListView v;
  v.count = static_cast<int>(items.size());
  v.rows = std::max(1, spec.frame.bottom - spec.frame.top - 1);
  int width = std::max(1, spec.frame.right - spec.frame.left - 1);
  v.MoveTo(initial);
  console.Screen().SetCursorShape(platform::CursorShape::kHidden);
  PickResult result;
  for (;;) {
    Draw(*w, spec, items, v, width);
    platform::KeyWord k = keys.WaitKey();
    if (spec.extra_exits) {
      if (auto code = spec.extra_exits(k)) {
        result.exit_code = *code;
        break;
      }
    }
    int scan = platform::ScanOf(k);
    if (EndsEveryEdit(scan)) {
      result.exit_code = scan;
      break;
    }
    switch (k) {
      case key::kUp:
        v.MoveTo(v.current - 1);
        break;
      case key::kDown:
        v.MoveTo(v.current + 1);
        break;
      case key::kPgUp:
        v.MoveTo(v.current - v.rows);
        break;
      case key::kPgDn:
        v.MoveTo(v.current + v.rows);
        break;
      case key::kHome:
        v.MoveTo(0);
        break;
      case key::kEnd:
        v.MoveTo(v.count - 1);
        break;
      default:
        if (platform::CharOf(k) > 32 && v.count > 0)
          v.MoveTo(NextStartingWith(items, v.current, platform::CharOf(k)));
        break;
    }
  }
  result.index = v.count > 0 ? v.current : -1;
  w->Close();
  console.Screen().SetCursorShape(platform::CursorShape::kUnderline);
  return result;
}

}  // namespace mx::display
