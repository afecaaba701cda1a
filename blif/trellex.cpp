// trellex: BLIF circuit to explicit automaton. The command line arrives with
// the driver; until then the program only shows its usage.
#include <iostream>

int main(int, char**)
{
  std::cerr << "trellex <filename> [-vormel] [-oc] [-doc]" << std::endl;
  return 0;
}
