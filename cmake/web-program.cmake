# The browser build with emscripten: korvanta.html with its .js and .wasm
# (the page), and korvanta-cli.js for node, which the frame-identity check
# runs to show that this compiler and C++ library change no emulated result.
# The runner under node reads and writes the real file system.
add_executable(korvanta-cli ${CMAKE_SOURCE_DIR}/src/platform/headless/cli_main.cpp)
target_link_libraries(korvanta-cli PRIVATE korvanta_headless)
target_link_options(korvanta-cli PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

enable_testing()
add_test(NAME FrameIdentity.WasmRunnerMatchesTheRecordedDigests
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/web/frame_identity.py "${CMAKE_CROSSCOMPILING_EMULATOR}"
          $<TARGET_FILE:korvanta-cli> ${CMAKE_BINARY_DIR}/roms ${CMAKE_SOURCE_DIR}/../shared/roms)
set_tests_properties(FrameIdentity.WasmRunnerMatchesTheRecordedDigests PROPERTIES DEPENDS asm_programs)
