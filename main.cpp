/*
 * Starts the program by handing its arguments to RunLadoton and returning its result.
 */
#include "app/Entry.h"

int main(int argc, char** argv) { return RunLadoton(argc, argv); }
