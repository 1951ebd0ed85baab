// Every error number the keyed file manager and the log store report in IsamError, in one
// place. The system acts on three of them (kErrStartBuffers, kErrOpenIndex, kErrKeyNotFound);
// every other failure has a number of its own so a message or the check tool can name it.
#pragma once

#include <string>

#include "base/status.h"

namespace mx::drivers {

enum IsamErrorNumber : int {
  kIsamOk = 0,
  // Acted on by the system.
  kErrStartBuffers = 10000,  // start: fewer page buffers than needed (status = buffers got)
  kErrOpenIndex = 10010,     // open: index missing or unusable, or file not closed cleanly
  kErrKeyNotFound = 10220,   // delete key: no such key for that record number

  // Data file.
  kErrDataMissing = 10011,   // the data file does not exist
  kErrDataOpen = 10012,      // the data file cannot be opened
  kErrBadHeader = 10013,     // header does not describe 256-byte slots and 3 keys
  kErrBadSize = 10014,       // file size is not a whole number of slots
  kErrSizeMismatch = 10015,  // header slot count does not match the file size
  kErrChainOutside = 10016,  // free chain points outside the file or at a live slot
  kErrChainLoop = 10017,     // free chain loops or disagrees with the free count
  kErrLocked = 10018,        // another program has the log open
  kErrLockFile = 10019,      // the lock file cannot be made or locked (permission, I/O)
  kErrDataRead = 10020,      // read of a slot failed or was short
  kErrDataWrite = 10021,     // write of a slot or the header failed
  kErrDataSync = 10022,      // making the data file durable failed
  kErrCreate = 10023,        // the file pair cannot be created
  kErrRecordNumber = 10024,  // record number outside 1..slot count
  kErrNotOpen = 10025,       // no file pair is open
  kErrBroken = 10026,        // an earlier failure could not be undone: writes refused
  kErrSlotDeleted = 10027,   // record operation on a deleted slot
  kErrBadKeyTable = 10028,   // key descriptor table not usable (number or length of keys)
  kErrReadOnly = 10029,      // a change asked of a pair opened on a snapshot
  kErrLogChanging = 10030,   // snapshot: the writer kept changing the log while it was read

  // Index.
  kErrIndexIo = 10200,         // the index environment failed a read, write or commit
  kErrDuplicateEntry = 10210,  // this key is already stored for this record number
  kErrBadKey = 10230,          // key number outside 1..keys or key longer than its maximum
  kErrNoMoreKeys = 10250,      // browsing: no further key within the range

  // Rebuild, reorganise and their files.
  kErrSaveFile = 10300,      // the save file cannot be made or read
  kErrRename = 10310,        // a rename of one of the log's files failed
  kErrOldSize = 10320,       // the old data file is not a whole number of its slots
  kErrVersionLabel = 10330,  // the version label cannot be written

  // Store operations.
  kErrNoChange = 10400,        // update: the two records do not differ
  kErrAlreadyDeleted = 10410,  // delete: the buffer is a deleted record
  kErrUndoFailed = 10500,      // a failure part-way could not be undone; the program must stop
  kErrTotalsWrite = 10510,     // the counters could not be written; the contact was taken back
};

// A short text for the number ("free chain loops"), for messages and the check tool.
std::string IsamErrorText(int error);

// Whether the number stands for a failed read, write, sync, open, create or rename of a file,
// which then has its cause (the platform's Status) beside it.
bool IsIoError(int error);

// What went wrong, for the operator: the cause when there is one ("write LOGS/MARANTIX.DAT:
// No space left on device"), else the number's text and the number ("free chain loops (ISAM
// Error = 10017)").
std::string FailureText(int error, const Status& cause);

// The Status a layer above returns for a failed store or file-manager call: "what: " (when
// what is not empty) and the FailureText, the cause's code and errno (an I/O error) and the
// number as its payload.
Status IsamStatus(int error, const Status& cause, const std::string& what);

}  // namespace mx::drivers
