// Shared by the tests of the Arduino sketch writers: sketches compiled as
// the Arduino builder compiles them for the Uno, with avr-g++ over the core
// that Debian's arduino-core-avr installs. The host g++ runs the sketches
// against stub boards; this compile checks only that the board's own
// environment (Arduino.h and what it includes) takes the text.
#ifndef TRELLEX_TESTS_CODEGEN_ARDUINO_SUPPORT_H
#define TRELLEX_TESTS_CODEGEN_ARDUINO_SUPPORT_H

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/codegen_support.h"

namespace codegen_test {

// The Uno's core and variant folders, as `dpkg -L arduino-core-avr` lists
// them (the folders that hold Arduino.h and pins_arduino.h); empty when the
// package is missing.
struct uno_folders {
  std::string core, variant;
};

inline const uno_folders& installed_uno_folders()
{
  static const uno_folders found = [] {
    uno_folders f;
    int status = 0;
    std::istringstream listed(run_command("dpkg -L arduino-core-avr 2>/dev/null", status));
    auto holds = [](const std::string& dir, const char* file) {
      return static_cast<bool>(std::ifstream(dir + "/" + file));
    };
    auto ends_with = [](const std::string& s, const std::string& tail) {
      return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (std::string line; std::getline(listed, line);) {
      if (f.core.empty() && ends_with(line, "/cores/arduino") && holds(line, "Arduino.h"))
        f.core = line;
      if (f.variant.empty() && ends_with(line, "/variants/standard") &&
          holds(line, "pins_arduino.h"))
        f.variant = line;
    }
    return f;
  }();
  return found;
}

// A sketch and the name it goes by in the messages.
struct arduino_sketch {
  std::string label;
  std::string text;
};

// The compile of a sketch for the Uno: the flags of the Arduino builder that
// bear on what the text means.
inline std::string uno_compiler(const uno_folders& f)
{
  return "avr-g++ -c -std=gnu++11 -fpermissive -Os -mmcu=atmega328p -DF_CPU=16000000L"
         " -DARDUINO=10819 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR -I'" +
         f.core + "' -I'" + f.variant + "'";
}

// Compiles every sketch as the Arduino builder does for the Uno: Arduino.h
// first, then the sketch under a #line of its own, so that the messages
// name the sketch and its lines. A sketch the compiler refuses is a
// (non-fatal) failure of the caller's test with the compiler's messages; a
// missing core or compiler fails every sketch: the check never skips.
// The compiles run four at a time, once per test.
inline void expect_uno_compiles(const std::vector<arduino_sketch>& sketches)
{
  const uno_folders& f = installed_uno_folders();
  if (f.core.empty() || f.variant.empty()) {
    ADD_FAILURE() << "no Arduino core for the Uno: `dpkg -L arduino-core-avr` lists no "
                     "cores/arduino and variants/standard folders (scripts/install-deps.sh "
                     "installs arduino-core-avr, gcc-avr and avr-libc)";
    return;
  }
  if (sketches.empty()) return;
  const std::string dir = scratch_path("uno");
  int status = 0;
  run_command("rm -rf '" + dir + "' && mkdir -p '" + dir + "'", status);
  for (size_t k = 0; k < sketches.size(); k++)
    write_file(
        dir + "/sketch_" + std::to_string(k) + ".cpp",
        "#include <Arduino.h>\n#line 1 \"" + sketches[k].label + ".ino\"\n" + sketches[k].text);
  // Each compile leaves its messages (in the C locale: plain quotes) in
  // sketch_k.cpp.log and its exit status in sketch_k.cpp.status.
  write_file(dir + "/compile.sh", "LC_ALL=C " + uno_compiler(f) +
                                      " \"$1\" -o \"$1.o\" >\"$1.log\" 2>&1\n"
                                      "echo $? >\"$1.status\"\n");
  run_command("cd '" + dir + "' && ls sketch_*.cpp | xargs -P 4 -n 1 sh compile.sh", status);
  for (size_t k = 0; k < sketches.size(); k++) {
    const std::string base = dir + "/sketch_" + std::to_string(k) + ".cpp";
    std::ifstream status_file(base + ".status");
    int compiled = -1;
    status_file >> compiled;
    if (compiled == 0) continue;
    std::ifstream log_file(base + ".log");
    std::ostringstream messages;
    messages << log_file.rdbuf();
    ADD_FAILURE() << "the Uno's compile of the sketch " << sketches[k].label
                  << " fails (exit status " << compiled << "):\n"
                  << messages.str();
  }
  run_command("rm -rf '" + dir + "'", status);
}

}  // namespace codegen_test

#endif
