# Logic libraries: plain C++ with QtCore (QtGui where a library draws pages, as the report
# engine does), never widgets. Windows live in <subsystem>/ui/ and link QtWidgets there.
#
#   lumo_logic_library(<name> <sources>...)   a static library that may not reach
#                                             QtWidgets or QtPrintSupport, directly or
#                                             through another library it links
#
# The check runs once at the end of the configuration, when every link is known; a
# forbidden link stops the configuration with the path that leads to it.

function(lumo_logic_library name)
    add_library(${name} STATIC ${ARGN})
    set_property(GLOBAL APPEND PROPERTY LUMO_LOGIC_LIBRARIES ${name})
endfunction()

# Sets <out> to the chain "a -> b -> <library>" when <target> reaches, directly or through the
# libraries it links, an imported Qt library whose name matches <pattern> ("Widgets|PrintSupport").
function(_lumo_qt_link_path target pattern out)
    set(${out} "" PARENT_SCOPE)
    if(target MATCHES "^Qt6?::(${pattern})$")
        set(${out} "${target}" PARENT_SCOPE)
        return()
    endif()
    if(NOT TARGET ${target} OR target MATCHES "^Qt6?::")
        return()
    endif()
    get_target_property(_type ${target} TYPE)
    set(_links "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(_direct ${target} LINK_LIBRARIES)
        if(_direct)
            list(APPEND _links ${_direct})
        endif()
    endif()
    get_target_property(_iface ${target} INTERFACE_LINK_LIBRARIES)
    if(_iface)
        list(APPEND _links ${_iface})
    endif()
    list(REMOVE_DUPLICATES _links)
    foreach(_lib IN LISTS _links)
        _lumo_qt_link_path(${_lib} "${pattern}" _path)
        if(_path)
            set(${out} "${target} -> ${_path}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

function(lumo_check_logic_libraries)
    get_property(_logic GLOBAL PROPERTY LUMO_LOGIC_LIBRARIES)
    foreach(_lib IN LISTS _logic)
        _lumo_qt_link_path(${_lib} "Widgets|PrintSupport" _path)
        if(_path)
            message(FATAL_ERROR "${_lib} is a logic library and must not link widgets: ${_path}. "
                                "Windows belong in <subsystem>/ui/ with their own library.")
        endif()
    endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lumo_check_logic_libraries)
