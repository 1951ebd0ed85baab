// term-probe: shows how this terminal draws the PC screen and which key words its keys give.
// It draws a box, the 256 characters and the 128 colour attributes, then writes each decoded
// key word on the screen (and, with --keys-log FILE, one hex word a line into FILE) until Esc
// is pressed, --seconds pass, or a quit signal comes. Alt-O hands the terminal to the command
// interpreter ($SHELL) until it exits, as the logger's shell key does. Used by the end-to-end
// terminal test.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/key_decoder.h"
#include "platform/process_runner.h"
#include "platform/terminal_console.h"

namespace {

using mx::platform::Cell;
using mx::platform::KeyWord;
using mx::platform::ScreenBuffer;

void DrawBox(ScreenBuffer& s, int col, int row, int width, int height, uint8_t attr) {
  s.Fill(col, row, width, height, Cell{' ', attr});
  s.Put(col, row, {0xC9, attr});
  s.Put(col + width - 1, row, {0xBB, attr});
  s.Put(col, row + height - 1, {0xC8, attr});
  s.Put(col + width - 1, row + height - 1, {0xBC, attr});
  for (int c = col + 1; c < col + width - 1; ++c) {
    s.Put(c, row, {0xCD, attr});
    s.Put(c, row + height - 1, {0xCD, attr});
  }
  for (int r = row + 1; r < row + height - 1; ++r) {
    s.Put(col, r, {0xBA, attr});
    s.Put(col + width - 1, r, {0xBA, attr});
  }
}

void DrawPattern(ScreenBuffer& s) {
  s.Clear(0x07);
  DrawBox(s, 1, 1, 80, 24, 0x1F);
  s.WriteText(3, 2, "PROBE READY - press keys; Alt-O runs the shell; Esc ends", 0x1E);
  // The 256 characters, 32 a row.
  for (int code = 0; code < 256; ++code) {
    s.Put(3 + code % 32, 4 + code / 32, {static_cast<uint8_t>(code), 0x17});
  }
  // The attributes 0x00-0x7F, 16 a row, and the same with blink on row 20.
  for (int a = 0; a < 128; ++a) {
    s.Put(40 + (a % 16) * 2, 4 + a / 16, {'A', static_cast<uint8_t>(a)});
  }
  s.WriteText(40, 13, "blink", 0x8E);
  s.SetCursor(3, 22);
}

void ShowKey(ScreenBuffer& s, int count, KeyWord key) {
  char text[40];
  std::snprintf(text, sizeof text, "key %3d: %04X", count, key);
  s.WriteText(3, 22, "                                        ", 0x1F);
  s.WriteText(3, 22, text, 0x1F);
  s.SetCursor(3 + static_cast<int>(std::strlen(text)), 22);
}

void RunShell(mx::platform::Console& console) {
  console.Suspend();
  std::string shell = mx::platform::CommandInterpreter();
  std::printf("term-probe: running %s; exit it to come back\n", shell.c_str());
  std::fflush(stdout);
  int status = mx::platform::RealProcessRunner().RunShell(shell);
  console.Resume();
  char text[40];
  std::snprintf(text, sizeof text, "shell ended: %d", status);
  console.Screen().WriteText(3, 21, "                                        ", 0x1F);
  console.Screen().WriteText(3, 21, text, 0x1F);
}

}  // namespace

int main(int argc, char** argv) {
  const char* log_path = nullptr;
  int seconds = 60;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keys-log") == 0 && i + 1 < argc) {
      log_path = argv[++i];
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: term-probe [--keys-log FILE] [--seconds N]\n");
      return 2;
    }
  }
  FILE* log = nullptr;
  if (log_path != nullptr && (log = std::fopen(log_path, "w")) == nullptr) {
    std::perror(log_path);
    return 1;
  }
  mx::Status status;
  auto console = mx::platform::TerminalConsole::Open(&status);
  if (!console) {
    std::fprintf(stderr, "term-probe: %s\n", status.ToString().c_str());
    return 1;
  }
  DrawPattern(console->Screen());
  int count = 0;
  bool done = false;
  for (int waited_ms = 0; !done && waited_ms < seconds * 1000 && !console->QuitRequested();) {
    if (!console->WaitInput({}, 250)) {
      waited_ms += 250;
      continue;
    }
    while (std::optional<KeyWord> key = console->TakeKey()) {
      ShowKey(console->Screen(), ++count, *key);
      if (log != nullptr) {
        std::fprintf(log, "%04X\n", *key);
        std::fflush(log);
      }
      done = done || *key == mx::platform::key::kEsc;
      if (*key == mx::platform::AltKey('o')) RunShell(*console);
    }
  }
  int cols = console->TerminalColumns(), rows = console->TerminalRows();
  bool mono = console->Monochrome();
  console->Close();
  if (log != nullptr) std::fclose(log);
  std::printf("term-probe: %d keys, terminal %d x %d, %s\n", count, cols, rows,
              mono ? "monochrome" : "colour");
  return 0;
}
