/*
 * Turns an error number into words and into the Status that a layer above hands on. One switch
 * gives each number its wording and a second says whether a failed platform call stands behind it.
 * FailureText chooses between the platform's own message and the number's wording, and IsamStatus
 * adds a prefix, a code and the number to that choice. No state is kept, so the calls may come in
 * any order.
 */
#include "isam/isam_errors.h"

namespace mx::drivers {

std::string IsamErrorText(int error) {
  switch (error) {
    case kIsamOk:
      return "no error";
    case kErrStartBuffers:
      return "not enough page buffers";
    case kErrOpenIndex:
      return "index unusable or log not closed cleanly";
    case kErrKeyNotFound:
      return "key not found";
    case kErrDataMissing:
      return "data file missing";
    case kErrDataOpen:
      return "data file cannot be opened";
    case kErrBadHeader:
      return "data file header does not describe this log";
    case kErrBadSize:
      return "data file size is not a whole number of slots";
    case kErrSizeMismatch:
      return "data file header does not match its size";
    case kErrChainOutside:
      return "free chain points outside the file";
    case kErrChainLoop:
      return "free chain loops";
    case kErrLocked:
      return "log in use by another program";
    case kErrLockFile:
      return "the log's lock file cannot be made or locked";
    case kErrDataRead:
      return "data file read failed";
    case kErrDataWrite:
      return "data file write failed";
    case kErrDataSync:
      return "data file could not be made durable";
    case kErrCreate:
      return "file pair cannot be created";
    case kErrRecordNumber:
      return "record number outside the file";
    case kErrNotOpen:
      return "file pair not open";
    case kErrBroken:
      return "writes refused after an earlier failure";
    case kErrSlotDeleted:
      return "slot is deleted";
    case kErrBadKeyTable:
      return "key descriptor table not usable";
    case kErrReadOnly:
      return "opened for reading only";
    case kErrLogChanging:
      return "the log kept changing while it was read";
    case kErrIndexIo:
      return "index read or write failed";
    case kErrDuplicateEntry:
      return "key already stored for this record";
    case kErrBadKey:
      return "key number or key length out of range";
    case kErrNoMoreKeys:
      return "no more keys in range";
    case kErrSaveFile:
      return "save file cannot be made or read";
    case kErrRename:
      return "rename failed";
    case kErrOldSize:
      return "old data file is not a whole number of slots";
    case kErrVersionLabel:
      return "version label cannot be written";
    case kErrNoChange:
      return "record unchanged";
    case kErrAlreadyDeleted:
      return "record already deleted";
    case kErrUndoFailed:
      return "a failed change could not be undone";
    case kErrTotalsWrite:
      return "the worked/confirmed counters could not be written";
  }
  // A number without a case above ends up here and still gives a usable text: 10999 becomes "error
  // 10999".
  return "error " + std::to_string(error);
}

// When the cause wins, the number does not appear in the text. IsamStatus passes it on separately,
// so it is not lost.
std::string FailureText(int error, const Status& cause) {
  if (!cause.ok()) return cause.message();
  return IsamErrorText(error) + " (ISAM Error = " + std::to_string(error) + ")";
}

// IsamFileBlock asks this before it attaches a component's stored failure. A new number for a
// failed file operation must be added here, or its cause is dropped from the result.
bool IsIoError(int error) {
  switch (error) {
    case kErrDataOpen:
    case kErrDataRead:
    case kErrDataWrite:
    case kErrDataSync:
    case kErrCreate:
    case kErrIndexIo:
    case kErrSaveFile:
    case kErrRename:
    case kErrVersionLabel:
    case kErrLockFile:
      return true;
    default:
      return false;
  }
}

// An ok cause carries no failure code, so kIoError stands in for it; this holds even for error 0,
// so call this only after a failure. Error 10017 with what = "open" and no cause reads "open: free
// chain loops (ISAM Error = 10017)".
Status IsamStatus(int error, const Status& cause, const std::string& what) {
  return Status::FromIsam(error, cause.ok() ? StatusCode::kIoError : cause.code(),
                          (what.empty() ? "" : what + ": ") + FailureText(error, cause),
                          cause.sys_errno());
}

}  // namespace mx::drivers
