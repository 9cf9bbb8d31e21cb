# kelvo_embed_text(<target> <function> <file>): compiles the bytes of <file>
# into <target> as `std::string_view kelvo::embedded::<function>()`, rebuilt
# whenever the file changes. For reference data that ships inside the
# program and is never read from disk at run time.
set(KELVO_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake")

function(kelvo_embed_text target function file)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${function}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${file}" "-DOUTPUT=${output}" "-DFUNCTION=${function}"
            -P "${KELVO_EMBED_SCRIPT}"
    DEPENDS "${file}" "${KELVO_EMBED_SCRIPT}"
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE "${output}")
endfunction()

# kelvo_embed_files(<target> <function> <header> NAME PATH [NAME PATH ...]):
# compiles the files into <target> as
# `std::span<const kelvo::embedded::File> kelvo::embedded::<function>()`,
# declared in <header>, each under its NAME, rebuilt when any file changes.
set(KELVO_EMBED_FILES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake")

function(kelvo_embed_files target function header)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${function}.cpp")
  set(entries "")
  set(paths "")
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET pairs ${i} name)
    list(GET pairs ${j} path)
    list(APPEND entries "${name}=${path}")
    list(APPEND paths "${path}")
  endforeach()
  string(REPLACE ";" "|" joined "${entries}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DENTRIES=${joined}" "-DOUTPUT=${output}" "-DFUNCTION=${function}"
            "-DHEADER=${header}" -P "${KELVO_EMBED_FILES_SCRIPT}"
    DEPENDS ${paths} "${KELVO_EMBED_FILES_SCRIPT}"
    COMMENT "Embedding ${function}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

# kelvo_embed_deflated(<target> <function> <file>): like kelvo_embed_text,
# but the bytes are one zlib stream of <file>, compressed at build time by
# a small host tool, for data that the program inflates on first use.
set(KELVO_EMBED_DEFLATED_SOURCE "${CMAKE_CURRENT_LIST_DIR}/embed_deflated.cpp")

function(kelvo_embed_deflated target function file)
  if(NOT TARGET kelvo_embed_deflated)
    add_executable(kelvo_embed_deflated "${KELVO_EMBED_DEFLATED_SOURCE}")
    target_link_libraries(kelvo_embed_deflated PRIVATE ZLIB::ZLIB)
    kelvo_warnings(kelvo_embed_deflated)
  endif()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${function}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/embedded"
    COMMAND kelvo_embed_deflated "${file}" "${output}" "${function}"
    DEPENDS "${file}" kelvo_embed_deflated
    COMMENT "Embedding ${file} compressed"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
