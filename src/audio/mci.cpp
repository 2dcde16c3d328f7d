#include "audio/mci.h"

#include <cstdio>
#include <cstring>

uint32_t Mci_SendString(const char*, char* reply, size_t replySize) {
  if (reply != nullptr && replySize > 0) reply[0] = '\0';
  return kMciErrorInvalidDeviceName;
}

bool Mci_GetErrorString(uint32_t code, char* text, size_t size) {
  if (text == nullptr || size == 0) return false;
  if (code == kMciErrorInvalidDeviceName) {
    std::snprintf(text, size, "%s", "The specified device is not open or is not recognized by MCI.");
    return true;
  }
  std::snprintf(text, size, "%s", "Unknown MCI error.");
  return false;
}
