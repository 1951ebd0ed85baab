#include "stats/counters.h"

namespace mx {

int QslStatus(std::string_view qsl_received) {
  if (qsl_received.empty()) return 0;
  if (qsl_received[0] == 'Y') return 2;
  if (qsl_received[0] == 'N') return 1;
  return 0;
}

}  // namespace mx
