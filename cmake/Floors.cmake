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
    set_target_properties(${target} PROPERTIES
      AUTOUIC ON AUTORCC ON AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}/res")
  endif()
endfunction()
