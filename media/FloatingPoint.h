#pragma once

#include <cfenv>

// Masks every floating-point exception for the lifetime of the object and restores the
// previous environment afterwards. Threads started meanwhile inherit the masked state.
class FloatingPointExceptionsMasked {
 public:
  FloatingPointExceptionsMasked() { feholdexcept(&saved_); }
  ~FloatingPointExceptionsMasked() { fesetenv(&saved_); }
  FloatingPointExceptionsMasked(const FloatingPointExceptionsMasked&) = delete;
  FloatingPointExceptionsMasked& operator=(const FloatingPointExceptionsMasked&) = delete;

 private:
  fenv_t saved_;
};
