# The native build is hardened as Debian builds its packages: checked string
# and memory functions, stack protection, and a relocation table that is
# made read-only at start-up with every symbol bound then. None of it touches
# floating-point code generation (the kernel's exactness tests run on this
# build). The sanitizer and fuzz builds bring checks of their own.
if(NOT WIN32 AND NOT TREMOLO_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection
                      -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    add_compile_options(-fcf-protection)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
