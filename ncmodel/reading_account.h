#pragma once
// What a reader tells of the words it passes over. A reader turns a
// statement or a line into records; a word no rule of it reads (a minor word
// it does not know, a statement it does not know, a tool axis a three-axis
// record cannot hold) is in no record, and an output written from the
// records would run the program without it. The converter's reading asks
// the readers to report such words here, and to mark the records of their
// blocks (ErrorBits::NotFollowed) so that every output names them.
//
// Words a reader reads as a statement that changes nothing a control runs
// (a part name, the CAM system's tolerances, a blank's shape for a drawing)
// are read, not passed over.
#include <string_view>

namespace corvelle {

class ReadingAccount {
 public:
  virtual ~ReadingAccount() = default;
  // The block `text` that ends on `line` (1-based) holds `word`, its item
  // or token number `item` (0 the major word or the first token), which no
  // rule of the reader follows. A block read again (a repeated label) is
  // reported again.
  virtual void NotFollowed(int line, std::string_view text, int item, std::string_view word) = 0;
};

}  // namespace corvelle
