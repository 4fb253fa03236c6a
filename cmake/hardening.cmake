# The hardening Linux distributions build their programs with: string and memory calls checked
# against the sizes the compiler knows, a guard on stack buffers, and relocations bound at start
# and then made read-only. A packager's own choice of fortification holds, and so does one that
# the compiler makes by default; sanitizer builds check those calls themselves and go without.
option(VALDRON_HARDENING "Build with fortified calls, stack protection and full RELRO" ON)
set(VALDRON_HARDENED OFF)
if(NOT VALDRON_HARDENING OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  return()
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS} -O2")
check_cxx_source_compiles("
#include <cstdio>
#ifndef _FORTIFY_SOURCE
#error not fortified
#endif
int main() {}" VALDRON_FORTIFIED_ALREADY)
unset(CMAKE_REQUIRED_FLAGS)
# Fortification needs the optimiser, so a Debug build has none.
if(NOT VALDRON_FORTIFIED_ALREADY)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)
# All of it, then, fortification included: what the test of the installed tree looks for.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VALDRON_HARDENED ON)
endif()
