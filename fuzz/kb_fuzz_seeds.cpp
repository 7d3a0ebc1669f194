// Writes the seed corpus of the reader's fuzz target: saved random knowledge bases and the
// largest one, into the directory named on the command line.
#include <iostream>
#include <string>

#include "files/kb_save.h"
#include "tests/files/kb_env.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kav_kb_fuzz_seeds DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  for (unsigned seed = 1; seed <= 40; ++seed) {
    kav::files::KbEnv env;
    kav::files::BuildRandomKb(env.kb(), seed);
    if (kav::files::SaveBase(env.kb(), dir + "/random" + std::to_string(seed) + ".KAV") != 0)
      return 1;
  }
  kav::files::KbEnv env;
  kav::files::BuildLargestKb(env.kb());
  return kav::files::SaveBase(env.kb(), dir + "/largest.KAV") != 0 ? 1 : 0;
}
