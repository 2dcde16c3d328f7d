// The Vesk client: the runner with the game's units linked in.
#include "runner/process_entry.h"

int main(int argc, char** argv) { return Runner_Main(argc, argv); }
