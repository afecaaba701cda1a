// libFuzzer harness of the BLIF reader: preparse, scanner and grammar on
// arbitrary bytes, read from memory as the command reads them, then the
// dating and the loops. Nothing is written to disk.
//
// The reader ends the process on its fatal errors (status 1 for a failed
// preparse or a bad definition, 2 for the scanner). The harness is linked
// with -Wl,--wrap=exit: such an exit jumps back here and counts as a pass;
// any other status aborts, and so do crashes, sanitizer reports and hangs.
//
// The jump abandons the reader's frames, and with them the only pointers to
// what they held (the grammar's values, the strings of a message being
// built): in the command the process ends there and none of it is a leak.
// So that the fuzzer's leak check finds only real leaks, the harness records
// every block allocated on its thread during a run; after a jump it frees
// the blocks that the abandoned frames reach, unless the program's static
// data reaches them too (the scanner's tables of the run). A block that
// neither reaches was lost before the exit: it stays, for the leak check.
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "blif/class_blif_parser.h"
#include "expression/Bddexpressionwood.h"

#define NOT_SANITIZED __attribute__((no_sanitize("address", "undefined"), noinline))

namespace {

std::jmp_buf fuzz_return;
bool fuzz_running = false;

class null_buffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

null_buffer quiet;

// Memory of the harness's own bookkeeping: mapped, so that it is neither a
// block it records nor static data it scans for pointers.
void* map_memory(size_t bytes)
{
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    std::perror("blif_fuzz: mmap");
    std::abort();
  }
  return memory;
}

// ---- the blocks a run allocated and has not freed
//
// An open-addressing table filled by the allocator's hooks, which may not
// allocate: each slot holds a live block and its place in the dense list of
// live blocks; a freed block leaves both at once.
constexpr int kSlotBits = 23;
constexpr size_t kSlots = size_t(1) << kSlotBits;
constexpr size_t kMostLive = kSlots / 4 * 3;

struct slot {
  uintptr_t address;  // 0: empty
  size_t place;       // in live
};

slot* slots = nullptr;
uintptr_t* live = nullptr;
size_t live_count = 0;
bool overflowed = false;
thread_local bool recording = false;  // hooks note new blocks
thread_local bool watching = false;   // hooks strike freed blocks off

size_t slot_of(uintptr_t address)
{
  return static_cast<size_t>(((address >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
}

size_t next_slot(size_t i)
{
  return (i + 1) & (kSlots - 1);
}

// The slot of address, or of the empty slot where its search ends.
size_t find_slot(uintptr_t address)
{
  size_t i = slot_of(address);
  while (slots[i].address != 0 && slots[i].address != address) i = next_slot(i);
  return i;
}

// Empties slot i and moves up the entries that a search would no longer
// reach past it.
void empty_slot(size_t i)
{
  size_t hole = i;
  for (size_t j = next_slot(i); slots[j].address != 0; j = next_slot(j)) {
    const size_t home = slot_of(slots[j].address);
    const bool reachable = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (reachable) continue;
    slots[hole] = slots[j];
    hole = j;
  }
  slots[hole].address = 0;
}

void on_allocation(const volatile void* block, size_t)
{
  if (!recording || block == nullptr) return;
  if (live_count >= kMostLive) {
    overflowed = true;
    return;
  }
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  const size_t i = find_slot(address);
  if (slots[i].address == address) return;  // a live block is never noted twice
  slots[i] = {address, live_count};
  live[live_count++] = address;
}

void on_free(const volatile void* block)
{
  if (!watching || block == nullptr || live_count == 0) return;
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  const size_t i = find_slot(address);
  if (slots[i].address != address) return;  // allocated before the run
  const size_t place = slots[i].place;
  const uintptr_t last = live[--live_count];
  if (last != address) {
    live[place] = last;
    slots[find_slot(last)].place = place;
  }
  empty_slot(i);
}

size_t* pending = nullptr;  // scratch: slots to empty, blocks to scan

void begin_recording()
{
  // The blocks a run before kept (found before any slot is emptied).
  for (size_t k = 0; k < live_count; ++k) pending[k] = find_slot(live[k]);
  for (size_t k = 0; k < live_count; ++k) slots[pending[k]].address = 0;
  live_count = 0;
  overflowed = false;
  watching = true;
  recording = true;
}

// ---- what the abandoned frames held
//
// The stack between the reader's exit and the harness, copied before the
// jump overwrites it, with the registers that the frames left in use.
constexpr size_t kStackCopy = size_t(8) << 20;
uintptr_t* stack_copy = nullptr;
size_t stack_words = 0;
char* stack_top = nullptr;  // the harness's frame

NOT_SANITIZED void copy_abandoned_stack()
{
  volatile uintptr_t marker = 0;
  const uintptr_t* from = reinterpret_cast<const uintptr_t*>(
      (reinterpret_cast<uintptr_t>(&marker) + sizeof(uintptr_t)) & ~(sizeof(uintptr_t) - 1));
  const uintptr_t* to = reinterpret_cast<const uintptr_t*>(stack_top);
  stack_words = std::min(static_cast<size_t>(to - from), kStackCopy / sizeof(uintptr_t));
  from = to - stack_words;  // the frames nearest the harness, where the grammar's values are
  for (size_t i = 0; i < stack_words; ++i) stack_copy[i] = from[i];
  (void)marker;
}

struct block {
  uintptr_t begin;
  uintptr_t end;
  int mark;  // 0 unreached, 1 held by static data, 2 held by the abandoned frames
};

block* blocks = nullptr;
size_t block_count = 0;
size_t pending_count = 0;

block* block_at(uintptr_t word)
{
  if (block_count == 0 || word < blocks[0].begin || word >= blocks[block_count - 1].end)
    return nullptr;
  block* after = std::upper_bound(blocks, blocks + block_count, word,
                                  [](uintptr_t w, const block& b) { return w < b.begin; });
  if (after == blocks) return nullptr;
  block* b = after - 1;
  return word < b->end ? b : nullptr;
}

NOT_SANITIZED void mark_words(const uintptr_t* from, const uintptr_t* to, int mark)
{
  for (const uintptr_t* w = from; w < to; ++w) {
    block* b = block_at(*w);
    if (b != nullptr && b->mark == 0) {
      b->mark = mark;
      pending[pending_count++] = static_cast<size_t>(b - blocks);
    }
  }
}

void mark_pending(int mark)
{
  while (pending_count > 0) {
    const block& b = blocks[pending[--pending_count]];
    mark_words(reinterpret_cast<const uintptr_t*>(b.begin),
               reinterpret_cast<const uintptr_t*>(b.end), mark);
  }
}

// libFuzzer's coverage tracer, whose tables keep the operands of the last
// comparisons the program made (pointers among them): values, not owners.
uintptr_t tracer_begin = 0;
uintptr_t tracer_end = 0;

// Finds the tracer in the program's own symbol table (it exports nothing).
void find_tracer()
{
  const int fd = open("/proc/self/exe", O_RDONLY);
  if (fd < 0) return;
  struct stat st;
  void* image = fstat(fd, &st) == 0 ? mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ,
                                           MAP_PRIVATE, fd, 0)
                                     : MAP_FAILED;
  close(fd);
  if (image == MAP_FAILED) return;
  const char* base = static_cast<const char*>(image);
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(base);
  const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(base + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_SYMTAB) continue;
    const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(base + sections[i].sh_offset);
    const char* names = base + sections[sections[i].sh_link].sh_offset;
    const size_t count = sections[i].sh_size / sizeof(ElfW(Sym));
    for (size_t k = 0; k < count; ++k) {
      if (std::strcmp(names + symbols[k].st_name, "_ZN6fuzzer3TPCE") != 0) continue;
      // The program's load address: the first object that dl_iterate_phdr lists.
      uintptr_t load = 0;
      dl_iterate_phdr(
          [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uintptr_t*>(out) = info->dlpi_addr;
            return 1;
          },
          &load);
      tracer_begin = load + symbols[k].st_value;
      tracer_end = tracer_begin + symbols[k].st_size;
    }
  }
  munmap(image, static_cast<size_t>(st.st_size));
}

void mark_range(uintptr_t begin, uintptr_t end)
{
  begin = (begin + 7) & ~uintptr_t(7);
  end &= ~uintptr_t(7);
  if (begin < end)
    mark_words(reinterpret_cast<const uintptr_t*>(begin), reinterpret_cast<const uintptr_t*>(end),
               1);
}

int mark_static_data(dl_phdr_info* info, size_t, void*)
{
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0) continue;
    const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    const uintptr_t end = begin + segment.p_memsz;
    if (tracer_begin < tracer_end && begin <= tracer_begin && tracer_end <= end) {
      mark_range(begin, tracer_begin);
      mark_range(tracer_end, end);
    } else {
      mark_range(begin, end);
    }
  }
  return 0;
}

// After a jump: frees what only the abandoned frames held. Blocks that the
// program's static data reaches stay (the scanner's tables of the run), and
// so do blocks that nothing here reaches.
void free_abandoned()
{
  block_count = 0;
  if (overflowed) return;
  for (size_t k = 0; k < live_count; ++k) {
    const void* begin = reinterpret_cast<const void*>(live[k]);
    blocks[block_count++] = {live[k], live[k] + __sanitizer_get_allocated_size(begin), 0};
  }
  if (block_count == 0) return;
  std::sort(blocks, blocks + block_count,
            [](const block& a, const block& b) { return a.begin < b.begin; });
  pending_count = 0;
  dl_iterate_phdr(mark_static_data, nullptr);
  mark_pending(1);
  mark_words(stack_copy, stack_copy + stack_words, 2);
  mark_pending(2);
  // What the frames hold is the grammar's values and the strings and lists
  // of the code that called exit, all made by new.
  for (size_t i = 0; i < block_count; ++i)
    if (blocks[i].mark == 2) ::operator delete(reinterpret_cast<void*>(blocks[i].begin));
}

// Frees what a run left behind, so that long campaigns stay small.
void release(class_blif_parser* parser)
{
  if (parser->automaton) {
    delete parser->automaton;  // owns the arrays, the wood and the manager
  } else if (parser->declaration) {
    b_autom_dec* dec = parser->declaration;
    delete[] dec->state_vars;
    delete[] dec->next_state_vars;
    delete[] dec->inputs;
    delete[] dec->outputs;
    delete[] dec->locals;
    delete dec->wood;
  }
  delete parser->declaration;
  delete[] parser->latch_values;
  delete parser->lexer;
  delete parser;
}

}  // namespace

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status)
{
  if (fuzz_running) {
    if (status != 1 && status != 2) std::abort();  // not a documented status
    fuzz_running = false;
    recording = false;
    __builtin_unwind_init();  // the registers' values into this frame, copied too
    copy_abandoned_stack();
    std::longjmp(fuzz_return, 1);
  }
  __real_exit(status);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  find_tracer();
  if (tracer_begin == tracer_end)
    std::fprintf(stderr, "blif_fuzz: libFuzzer's tracer not found in the symbol table: its "
                         "comparison operands may keep what a reader's exit abandons\n");
  slots = static_cast<slot*>(map_memory(kSlots * sizeof(slot)));
  live = static_cast<uintptr_t*>(map_memory(kMostLive * sizeof(uintptr_t)));
  blocks = static_cast<block*>(map_memory(kMostLive * sizeof(block)));
  pending = static_cast<size_t*>(map_memory(kMostLive * sizeof(size_t)));
  stack_copy = static_cast<uintptr_t*>(map_memory(kStackCopy));
  if (!__sanitizer_install_malloc_and_free_hooks(on_allocation, on_free)) {
    std::fprintf(stderr, "blif_fuzz: no room for allocation hooks\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::streambuf* err_buffer = std::cerr.rdbuf(&quiet);
  std::streambuf* out_buffer = std::cout.rdbuf(&quiet);

  // Objects that must survive a jump back are made before it.
  static const std::string* text;
  static std::istringstream* scanned;
  static std::ostream* echo;
  static std::fstream* traces;
  static class_blif_parser* parser;
  lex_blif_newline_mode = 0;  // one scanner per process in the command
  text = new std::string(reinterpret_cast<const char*>(data), size);
  scanned = new std::istringstream(*text);
  echo = new std::ostream(&quiet);
  traces = new std::fstream();  // never opened: the traces go nowhere
  parser = new class_blif_parser();
  stack_top = static_cast<char*>(__builtin_frame_address(0));
  begin_recording();

  if (setjmp(fuzz_return) == 0) {
    fuzz_running = true;
    parser->create_lexer(scanned, echo);
    {
      std::istringstream words(*text);
      parser->preparse(words, "fuzz.blif");
    }
    parser->lexer->yyrestart(scanned);
    int result = parser->parse(*traces, 1);
    fuzz_running = false;
    recording = false;
    if (result < 0 || result > 2) std::abort();
    if (result == 0 && parser->automaton == nullptr) std::abort();
    if (result == 0) {
      // Dating and the loops, as the command takes them before exploring:
      // the dates run up exactly when the wood has a combinational cycle.
      const bool dated_loop = !parser->automaton->sort().empty();
      const bool found_loop = !parser->automaton->wood_associee()->combinational_cycles().empty();
      if (dated_loop != found_loop) std::abort();
    }
    release(parser);
  } else {
    std::memset(&fuzz_return, 0, sizeof fuzz_return);  // registers of the run, no owners
    release(parser);
    free_abandoned();
  }
  watching = false;
  delete traces;
  delete echo;
  delete scanned;
  delete text;
  std::cerr.rdbuf(err_buffer);
  std::cout.rdbuf(out_buffer);
  return 0;
}
