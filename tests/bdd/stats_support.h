// Reading the statistics report back in tests, and a workload that leaves
// a manager with many nodes, some of them no longer held.
#ifndef TRELLEX_TESTS_BDD_STATS_SUPPORT_H
#define TRELLEX_TESTS_BDD_STATS_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bdd/bddpp.h"

namespace stats_test {

// The statistics report with the manager's address and the reference
// counts of the "Map:" lines masked (they depend on what the engine caches),
// plus what the masked parts said.
struct stats_text {
  std::string masked;
  std::vector<long> counts;    // of the Map lines, in order
  std::vector<bool> terminal;  // the Map line is the terminal's
  long useless = -1;
  long total = -1;
};

inline bool starts_with(const std::string& s, const std::string& prefix)
{
  return s.compare(0, prefix.size(), prefix) == 0;
}

inline stats_text stats_of(bddpp_manager& m)
{
  std::ostringstream os;
  m.Bdd_stats(os);
  stats_text r;
  std::istringstream in(os.str());
  std::string line;
  bool in_map = false;
  const std::string address = "memory adress: ", version = " Version: ";
  const std::string summary = "Map Nodes number: ", useless = " --> useless: ";
  const std::string total = "Global references number :";
  while (std::getline(in, line)) {
    if (starts_with(line, address) && line.find(version) != std::string::npos) {
      line = address + "<address>" + line.substr(line.find(version));
    } else if (starts_with(line, "global id: ")) {
      in_map = true;
    } else if (starts_with(line, summary)) {
      r.useless = std::stol(line.substr(line.find(useless) + useless.size()));
      in_map = false;
    } else if (in_map) {
      // "global id: signature (count)"
      const std::size_t open = line.rfind(" (");
      const std::size_t colon = line.find(": ");
      if (open != std::string::npos && colon != std::string::npos && line.back() == ')') {
        const std::string signature = line.substr(colon + 2, open - colon - 2);
        r.counts.push_back(std::stol(line.substr(open + 2, line.size() - open - 3)));
        r.terminal.push_back(signature == "-1 *2E32 + 4294967295");
        line = line.substr(0, open) + " (#)";
      }
    } else if (starts_with(line, total)) {
      r.total = std::stol(line.substr(total.size()));
      line = total + "#";
    }
    r.masked += line + "\n";
  }
  return r;
}

// The sum of the printed counts as the report adds them: 32-bit, terminal
// excluded; and how many of them are 0 or less.
inline void check_sums(const stats_text& s)
{
  std::uint32_t sum = 0;
  long useless = 0;
  for (std::size_t i = 0; i < s.counts.size(); ++i) {
    if (s.terminal[i]) continue;
    sum += static_cast<std::uint32_t>(s.counts[i]);
    if (s.counts[i] <= 0) ++useless;
  }
  EXPECT_EQ(s.total, static_cast<std::int32_t>(sum));
  EXPECT_EQ(s.useless, useless);
}

// Connectives, restrictions, quantification, composition, copies between
// managers and parsed texts, with handles made and dropped all along; the
// functions still held at the end are returned.
inline std::vector<bdd> mixed_workload(bddpp_manager& m)
{
  std::vector<bdd> v;
  for (const char* name : {"p", "q", "r", "s", "t", "u"}) v.push_back(m.New_var_last(name));
  bddpp_manager other(&m);
  std::vector<bdd> kept;
  std::uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  std::vector<bdd> pool(v.begin(), v.end());
  for (int round = 0; round < 400; ++round) {
    const bdd& f = pool[next() % pool.size()];
    const bdd& g = pool[next() % pool.size()];
    const bdd& x = v[next() % v.size()];
    bdd r;
    switch (next() % 8) {
      case 0:
        r = m.Bdd_and(f, g);
        break;
      case 1:
        r = m.Bdd_or(m.Bdd_not(f), g);
        break;
      case 2:
        r = m.Bdd_xor(f, g);
        break;
      case 3:
        r = m.Bdd_reduce(f, m.Bdd_ite(x, g, m.Bdd_one()));
        break;
      case 4:
        r = m.Bdd_exist(f, x);
        break;
      case 5:
        r = m.Bdd_compose(f, x, g);
        break;
      case 6:
        r = Bdd_isomorphe(&m, &other, Bdd_isomorphe(&other, &m, f));
        break;
      default:
        r = m.Parse_expression("p and not q or r xor s", nullptr, nullptr);
        break;
    }
    if (pool.size() < 40)
      pool.push_back(r);
    else
      pool[next() % pool.size()] = r;  // the old handle goes
    if (round % 50 == 0) kept.push_back(r);
  }
  return kept;
}

}  // namespace stats_test

#endif
