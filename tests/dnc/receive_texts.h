#pragma once
// What the DNC panel and its boxes say about a received program, as the
// window tests read it.
#include <QString>

namespace corvelle::dnc::testing {

inline const QString kProbableEnd =
    "Sender has stopped transmitting - Probable end of data - Press Stop to store file";
inline const QString kIncompleteCaption = " (incomplete)";
inline const QString kCancelledPartKept =
    "Receive cancelled - what arrived is in the editor, marked incomplete";
inline const QString kSavedAs = "Received file saved as ";
inline const QString kOpenInWindow =
    " is open in a window: close it first, or choose another name for the received program.";
inline const QString kStoredAtEnd = "End-of-data received - File stored in editor";

}  // namespace corvelle::dnc::testing
