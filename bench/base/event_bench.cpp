/*
 * Times one Raise that reaches ten Listener objects, so each reported time covers ten member calls
 * and leaves out the subscribing done before the loop.
 */
#include <benchmark/benchmark.h>

#include "base/event.h"

namespace Zestory {
namespace {

struct Listener : Trackable {
    int sum = 0;
    void OnValue(int v) { sum += v; }
};

void RaiseWithTenListeners(benchmark::State& state) {
    Event<int> event;
    Listener listeners[10];
    for (auto& l : listeners) event.Add(l, &Listener::OnValue);
    for (auto _ : state) event.Raise(1);
    benchmark::DoNotOptimize(listeners[0].sum);
}
BENCHMARK(RaiseWithTenListeners);

}  // namespace
}  // namespace Zestory
