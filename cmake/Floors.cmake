# harbix_add_floor(<target> [QT] [EXCLUDE <regex>] [USES <library>...])
#
# Makes a static library of every source below the current folder. QT also takes its forms and
# resource lists. EXCLUDE leaves out the paths that match, such as a program's main.cpp.
function(harbix_add_floor target)
  cmake_parse_arguments(PARSE_ARGV 1 floor "QT" "EXCLUDE" "USES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h *.ui *.qrc)
  if(floor_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${floor_EXCLUDE}")
  endif()

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${floor_USES})
  if(floor_QT)
    # Not AUTOUIC, which overlooks a form that appears after the first build.
    list(FILTER sources INCLUDE REGEX "\\.ui$")
    qt_wrap_ui(form_headers ${sources})
    target_sources(${target} PRIVATE ${form_headers})
    target_include_directories(${target} SYSTEM PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")
    set_target_properties(${target} PROPERTIES AUTORCC ON)
  endif()
endfunction()
