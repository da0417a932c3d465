/*
 * Hooks the signals before the run can create files, and exits with its status.
 */
#include <iostream>

#include "driver/new_file.h"
#include "driver/run.h"

int main(int argc, char* argv[]) {
  quillmoth::remove_new_files_on_signals();
  int status = quillmoth::run_quillmoth(argc, argv, {std::cin, std::cout, std::cerr});
  std::cout.flush();
  return status;
}
