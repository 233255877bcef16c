/*
 * Hands the arguments to BrimoraLauncher and returns its exit code.
 */
#include "app/BrimoraLauncher.h"

int main(int argc, char** argv) { return BrimoraLauncher::main(argc, argv); }
