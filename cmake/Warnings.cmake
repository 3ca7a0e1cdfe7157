# The project's fixed warning set. GCC 12 reports known false positives for
# -Wrestrict, -Wstringop-overflow, -Warray-bounds and -Wmaybe-uninitialized inside
# the standard library at -O2; those stay warnings even when the rest are errors.
# Clang (the fuzz build) has no such options.
add_library(tavrin_warnings INTERFACE)
target_compile_options(tavrin_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-qual -Wformat -Wformat-security -Wimplicit-fallthrough -Wmissing-declarations)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tavrin_warnings INTERFACE
    -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=array-bounds -Wno-error=maybe-uninitialized)
endif()
if(TAVRIN_WERROR)
  target_compile_options(tavrin_warnings INTERFACE -Werror)
endif()

# Every target of the project links this to get the warning set.
function(tavrin_target target)
  target_link_libraries(${target} PRIVATE tavrin_warnings)
endfunction()
