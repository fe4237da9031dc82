// Flags held for a scope: a pass's busy flag, or a cache's "valid", must fall back on
// every way out, an exception included, or the scanner would refuse all later passes or
// trust a stale cache.
#pragma once

namespace lexavo {

// Clears a flag on the way out of a scope.
class ClearOnExit {
 public:
  explicit ClearOnExit(bool& flag) : flag_(flag) {}
  ~ClearOnExit() { flag_ = false; }
  ClearOnExit(const ClearOnExit&) = delete;
  ClearOnExit& operator=(const ClearOnExit&) = delete;

 private:
  bool& flag_;
};

// Sets a flag for the lifetime of a scope and clears it on the way out.
class FlagScope : private ClearOnExit {
 public:
  explicit FlagScope(bool& flag) : ClearOnExit(flag) { flag = true; }
};

}  // namespace lexavo
