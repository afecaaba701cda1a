// System call filters that single out one call by its flags, such as the
// renames exchanging two names (renameat2 with RENAME_EXCHANGE): they get
// the filter's action, every other call goes through. The tests use it to refuse an exchange, as a file
// system that cannot do it refuses, or to hold one until they let it pass.
#ifndef TRELLEX_TESTS_BLIF_EXCHANGE_FILTER_H
#define TRELLEX_TESTS_BLIF_EXCHANGE_FILTER_H

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdio.h>
#include <sys/syscall.h>

#include <cstddef>

// Where a filter loads the low word of a call's argument k (0 the first),
// on either byte order: the filters test flags, which all fit in it.
constexpr unsigned seccomp_argument_low_word(unsigned k)
{
  return offsetof(struct seccomp_data, args) + 8 * k +
         (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);
}

// A filter that singles out one call (nr) by the low word of its argument
// k: where that word holds every bit of flags (test BPF_JSET: any of them;
// BPF_JEQ: exactly flags), the call gets the filter's action.
struct flagged_call_filter {
  flagged_call_filter(unsigned nr, unsigned k, unsigned test, unsigned flags, unsigned action)
  {
    const struct sock_filter code_of[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, seccomp_argument_low_word(k)),
        BPF_JUMP(BPF_JMP | test | BPF_K, flags, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    static_assert(sizeof code_of == sizeof code, "one filter");
    for (std::size_t i = 0; i < kLength; ++i) code[i] = code_of[i];
    program.len = kLength;
    program.filter = code;
  }
  flagged_call_filter(const flagged_call_filter&) = delete;
  flagged_call_filter& operator=(const flagged_call_filter&) = delete;

  static constexpr std::size_t kLength = 6;
  struct sock_filter code[kLength];
  struct sock_fprog program;
};

// renameat2's flags are its fifth argument.
struct exchange_filter : flagged_call_filter {
  explicit exchange_filter(unsigned action)
      : flagged_call_filter(__NR_renameat2, 4, BPF_JSET, RENAME_EXCHANGE, action)
  {
  }
};

#endif
