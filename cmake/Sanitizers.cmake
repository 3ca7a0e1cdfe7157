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
