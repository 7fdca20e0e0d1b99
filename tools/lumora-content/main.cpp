#include <cstring>
#include <iostream>

#include "tools/lumora-content/validate.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "validate") != 0) {
    std::cerr << "usage: lumora-content validate DIR\n";
    return 2;
  }
  const auto problems = lumora::content_tool::Validate(argv[2]);
  for (const auto& p : problems) std::cout << p << "\n";
  return problems.empty() ? 0 : 1;
}
