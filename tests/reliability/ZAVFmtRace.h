// Runs one request on many threads released together.
#pragma once

#include <atomic>
#include <thread>
#include <type_traits>
#include <vector>

namespace ZAVFmtTest {

// Starts threads threads, lets them all reach the start line, releases them at
// once, and returns what request gave on each.
template <class Request>
auto Race(int threads, Request request) {
  using Result = decltype(request());
  static_assert(!std::is_same_v<Result, bool>, "vector<bool> elements share bytes between threads");
  std::vector<Result> results(static_cast<std::size_t>(threads));
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i)
    pool.emplace_back([&, i] {
      ready.fetch_add(1);
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      results[static_cast<std::size_t>(i)] = request();
    });
  while (ready.load() < threads) std::this_thread::yield();
  go.store(true, std::memory_order_release);
  for (std::thread& t : pool) t.join();
  return results;
}

}  // namespace ZAVFmtTest
