// Registrars of the parts that wait for the data structures.
#include "files/files_internal.h"

namespace files_detail {
void RegisterDataFileBuiltins() { RegisterZipBuiltin(); }
void RegisterAsyncBufferBuiltins() {}
void RegisterSecureMapBuiltins() {}
void ShutDownHttp() {}
}  // namespace files_detail
