// Progress of the long steps (reading and compressing the payload).
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "assemble/build.h"

namespace orvex::build {

// Runs `work` while calling the progress callback five times a second.
template <typename Work>
void with_progress(const BuildOptions& o, const char* phase, Progress& p, Work work) {
  if (!o.on_progress) {
    work();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread reporter([&] {
    std::unique_lock<std::mutex> lock(m);
    while (!cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; }))
      o.on_progress(phase, p);
  });
  work();
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_all();
  reporter.join();
  o.on_progress(phase, p);
}

}  // namespace orvex::build
