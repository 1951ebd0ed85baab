// The small screens the modules share: a one-line question in a framed box, and a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mx {

struct Station;

// Asks for a text of up to max_length characters in a box at the middle of the screen; the
// text typed (trimmed) on Enter, nothing on Esc.
std::optional<std::string> AskText(Station& station, std::string_view title,
                                   std::string_view question, size_t max_length, bool upper_case,
                                   std::string initial = {});
// While alive, the clock fields and the ID timer are not drawn (a module owns the screen
// where they would go); each is put back as it was.
class ClockDisplayHold {
 public:
  explicit ClockDisplayHold(Station& station);
  ~ClockDisplayHold();
  ClockDisplayHold(const ClockDisplayHold&) = delete;
  ClockDisplayHold& operator=(const ClockDisplayHold&) = delete;

 private:
  Station& station_;
  bool old_suspend_;
};

// A message box with " Press any key to continue ".
void TellOperator(Station& station, std::string_view text);

}  // namespace mx
