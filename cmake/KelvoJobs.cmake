# Caps how many compilers and linkers Ninja runs at once by the machine's
# memory, not its cores: a few of our translation units (the Live
# enrolment, the command catalogue's edits, the wire and command tests) each
# peak at 1.8-2.0 GiB to compile (g++ 12, RelWithDebInfo), and a full-width
# build on a machine with many cores and little memory is killed. A compile
# is given 2.5 GiB, a quarter above the largest.
cmake_host_system_information(RESULT kelvo_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
cmake_host_system_information(RESULT kelvo_cores QUERY NUMBER_OF_LOGICAL_CORES)

math(EXPR kelvo_compile_jobs "${kelvo_memory_mib} / 2560")
if(kelvo_compile_jobs GREATER kelvo_cores)
  set(kelvo_compile_jobs ${kelvo_cores})
endif()
if(kelvo_compile_jobs LESS 1)
  set(kelvo_compile_jobs 1)
endif()
math(EXPR kelvo_link_jobs "${kelvo_memory_mib} / 8192")
if(kelvo_link_jobs LESS 1)
  set(kelvo_link_jobs 1)
endif()

set_property(GLOBAL APPEND PROPERTY JOB_POOLS
  kelvo_compile=${kelvo_compile_jobs} kelvo_link=${kelvo_link_jobs})
set(CMAKE_JOB_POOL_COMPILE kelvo_compile)
set(CMAKE_JOB_POOL_LINK kelvo_link)
message(STATUS "Ninja job pools: ${kelvo_compile_jobs} compiles, ${kelvo_link_jobs} links")
