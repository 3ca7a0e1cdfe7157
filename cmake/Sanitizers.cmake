# TAVRIN_SANITIZE=address,undefined builds everything with ASan and UBSan;
# TAVRIN_SANITIZE=thread with TSan. Failures abort so a test cannot pass past one.
if(TAVRIN_SANITIZE)
  set(_san "-fsanitize=${TAVRIN_SANITIZE}" -fno-omit-frame-pointer)
  if(TAVRIN_SANITIZE MATCHES "undefined")
    list(APPEND _san -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

# A fuzz build instruments every library for libFuzzer's coverage; the fuzz programs
# themselves link libFuzzer (fuzz/CMakeLists.txt).
if(TAVRIN_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAVRIN_BUILD_FUZZ needs clang (libFuzzer); scripts/fuzz configures such a build")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
