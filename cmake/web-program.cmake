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

# The page: the shared Dear ImGui panels over WebGL 2 with Dear ImGui's
# OpenGL 3 back end from Debian's libimgui-dev (its headers too) and the core
# sources vendored in third_party/imgui, which Debian ships only built for
# the system. Modal dialogs run loops of their own, as on the desktop: the
# loops wait for animation frames through Asyncify. Asyncify would prepare
# every function with an indirect call for pausing, the emulation's
# innermost loops among them, at half their speed; the ones a pause never
# passes through (what a frame runs: the CPU, the PPU, the APU, the boards'
# register handlers, the devices' reads) are listed in
# cmake/asyncify_remove.json and left as they are.
find_path(IMGUI_INCLUDE_DIR imgui.h PATHS /usr/include/imgui NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(IMGUI_OPENGL3_SOURCE imgui_impl_opengl3.cpp
  PATHS /usr/share/doc/libimgui-dev/examples/backends NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(GLOB IMGUI_CORE_SOURCES ${CMAKE_SOURCE_DIR}/third_party/imgui/*.cpp)
add_library(imgui_web STATIC ${IMGUI_CORE_SOURCES} ${IMGUI_OPENGL3_SOURCE})
target_include_directories(imgui_web PUBLIC ${IMGUI_INCLUDE_DIR} PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
target_compile_definitions(imgui_web PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(imgui_web PRIVATE -w)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/imgui/*.cpp)
add_executable(korvanta ${WEB_SOURCES})
set_target_properties(korvanta PROPERTIES SUFFIX ".html")
target_link_libraries(korvanta PRIVATE korvanta_core imgui_web)
add_dependencies(korvanta asm_programs)
# The demo, and the fonts with the other scripts' glyphs at the paths the
# Linux program reads them from.
set(WEB_FILES "SHELL:--preload-file ${CMAKE_BINARY_DIR}/roms/demo.nes@/demo/demo.nes")
foreach(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
             /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
  if(EXISTS ${font})
    list(APPEND WEB_FILES "SHELL:--preload-file ${font}@${font}")
  endif()
endforeach()
set(WEB_SHELL ${CMAKE_SOURCE_DIR}/src/platform/web/korvanta_shell.html)
target_link_options(korvanta PRIVATE ${WEB_FILES} --shell-file ${WEB_SHELL}
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${CMAKE_SOURCE_DIR}/cmake/asyncify_remove.json -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=_main,_korvanta_page_hidden,_korvanta_frames_run
  -sEXPORTED_RUNTIME_METHODS=FS -sMINIFY_HTML=0)
set_property(TARGET korvanta APPEND PROPERTY LINK_DEPENDS ${WEB_SHELL} ${CMAKE_SOURCE_DIR}/cmake/asyncify_remove.json)

# The page's tests in headless Chromium: puppeteer-core comes from npm into
# build-web/web-tests (scripts/build-web.sh installs it, without a browser).
foreach(case GameFromTheFileInputMatchesTheRunnersFrame DroppedFileOpens KeyPressReachesPadOne SavAndSlotSurviveAReload
             MenuAndDialogChangeASettingThatSurvivesAReload JapaneseMenuDrawsGlyphs FramesPerSecondWithPictureAndSound
             SaveBmpIsOfferedAsADownload FinishedMovieIsOfferedAsADownload)
  add_test(NAME Page.${case}
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${CMAKE_BINARY_DIR}/web-tests/node_modules
            node ${CMAKE_SOURCE_DIR}/tests/web/page_test.js ${CMAKE_BINARY_DIR} ${case})
endforeach()
