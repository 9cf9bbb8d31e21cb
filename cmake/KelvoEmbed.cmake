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
