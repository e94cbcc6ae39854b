# The Windows program, Korvanta.exe, cross-compiled with mingw-w64: the
# portable core, the Win32 host and window, and the resources made from the
# program's own string tables and menu by a generator built for this machine.
enable_language(RC)
find_program(HOST_CXX NAMES g++ c++ clang++ REQUIRED)

set(RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
file(GLOB TEXT_TABLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/text/*.def ${CMAKE_SOURCE_DIR}/src/text/*.h
     ${CMAKE_SOURCE_DIR}/src/ui/*.h)
# The generator's own files in the Win32 folder: itself, the menu and the
# template writer, and one file per group of dialog templates.
file(GLOB DIALOG_TEMPLATE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/dialog_templates_*.cpp)
set(GENERATOR_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/win32/make_resources.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32/menu_script.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32/template_writer.cpp
  ${DIALOG_TEMPLATE_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/text/strings.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/menu.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/dialog_texts.cpp
  ${CMAKE_SOURCE_DIR}/src/video/cursor_images.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/ui_text.cpp)
add_custom_command(
  OUTPUT ${RESOURCE_DIR}/korvanta_resources.rc ${RESOURCE_DIR}/velka1_resources.rc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RESOURCE_DIR}
  COMMAND ${HOST_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR}/src ${GENERATOR_SOURCES} -o ${RESOURCE_DIR}/make_resources
  COMMAND ${RESOURCE_DIR}/make_resources ${RESOURCE_DIR}
  DEPENDS ${GENERATOR_SOURCES} ${TEXT_TABLES} ${CMAKE_SOURCE_DIR}/src/platform/win32/menu_script.h
          ${CMAKE_SOURCE_DIR}/src/platform/win32/template_writer.h ${CMAKE_SOURCE_DIR}/src/platform/win32/dialog_templates.h
  COMMENT "Making the resource script")

file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp)
list(FILTER WIN32_SOURCES EXCLUDE REGEX "(make_resources|menu_script|template_writer|dialog_templates_[a-z_]+)\\.cpp$")
add_executable(Korvanta WIN32 ${WIN32_SOURCES} ${RESOURCE_DIR}/korvanta_resources.rc)
target_include_directories(Korvanta PRIVATE ${RESOURCE_DIR})
target_compile_definitions(Korvanta PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(Korvanta PRIVATE korvanta_core gdi32 user32 winmm comdlg32 comctl32 shell32)
target_link_options(Korvanta PRIVATE -static -static-libgcc -static-libstdc++ -municode -s)

# Velka1.kpl: the Traditional-Chinese language plug-in, a library whose one
# export keeps its undecorated name in the i686 build too.
add_library(Velka1 SHARED ${CMAKE_SOURCE_DIR}/plugins/velka1/velka1.cpp ${RESOURCE_DIR}/velka1_resources.rc)
set_target_properties(Velka1 PROPERTIES PREFIX "" SUFFIX ".kpl" OUTPUT_NAME Velka1)
target_link_options(Velka1 PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--kill-at -s)

# A language plug-in without resources, for the tests of the language
# dialog; kept out of the program's folder so that it is not scanned there.
add_library(NoMenuPlugIn SHARED ${CMAKE_SOURCE_DIR}/tests/plugins/no_menu_plugin.cpp)
set_target_properties(NoMenuPlugIn PROPERTIES PREFIX "" SUFFIX ".kpl" OUTPUT_NAME NoMenu
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins)
target_link_options(NoMenuPlugIn PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--kill-at -s)

# The same code with a few resources, one of them a message whose printf
# fields differ from the English text's.
add_library(BadFormatPlugIn SHARED ${CMAKE_SOURCE_DIR}/tests/plugins/no_menu_plugin.cpp
            ${CMAKE_SOURCE_DIR}/tests/plugins/bad_format_plugin.rc)
set_target_properties(BadFormatPlugIn PROPERTIES PREFIX "" SUFFIX ".kpl" OUTPUT_NAME BadFormat
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins)
target_link_options(BadFormatPlugIn PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--kill-at -s)
