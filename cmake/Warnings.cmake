# Warnings are errors in our own code; targets opt in.
add_library(riza_warnings INTERFACE)
target_compile_options(riza_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)
