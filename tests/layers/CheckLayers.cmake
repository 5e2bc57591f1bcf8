# The layer rules of the product, checked over its sources and over the
# include path of every target built from them:
#   - no file includes a header of a folder its layer may not reach (layers
#     below never reach up; the device library's internals are its own; the
#     adapter library's front, backends and wiring are its own);
#   - no target has such a folder on its include path;
#   - no target has two headers of one file name on its include path.
# Run as: cmake -DSOURCE=<tree> -DBINARY=<build tree> -DINCLUDE_PATHS=<file>
#         -P CheckLayers.cmake (INCLUDE_PATHS is written by CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)

# The folders of the layers; a file belongs to the longest that holds it.
set(folders wire adapter adapter/call adapter/front adapter/sim adapter/i2cdev adapter/library
    device device/include common console server)

# What each folder may not reach. adapter/ itself holds the adapter
# interface, open to all.
set(adapter_inside adapter/front adapter/sim adapter/i2cdev adapter/library)
set(above_adapter device device/include common console server)
set(forbidden_wire adapter adapter/call ${adapter_inside} ${above_adapter})
set(forbidden_adapter ${above_adapter})
set(forbidden_adapter/call ${adapter_inside} ${above_adapter})
set(forbidden_adapter/front adapter/sim adapter/i2cdev adapter/library ${above_adapter})
set(forbidden_adapter/sim adapter/i2cdev adapter/library ${above_adapter})
set(forbidden_adapter/i2cdev adapter/sim adapter/library ${above_adapter})
set(forbidden_adapter/library ${above_adapter})
set(forbidden_device ${adapter_inside} common console server)
set(forbidden_device/include device ${adapter_inside} common console server)
set(forbidden_common device ${adapter_inside} console server)
set(forbidden_console device ${adapter_inside} server)
set(forbidden_server device ${adapter_inside} console)

# Sets out to the folder that holds path (relative to SOURCE), or "".
function(folder_of path out)
  set(found "")
  foreach(folder IN LISTS folders)
    if(path STREQUAL folder OR path MATCHES "^${folder}/")
      string(LENGTH "${folder}" length)
      string(LENGTH "${found}" found_length)
      if(length GREATER found_length)
        set(found ${folder})
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(problems "")

# The product's headers, by file name.
file(GLOB_RECURSE headers RELATIVE ${SOURCE} ${SOURCE}/wire/*.h ${SOURCE}/adapter/*.h
     ${SOURCE}/device/*.h ${SOURCE}/common/*.h ${SOURCE}/console/*.h ${SOURCE}/server/*.h)
foreach(header IN LISTS headers)
  get_filename_component(name ${header} NAME)
  list(APPEND header_${name} ${header})
endforeach()

# Every quoted include of every file: the header it names is one of the
# product's headers whose path ends so; it is a fault when all of them lie in
# folders the file's folder may not reach.
file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/wire/* ${SOURCE}/adapter/*
     ${SOURCE}/device/* ${SOURCE}/common/* ${SOURCE}/console/* ${SOURCE}/server/*)
list(FILTER sources INCLUDE REGEX "\\.(h|c|cpp)$")
foreach(source IN LISTS sources)
  folder_of(${source} from)
  file(STRINGS ${SOURCE}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    get_filename_component(name ${included} NAME)
    get_filename_component(directory ${source} DIRECTORY)
    set(reachable FALSE)
    set(denied "")
    foreach(candidate IN LISTS header_${name})
      # A path with directories must match them: relative to the file, or
      # from an include directory.
      get_filename_component(relative ${directory}/${included} ABSOLUTE BASE_DIR ${SOURCE})
      if(NOT (candidate STREQUAL name OR candidate MATCHES "/${name}$"))
        continue()
      endif()
      string(FIND "${included}" "/" slash)
      if(NOT slash EQUAL -1 AND NOT "${SOURCE}/${candidate}" STREQUAL relative)
        string(LENGTH "/${included}" tail_length)
        string(LENGTH "${candidate}" length)
        math(EXPR start "${length} - ${tail_length}")
        if(start LESS 0)
          continue()
        endif()
        string(SUBSTRING "${candidate}" ${start} -1 tail)
        if(NOT tail STREQUAL "/${included}")
          continue()
        endif()
      endif()
      folder_of(${candidate} to)
      if(to IN_LIST forbidden_${from})
        list(APPEND denied ${candidate})
      else()
        set(reachable TRUE)
      endif()
    endforeach()
    if(NOT reachable AND denied)
      list(APPEND problems "${source} (${from}) includes ${denied}, which ${from} may not reach")
    endif()
  endforeach()
endforeach()

# Every target's include path.
include(${INCLUDE_PATHS})
foreach(target IN LISTS targets)
  file(RELATIVE_PATH home ${SOURCE} ${source_dir_${target}})
  folder_of("${home}" from)
  set(names "")
  foreach(directory IN LISTS include_path_${target})
    if(NOT IS_DIRECTORY ${directory})
      continue()
    endif()
    file(RELATIVE_PATH inside ${SOURCE} ${directory})
    if(NOT inside MATCHES "^\\.\\.")
      folder_of("${inside}" to)
      if(to AND to IN_LIST forbidden_${from})
        list(APPEND problems
             "${target} (${from}) has ${inside}/ on its include path, which ${from} may not reach")
      endif()
    elseif(NOT directory MATCHES "^${BINARY}/")
      continue()  # the system's and other libraries' headers
    endif()
    file(GLOB in_directory RELATIVE ${directory} ${directory}/*.h ${directory}/*.hpp)
    foreach(name IN LISTS in_directory)
      if(DEFINED first_${target}_${name} AND NOT first_${target}_${name} STREQUAL directory)
        list(APPEND problems
             "${target} has two headers ${name} on its include path: ${first_${target}_${name}}, ${directory}")
      endif()
      set(first_${target}_${name} ${directory})
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Layer rules broken:\n  ${text}")
endif()
list(LENGTH sources source_count)
list(LENGTH targets target_count)
message(STATUS "Layer rules hold: ${source_count} files, ${target_count} targets")
