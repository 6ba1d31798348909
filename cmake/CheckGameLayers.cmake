# Fails when a file of a game subsystem includes a header of a subsystem it
# does not depend on, naming the file, the include and the missing
# dependency. Run by the build (game/CMakeLists.txt) as
#   cmake -DGAME_DIR=<game folder> -DLAYERS_FILE=<subsystems and their dependencies> -P CheckGameLayers.cmake
# LAYERS_FILE sets GAME_SUBSYSTEMS and, for each, GAME_DEPENDS_<name>.
cmake_minimum_required(VERSION 3.25)

if(NOT GAME_DIR OR NOT LAYERS_FILE)
  message(FATAL_ERROR "CheckGameLayers.cmake needs -DGAME_DIR=<folder> and -DLAYERS_FILE=<file>")
endif()
get_filename_component(GAME_DIR "${GAME_DIR}" ABSOLUTE)
include(${LAYERS_FILE})

set(_include_regex "^[ \t]*#[ \t]*include[ \t]*\"game/([^\"]*)\"")
set(_faults "")
foreach(sub IN LISTS GAME_SUBSYSTEMS)
  file(GLOB _files ${GAME_DIR}/${sub}/*.h ${GAME_DIR}/${sub}/*.cpp)
  foreach(file IN LISTS _files)
    file(STRINGS ${file} _lines REGEX "${_include_regex}")
    foreach(line IN LISTS _lines)
      string(REGEX MATCH "${_include_regex}" _ "${line}")
      set(header ${CMAKE_MATCH_1})
      # A header at the game's root (the component registration) sits above
      # every subsystem.
      string(FIND "${header}" "/" slash)
      if(slash EQUAL -1)
        set(owner "the game's root")
      else()
        string(SUBSTRING "${header}" 0 ${slash} owner)
      endif()
      if(owner STREQUAL sub OR owner IN_LIST GAME_DEPENDS_${sub})
        continue()
      endif()
      file(RELATIVE_PATH shown ${GAME_DIR} ${file})
      string(APPEND _faults "  game/${shown} includes game/${header}, but ${sub} does not depend on ${owner}\n")
    endforeach()
  endforeach()
endforeach()

if(_faults)
  message(FATAL_ERROR "Includes across the game's subsystems that their dependencies (game/CMakeLists.txt) "
                      "do not allow:\n${_faults}")
endif()
