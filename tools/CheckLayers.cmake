# The folders of src/ form layers, lowest first. A file includes only from its own
# folder and the layers below it: a subsystem borrows from those below it (scrambled
# files from the file commands, the journal from both and from the entries), never
# from one beside or above it. Nothing outside app/ includes app/.
#   cmake -DSOURCE_DIR=<tree> -P tools/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers: SOURCE_DIR is not set")
endif()

# Folder -> layer. A folder not listed here is refused, so that a new one is placed.
set(layer_platform 0)
set(layer_document 1)
set(layer_config 2)
set(layer_gui 3)
set(layer_editing 4)
set(layer_files 5)
set(layer_search 5)
set(layer_scramble 6)
set(layer_recovery 7)
set(layer_settings 7)
set(layer_app 8)

# Includes allowed against the rule while code moves; each line goes when its file
# stops, and a line nobody needs fails the check. Empty: every command is a class.
set(waivers)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h.in)
set(faults "")
set(used_waivers "")
foreach(file ${files})
    string(REGEX REPLACE "/.*" "" folder "${file}")
    if(NOT DEFINED layer_${folder})
        list(APPEND faults "${file}: folder ${folder}/ has no layer in tools/CheckLayers.cmake")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
        if(NOT included MATCHES "/")
            continue() # generated or moc files beside the source
        endif()
        string(REGEX REPLACE "/.*" "" target "${included}")
        if(NOT DEFINED layer_${target})
            continue() # not a folder of src/ (a generated header)
        endif()
        if(target STREQUAL folder)
            continue()
        endif()
        if(NOT layer_${target} LESS layer_${folder} OR
           (target STREQUAL "app" AND NOT folder STREQUAL "app"))
            if("${file} -> ${included}" IN_LIST waivers)
                list(APPEND used_waivers "${file} -> ${included}")
                continue()
            endif()
            list(APPEND faults "${file} includes ${included}: ${target}/ is not below ${folder}/")
        endif()
    endforeach()
endforeach()

# A waiver nobody needs any more goes, so that the list only shrinks.
foreach(waiver ${waivers})
    if(NOT waiver IN_LIST used_waivers)
        list(APPEND faults "waiver no longer needed, remove it: ${waiver}")
    endif()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layering faults:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "Layers hold over ${count} files")
