#include "system/guarded_call.h"

namespace {

// An exception registration record on our stack, and where to resume.
struct GuardFrame {
  EXCEPTION_REGISTRATION_RECORD record;
  void* resume[5];  // __builtin_setjmp buffer
};

EXCEPTION_REGISTRATION_RECORD* current_frame() {
  EXCEPTION_REGISTRATION_RECORD* frame;
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(frame));
  return frame;
}

void set_current_frame(EXCEPTION_REGISTRATION_RECORD* frame) {
  __asm__ __volatile__("movl %0, %%fs:0" : : "r"(frame) : "memory");
}

// Reached only for exceptions that the component's own frames left alone.
// The frames between ours and the fault are unwound (their cleanup runs and
// the chain ends at ours again), then the call resumes after the guard.
EXCEPTION_DISPOSITION NTAPI guard_handler(EXCEPTION_RECORD* exception, void* frame, CONTEXT*,
                                          void*) {
  if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
    return ExceptionContinueSearch;
  RtlUnwind(frame, nullptr, exception, nullptr);
  __builtin_longjmp(((GuardFrame*)frame)->resume, 1);
}

}  // namespace

__attribute__((noinline)) bool call_guarded(ComponentFunction function) {
  GuardFrame guard;
  GuardFrame* frame = &guard;
  frame->record.Next = current_frame();
  frame->record.Handler = guard_handler;
  if (__builtin_setjmp(frame->resume)) {
    set_current_frame(frame->record.Next);
    return false;
  }
  set_current_frame(&frame->record);
  function();
  set_current_frame(frame->record.Next);
  return true;
}
