// The platform seams one run uses, handed down together: the real ones at start-up, fakes in
// tests. The references outlive every holder of this bundle.
#pragma once

namespace mx::platform {

class Console;
class Clock;
class TickSource;
class Speaker;
class FileSystem;

struct PlatformSeams {
  Console& console;
  Clock& clock;
  TickSource& ticks;
  Speaker& speaker;
  FileSystem& fs;
};

}  // namespace mx::platform
