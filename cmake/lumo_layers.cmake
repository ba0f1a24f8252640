# Layers: which folder's code may include which. A folder's headers are included as
# "<folder>/…"; the windows of a subsystem are a layer of their own ("billing/ui").
#
#   lumo_layer(<folder> [BUILDS_ON <folder>...] [WINDOWS])
#
# A layer names the layers it builds on directly; it may include those and everything they
# build on, nothing else: never a layer above it, never a sibling it does not name. A layer
# without WINDOWS is logic and may not include a widget header either (QtWidgets,
# QtPrintSupport, by module or class name, e.g. <QWidget>). Tests and benchmarks are not
# layers: they may include what they test.
#
# The check reads every #include of every layer's files once at the configuration, and again
# at each build for the layers whose files changed (target lumo_layers, one stamp per layer),
# so a wrong include stops the build with the file, the include and the rule it breaks:
#
#   frame/year_init.cpp: #include "billing/values.h": frame may include only accounts,
#   datastore

# --- the check itself (also run as a script by the build: cmake -P this file) -------------

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

# Sets <out> to the layer an include "a/b/c.h" names ("a/b" when that is a layer, else "a"
# when that is one), or to "" for a header of no layer (system, relative, generated).
function(_lumo_layer_of include layers out)
    set(${out} "" PARENT_SCOPE)
    if(include MATCHES "^([^/]+)/([^/]+)/")
        if("${CMAKE_MATCH_1}/${CMAKE_MATCH_2}" IN_LIST layers)
            set(${out} "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}" PARENT_SCOPE)
            return()
        endif()
    endif()
    if(include MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST layers)
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
endfunction()

# Appends to <out> one line per wrong include in <files> (paths below <root>) of <layer>.
function(_lumo_check_layer_files root layer logic allowed layers widgets files out)
    set(_errors "")
    list(JOIN allowed ", " _rule)
    if(NOT _rule)
        set(_rule "nothing of another layer")
    endif()
    foreach(_file IN LISTS files)
        file(STRINGS "${root}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include")
        foreach(_line IN LISTS _lines)
            if(_line MATCHES "include[ \t]*\"([^\"]+)\"")
                set(_include "${CMAKE_MATCH_1}")
                _lumo_layer_of("${_include}" "${layers}" _target)
                if(_target AND NOT _target STREQUAL layer AND NOT _target IN_LIST allowed)
                    list(APPEND _errors "${_file}: #include \"${_include}\": ${layer} may include only ${_rule}")
                endif()
            elseif(logic AND _line MATCHES "include[ \t]*<([^>]+)>")
                set(_include "${CMAKE_MATCH_1}")
                string(REGEX REPLACE "/.*" "" _module "${_include}")
                if(_module MATCHES "^Qt(Widgets|PrintSupport)$" OR _include IN_LIST widgets)
                    list(APPEND _errors
                         "${_file}: #include <${_include}>: ${layer} is logic, widgets belong in <subsystem>/ui/")
                endif()
            endif()
        endforeach()
    endforeach()
    set(${out} ${_errors} PARENT_SCOPE)
endfunction()

function(_lumo_fail_on_layer_errors errors)
    if(errors)
        list(JOIN errors "\n  " _text)
        message(FATAL_ERROR "Includes across the layers (cmake/lumo_layers.cmake):\n  ${_text}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    # Build step of one layer: LUMO_LAYER_CONFIG names the file the configuration wrote.
    include(${LUMO_LAYER_CONFIG})
    _lumo_check_layer_files("${root}" "${layer}" "${logic}" "${allowed}" "${layers}" "${widgets}" "${files}" _errors)
    _lumo_fail_on_layer_errors("${_errors}")
    file(TOUCH "${stamp}")
    return()
endif()

# --- the declarations and their wiring ------------------------------------------------------

function(lumo_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOWS" "" "BUILDS_ON")
    set_property(GLOBAL APPEND PROPERTY LUMO_LAYERS ${folder})
    set_property(GLOBAL PROPERTY "LUMO_LAYER_ON_${folder}" ${arg_BUILDS_ON})
    set_property(GLOBAL PROPERTY "LUMO_LAYER_WINDOWS_${folder}" ${arg_WINDOWS})
endfunction()

# Sets <out> to every layer <folder> builds on, directly or through another.
function(_lumo_layer_below folder out)
    get_property(_direct GLOBAL PROPERTY "LUMO_LAYER_ON_${folder}")
    set(_all ${_direct})
    foreach(_next IN LISTS _direct)
        _lumo_layer_below(${_next} _more)
        list(APPEND _all ${_more})
    endforeach()
    list(REMOVE_DUPLICATES _all)
    list(SORT _all)
    set(${out} ${_all} PARENT_SCOPE)
endfunction()

# The class headers of Qt's widget modules, read from their include folders.
function(_lumo_widget_headers out)
    set(_names "")
    foreach(_module IN ITEMS Widgets PrintSupport)
        if(NOT TARGET Qt6::${_module})
            continue()
        endif()
        get_target_property(_dirs Qt6::${_module} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(_dir IN LISTS _dirs)
            if(_dir MATCHES "/Qt${_module}$" AND IS_DIRECTORY "${_dir}")
                file(GLOB _headers RELATIVE "${_dir}" "${_dir}/*")
                list(APPEND _names ${_headers})
            endif()
        endforeach()
    endforeach()
    set(${out} ${_names} PARENT_SCOPE)
endfunction()

function(lumo_check_layers)
    get_property(_layers GLOBAL PROPERTY LUMO_LAYERS)
    _lumo_widget_headers(_widgets)
    set(_errors "")
    set(_stamps "")
    foreach(_layer IN LISTS _layers)
        get_property(_direct GLOBAL PROPERTY "LUMO_LAYER_ON_${_layer}")
        foreach(_named IN LISTS _direct)
            if(NOT _named IN_LIST _layers)
                message(FATAL_ERROR "lumo_layer(${_layer}) builds on ${_named}, which is no layer")
            endif()
        endforeach()
        _lumo_layer_below(${_layer} _allowed)
        if(_layer IN_LIST _allowed)
            message(FATAL_ERROR "lumo_layer(${_layer}) builds on itself: ${_allowed}")
        endif()
        get_property(_windows GLOBAL PROPERTY "LUMO_LAYER_WINDOWS_${_layer}")
        if(_windows)
            set(_logic FALSE)
        else()
            set(_logic TRUE)
        endif()

        # The layer's files: its folder and subfolders, except a subfolder that is a layer.
        file(GLOB_RECURSE _files RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/${_layer}/*.h ${CMAKE_SOURCE_DIR}/${_layer}/*.cpp)
        foreach(_other IN LISTS _layers)
            if(_other MATCHES "^${_layer}/")
                list(FILTER _files EXCLUDE REGEX "^${_other}/")
            endif()
        endforeach()

        _lumo_check_layer_files(${CMAKE_SOURCE_DIR} ${_layer} ${_logic} "${_allowed}" "${_layers}" "${_widgets}"
                                "${_files}" _found)
        list(APPEND _errors ${_found})

        string(MAKE_C_IDENTIFIER "${_layer}" _id)
        set(_config ${CMAKE_BINARY_DIR}/lumo_layers/${_id}.cmake)
        set(_stamp ${CMAKE_BINARY_DIR}/lumo_layers/${_id}.stamp)
        file(CONFIGURE OUTPUT ${_config} CONTENT [[
set(root "@CMAKE_SOURCE_DIR@")
set(layer "@_layer@")
set(logic @_logic@)
set(allowed "@_allowed@")
set(layers "@_layers@")
set(widgets "@_widgets@")
set(files "@_files@")
set(stamp "@_stamp@")
]] @ONLY)
        list(TRANSFORM _files PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE _paths)
        add_custom_command(OUTPUT ${_stamp}
            COMMAND ${CMAKE_COMMAND} -DLUMO_LAYER_CONFIG=${_config} -P ${CMAKE_SOURCE_DIR}/cmake/lumo_layers.cmake
            DEPENDS ${_paths} ${_config} ${CMAKE_SOURCE_DIR}/cmake/lumo_layers.cmake
            COMMENT "Checking the includes of ${_layer}"
            VERBATIM)
        list(APPEND _stamps ${_stamp})
    endforeach()
    _lumo_fail_on_layer_errors("${_errors}")
    add_custom_target(lumo_layers ALL DEPENDS ${_stamps})
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lumo_check_layers)
