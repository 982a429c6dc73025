// Functions of the library that stand in no table: found by name in the
// library file's symbol table (they have hidden visibility, so dlsym cannot
// see them) and located through the load address of the loaded library.
#pragma once

namespace check {

// Address of the named function in the loaded library, or nullptr.
void* library_function(const char* name);

}  // namespace check
