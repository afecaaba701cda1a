// A system call filter that singles out the renames exchanging two names
// (renameat2 with RENAME_EXCHANGE): they get the filter's action, every
// other call goes through. The tests use it to refuse an exchange, as a file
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

struct exchange_filter {
  explicit exchange_filter(unsigned action)
  {
    // renameat2's flags are its fifth argument.
    constexpr unsigned kFlagsLow = seccomp_argument_low_word(4);
    const struct sock_filter code_of[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsLow),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_EXCHANGE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    static_assert(sizeof code_of == sizeof code, "one filter");
    for (std::size_t k = 0; k < kLength; ++k) code[k] = code_of[k];
    program.len = kLength;
    program.filter = code;
  }
  exchange_filter(const exchange_filter&) = delete;
  exchange_filter& operator=(const exchange_filter&) = delete;

  static constexpr std::size_t kLength = 6;
  struct sock_filter code[kLength];
  struct sock_fprog program;
};

#endif
