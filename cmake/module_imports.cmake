# Writes a linker script that makes the program carry every part of the C++
# run time that a module of it calls, for a program that links that run
# time in and lends it to its modules (see "The program and the window's
# module" in CMakeLists.txt): the run time's symbols that the module's
# objects leave undefined, named in EXTERN so that the linker takes them
# from the static library even where the program itself never calls them.
# Symbols of the program's own objects may be named too, which changes
# nothing. Run as a script:
#   cmake -DNM=nm -DOUTPUT=imports.ld -DOBJECTS=a.o;b.o -P module_imports.cmake
foreach(variable NM OUTPUT OBJECTS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "module_imports.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${NM} --undefined-only --format=posix ${OBJECTS} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not list the module's undefined symbols")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(symbols "")
foreach(line ${lines})
  # "name U", after the "file.o:" header lines. The C++ names (mangled,
  # _Z...) and the run time's C entry points (__cxa_*, __gxx_*,
  # __dynamic_cast); the rest is the C library's, SDL's and X11's.
  if(line MATCHES "^(_Z[^ ]*|__cxa_[^ ]*|__gxx_[^ ]*|__dynamic_cast) U")
    list(APPEND symbols ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
list(JOIN symbols "\n  " joined)
set(script "/* What the window's module takes from the program's C++ run time. */\nEXTERN(\n  ${joined}\n)\n")
file(WRITE ${OUTPUT} "${script}")
