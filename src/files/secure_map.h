// The machine text of secure map files.
#pragma once

#include <string>

// 80 lowercase hexadecimal characters derived from /etc/machine-id ("NOT
// SUPPORTED" when it cannot be read): the same on one machine, different
// between machines.
std::string SecureMap_MachineText();
// Where the machine identifier is read (tests); null restores /etc/machine-id.
void SecureMap_SetMachineIdPath(const char* path);
