# The compiler settings every target of a fuzz build needs, included before
# any library is added so that each one, linked to the fuzz targets or not,
# compiles with them. Clang 16 is the oldest clang that compiles libstdc++
# 12's std::expected.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  message(FATAL_ERROR
    "The fuzz build needs clang 16 or newer: configure with CC=clang-16 CXX=clang++-16.")
endif()

# libstdc++ 12 declares std::expected only when __cpp_concepts is 202002L;
# clang 16 implements the part it relies on (constrained special members)
# but still reports 201907L.
add_compile_options(-D__cpp_concepts=202002L -Wno-macro-redefined)
# The codec's field lists of the widest records fold over more than clang's
# default 256 arguments.
add_compile_options(-fbracket-depth=1024)
