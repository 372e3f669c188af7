#pragma once
// Memory made to run out at one chosen point of a write into an editor: an
// allocation that throws, the editor component saying so only by its status
// (as it does for failures it catches itself), or the first allocation of
// any size made once a change of the text began (inside the editor
// component's own change). A program using this links failing_allocation.cpp.
#include <Qsci/qsciscintilla.h>

#include <QObject>
#include <cstddef>
#include <optional>

#include "tests/support/failing_allocation.h"

namespace corvelle::test_support {

enum class Failure { Thrown, Status, InChange };

// Makes the `count`-th failure point from now fail, once: the allocation of
// that number (Thrown: of blocks of `minimumSize` bytes or more), or, for
// the other two, the point reached after that many of the editor's changes
// began.
class FailurePoint {
 public:
  FailurePoint(Failure failure, long count, QsciScintilla* editor, std::size_t minimumSize = 0)
      : failure_(failure), left_(count) {
    if (failure_ == Failure::Thrown) {
      allocation_.emplace(count, AllocationFailure::BadAlloc, minimumSize);
      return;
    }
    using Sci = QsciScintillaBase;
    connection_ = QObject::connect(
        editor, &QsciScintillaBase::SCN_MODIFIED, editor,
        [this, editor](int, int type, const char*, int, int, int, int, int, int, int) {
          if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) || left_ < 0) return;
          if (left_-- != 0) return;
          if (failure_ == Failure::InChange)
            inChange_.emplace(0);
          else
            editor->SendScintilla(Sci::SCI_SETSTATUS,
                                  static_cast<unsigned long>(Sci::SC_STATUS_BADALLOC));
        });
  }
  ~FailurePoint() { QObject::disconnect(connection_); }
  FailurePoint(const FailurePoint&) = delete;
  FailurePoint& operator=(const FailurePoint&) = delete;

  bool Happened() const {
    if (allocation_) return allocation_->Happened();
    return left_ < 0 && (!inChange_ || inChange_->Happened());
  }

 private:
  Failure failure_;
  long left_;
  std::optional<FailingAllocation> allocation_;
  std::optional<FailingAllocation> inChange_;
  QMetaObject::Connection connection_;
};

}  // namespace corvelle::test_support
