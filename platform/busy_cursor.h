#pragma once
// The wait cursor for the lifetime of the guard, for work that holds the
// event loop (a search, a reading, a large clipboard operation). Guards nest.

namespace corvelle::platform {

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace corvelle::platform
