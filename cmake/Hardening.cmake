# The distribution's usual hardening for every program: checked string and memory
# functions (_FORTIFY_SOURCE, which needs the optimizer), a stack protector, and
# relocations made read-only at start (RELRO with immediate binding). Sanitized and fuzz
# builds go without: the sanitizers replace those functions themselves.
option(TAVRIN_HARDEN "Build with _FORTIFY_SOURCE, a stack protector and full RELRO" ON)
if(TAVRIN_HARDEN AND NOT TAVRIN_SANITIZE AND NOT TAVRIN_BUILD_FUZZ)
  add_compile_options(-fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
