/*
 * Hands the command line to gp::RunGame and returns its result as the exit code.
 */
#include "app/Game.h"

int main(int argc, char** argv) { return gp::RunGame(argc, argv); }
