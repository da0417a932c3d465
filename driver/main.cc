/*
 * Runs run_quillmoth on the standard streams and returns its status, flushing std::cout first.
 */
#include <iostream>

#include "driver/run.h"

int main(int argc, char* argv[]) {
  int status = quillmoth::run_quillmoth(argc, argv, {std::cin, std::cout, std::cerr});
  std::cout.flush();
  return status;
}
