// Counts heap allocations made while an event is raised. This file replaces the global
// operator new for the whole test program; outside a counted stretch it only forwards to malloc.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "base/event.h"

// g++ sees the replaced pair inlined into one function and takes malloc and free for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace Zestory {
namespace {

struct Listener : Trackable {
    int sum = 0;
    void OnValue(int v, const std::string& text) { sum += v + int(text.size()); }
};

// Counts what `fn` allocates.
template <class F>
long AllocationsOf(F&& fn) {
    allocations = 0;
    counting = true;
    fn();
    counting = false;
    return allocations.load();
}

TEST(EventAllocation, RaisingWithNoListenerChangeAllocatesNothing) {
    Event<int, const std::string&> event;
    Listener a, b;
    Trackable owner;
    int lambdaSum = 0;
    event.Add(a, &Listener::OnValue);
    event.Add(owner, [&lambdaSum](int v, const std::string&) { lambdaSum += v; });
    event.Add(b, &Listener::OnValue);
    const std::string text = "a text longer than any small-string buffer";
    event.Raise(1, text);

    EXPECT_EQ(AllocationsOf([&] {
                  for (int i = 0; i < 100; ++i) event.Raise(i, text);
              }),
              0);
    EXPECT_EQ(lambdaSum, 1 + 4950);
    EXPECT_EQ(a.sum, b.sum);
}

TEST(EventAllocation, DroppingADeadListenerDuringARaiseAllocatesNothing) {
    Event<int, const std::string&> event;
    Listener kept;
    auto doomed = std::make_unique<Listener>();
    event.Add(*doomed, &Listener::OnValue);
    event.Add(kept, &Listener::OnValue);
    const std::string text = "x";
    doomed.reset();
    EXPECT_EQ(AllocationsOf([&] { event.Raise(1, text); }), 0);
    EXPECT_EQ(kept.sum, 2);
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace Zestory
