// The net/round-table list: the stations of a net, one line each (call, name, location, the
// time they were added), shown in RNDTAB1.WIN over the lower part of the entry screen while
// round-table mode is on, with the highlighted entry moved by Up and Down. The list lives as
// long as the run (leaving round-table mode keeps it for the next time).
//
// Operations: 0 add the contact being entered; 1 add calls typed one after another (name and
// location from the newest earlier contact with the call); 2 open (show the window); 3 close;
// 4 up; 5 down; 6 delete the highlighted entry after RUSURDEL.WIN; 7 print the list.
#pragma once

#include <string>
#include <vector>

#include "station/modules.h"

namespace mx {

struct Station;

struct NetEntry {
  std::string call, name, qth, time;
};

class RoundTable {
 public:
  static constexpr int kVisibleRows = 5;  // rows 18 to 22 of the window
  static constexpr size_t kMaxEntries = 200;

  // Adds or, for a call already listed, refreshes an entry; it becomes the highlighted one.
  void Add(NetEntry e);
  void Up();
  void Down();
  void DeleteSelected();
  const std::vector<NetEntry>& entries() const { return entries_; }
  size_t selected() const { return selected_; }
  size_t top() const { return top_; }
  bool open = false;

 private:
  void Scroll();
  std::vector<NetEntry> entries_;
  size_t selected_ = 0, top_ = 0;
};

// One list line of 64 characters.
std::string NetEntryLine(const NetEntry& e);

void RunRoundTableOperation(Station& station, RoundTable& table, RoundTableOp operation);

}  // namespace mx
