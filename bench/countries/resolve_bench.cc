// Silent resolutions per second: the exact calls and the walk through the built assignment
// table (as every resolution runs them), the walk alone, side by side with a longest-prefix
// lookup over the full cty.dat prefix list (hashed by prefix, and a plain scan of the list).
// The calls are those of MASTER.SCP, in file order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "countries/call_walk.h"
#include "table_builder.h"

namespace {

using namespace mx;

struct Fixture {
  ctybuild::Input in;
  ctybuild::Output out;
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, int>> prefix_list;
  bool ok = false;

  Fixture() {
    std::string data = std::string(MX_SOURCE_DIR) + "/data/countries";
    if (!cty::ReadCty("/usr/share/hamradio-files/cty.dat", &in.cty).ok()) return;
    if (!ctybuild::ReadSubEntries(data + "/us_states.csv", &in.states).ok()) return;
    if (!ctybuild::ReadSubEntries(data + "/ca_provinces.csv", &in.provinces).ok()) return;
    if (!ctybuild::ReadNameOverrides(data + "/names.csv", &in.names).ok()) return;
    if (!ctybuild::Build(in, &out).ok()) return;
    if (!ctybuild::ReadCalls("/usr/share/hamradio-files/MASTER.SCP", &calls).ok()) return;
    for (size_t e = 0; e < in.cty.entities.size(); ++e) {
      for (const std::string& p : in.cty.entities[e].prefixes) prefix_list.push_back({p, int(e)});
    }
    ok = true;
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void TableWalk(benchmark::State& state, const ExactCalls& exact) {
  Fixture& f = F();
  if (!f.ok) return state.SkipWithError("cty.dat or MASTER.SCP missing");
  AssignTable table = f.out.assign;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ResolveSilent(table, exact, f.calls[i]));
    if (++i == f.calls.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_ExactCallsThenTableWalk(benchmark::State& state) {
  TableWalk(state, F().out.exact);
}
BENCHMARK(BM_ExactCallsThenTableWalk);
void BM_TableWalkAlone(benchmark::State& state) {
  TableWalk(state, ExactCalls());
}
BENCHMARK(BM_TableWalkAlone);

void BM_HashedLongestPrefix(benchmark::State& state) {
  Fixture& f = F();
  if (!f.ok) return state.SkipWithError("cty.dat or MASTER.SCP missing");
  cty::Matcher m(f.in.cty);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.LongestPrefix(f.calls[i]));
    if (++i == f.calls.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashedLongestPrefix);

void BM_ScannedLongestPrefix(benchmark::State& state) {
  Fixture& f = F();
  if (!f.ok) return state.SkipWithError("cty.dat or MASTER.SCP missing");
  size_t i = 0;
  for (auto _ : state) {
    const std::string& call = f.calls[i];
    int best = -1;
    size_t best_len = 0;
    for (const auto& [p, e] : f.prefix_list) {
      if (p.size() > best_len && call.compare(0, p.size(), p) == 0) {
        best = e;
        best_len = p.size();
      }
    }
    benchmark::DoNotOptimize(best);
    if (++i == f.calls.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScannedLongestPrefix);

}  // namespace

BENCHMARK_MAIN();
