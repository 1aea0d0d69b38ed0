# The environment of the tests in a sanitizer build, and so of the programs
# they start: the leak suppressions of lsan.supp beside this file, stack
# traces for undefined behaviour, the stricter address checks.
#
# Windows are drawn with SDL's software renderer and no framebuffer
# acceleration. Otherwise SDL draws through Mesa's GL driver, which leaks a
# few blocks and unloads itself before the leak check, so that no
# suppression can tell its leaks from ours.
#
# Every test command, and the test listing at build time, runs through env
# with these settings.
set(CMAKE_CROSSCOMPILING_EMULATOR env
  "ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  "UBSAN_OPTIONS=print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp"
  "SDL_RENDER_DRIVER=software"
  "SDL_FRAMEBUFFER_ACCELERATION=0")
