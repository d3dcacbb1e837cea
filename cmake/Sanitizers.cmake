# AddressSanitizer and UndefinedBehaviorSanitizer for the test build.
if(NW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzz build (clang): every library gets coverage instrumentation; the fuzz
# targets themselves link the libFuzzer driver (see nw_add_fuzz). Undefined
# behaviour stops the run, so the fuzzer keeps the input and the job fails.
if(NW_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
