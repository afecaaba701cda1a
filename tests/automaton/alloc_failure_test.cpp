// Operations that lend out part of the automaton while they run, made to
// meet an allocation failure at every allocation they make: whatever
// fails, the automaton gets back what it lent. This program replaces the
// global operator new, so it runs alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <new>

#include "automaton/b_automaton.h"
#include "tests/automaton/automaton_support.h"

namespace {

// Allocations left before the next one fails; negative: none fails.
long allocations_left = -1;

void* allocate(std::size_t n)
{
  if (allocations_left == 0) throw std::bad_alloc();
  if (allocations_left > 0) --allocations_left;
  void* p = std::malloc(n ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n)
{
  return allocate(n);
}
void* operator new[](std::size_t n)
{
  return allocate(n);
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}

namespace {

using automaton_test::builder;

// The input sensitivity works on a copy of the wood that shares the
// manager, which it gets by setting the wood's shared-manager flag for a
// while: an allocation failure anywhere in it must give the flag back, or
// the automaton's wood would no longer release its manager.
TEST(AllocationFailure, InputSensitivityGivesTheSharedManagerFlagBack)
{
  builder b({"q"}, {"d"}, {"a", "b"}, {"o1", "o2"}, {"l"});
  b.eq("d", b.XOR(b.v("q"), b.v("a")));
  b.eq("l", b.AND(b.v("a"), b.v("b")));
  b.eq("o1", b.OR(b.v("l"), b.v("q")));
  b.eq("o2", b.XOR(b.v("a"), b.v("b")));
  std::unique_ptr<b_automaton> a(b.build({0}));
  a->sort();
  Bddexpressionwood* wood = a->wood_associee();
  const bdd state = b.NOT(b.v("q"));
  const int equations = wood->exp_number();

  testing::internal::CaptureStderr();
  std::size_t whole = 0;
  long failures = 0;
  // The leak checker of the sanitizer build also sees that a copy of the
  // wood that fails part way frees what it had made.
  whole = a->old_sensibilite_entrees(state).size();
  for (long n = 0;; n++) {
    bool failed = false;
    allocations_left = n;
    try {
      a->old_sensibilite_entrees(state);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    allocations_left = -1;
    ASSERT_EQ(wood->common_bdd_manager, 0) << "failure at allocation " << n;
    ASSERT_EQ(wood->exp_number(), equations) << "failure at allocation " << n;
    if (!failed) break;
    failures++;
  }
  EXPECT_GT(failures, 10);
  EXPECT_EQ(a->old_sensibilite_entrees(state).size(), whole);
  testing::internal::GetCapturedStderr();
}

}  // namespace
