# Precompiled headers: the standard library, Qt and GoogleTest headers that the heavy files
# include are compiled once per set and shared by every target (REUSE_FROM). Three sets:
#   lumo_pch_core_test     QtCore + std + gtest           test programs over logic
#   lumo_pch_widgets       QtCore + QtWidgets + std       window libraries, the program
#   lumo_pch_widgets_test  the same + gtest               window and printing test programs
# A target gets its set at the end of the configuration, by what it links: QtWidgets or
# QtPrintSupport → widgets, GoogleTest directly → _test. Logic libraries and helper programs
# get none: their files are small, and loading a set (some 200 MB with the sanitizers) cost
# them more than it saved (frame/year_question.cpp 0.61 → 0.75 s), while a window file gained
# about 30 % (assignment_window.cpp 7.0 → 5.1 s) and a test file 20-30 %.
# Only system headers go in, so a change to our own headers never rebuilds a set. GCC uses a
# set only when the target's flags match it (else it warns, -Winvalid-pch, and reads the
# headers as text); all targets share the flags that matter.
#
# ccache caches these compilations too, across build folders, when told to be sloppy about
# the defines and time macros of a precompiled header (its manual, "Precompiled headers"):
# the compiler launcher in the top CMakeLists.txt sets that.
# LUMO_PCH=OFF builds without (also to check that every file includes what it uses).

option(LUMO_PCH "Precompile the common system headers" ON)

set(LUMO_PCH_CORE_HEADERS
    <algorithm> <cstdint> <cstdio> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <stdexcept> <string> <string_view> <utility> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString>
    <QStringList> <QVariant>)
set(LUMO_PCH_WIDGETS_HEADERS
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QFormLayout>
    <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QRadioButton> <QTableView> <QVBoxLayout> <QWidget>)

# Sets <out> to true when <target> links <library> directly.
function(_lumo_links_directly target library out)
    get_target_property(_links ${target} LINK_LIBRARIES)
    set(${out} FALSE PARENT_SCOPE)
    if(_links AND library IN_LIST _links)
        set(${out} TRUE PARENT_SCOPE)
    endif()
endfunction()

# All targets below <dir> that compile C++ of ours.
function(_lumo_targets_below dir out)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_sub IN LISTS _subdirs)
        _lumo_targets_below(${_sub} _more)
        list(APPEND _targets ${_more})
    endforeach()
    set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(_lumo_pch_set name)
    add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
    target_precompile_headers(${name} PRIVATE ${ARGN})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

function(lumo_apply_pch)
    if(NOT LUMO_PCH)
        return()
    endif()
    _lumo_pch_set(lumo_pch_widgets ${LUMO_PCH_CORE_HEADERS} ${LUMO_PCH_WIDGETS_HEADERS})
    target_link_libraries(lumo_pch_widgets PRIVATE Qt6::Widgets)
    set(_sets lumo_pch_widgets)
    if(TARGET GTest::gtest)
        _lumo_pch_set(lumo_pch_core_test ${LUMO_PCH_CORE_HEADERS} <gtest/gtest.h>)
        target_link_libraries(lumo_pch_core_test PRIVATE Qt6::Core GTest::gtest)
        _lumo_pch_set(lumo_pch_widgets_test ${LUMO_PCH_CORE_HEADERS} ${LUMO_PCH_WIDGETS_HEADERS} <gtest/gtest.h>)
        target_link_libraries(lumo_pch_widgets_test PRIVATE Qt6::Widgets GTest::gtest)
        list(APPEND _sets lumo_pch_core_test lumo_pch_widgets_test)
    endif()

    _lumo_targets_below(${CMAKE_SOURCE_DIR} _targets)
    foreach(_t IN LISTS _targets)
        get_target_property(_type ${_t} TYPE)
        if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR _t IN_LIST _sets)
            continue()
        endif()
        _lumo_qt_link_path(${_t} "Core|Gui|Widgets|PrintSupport" _qt)
        if(NOT _qt)
            continue()
        endif()
        # Only targets that may use widgets get the widgets set (a logic library that draws
        # links QtGui, never a widget header).
        _lumo_qt_link_path(${_t} "Widgets|PrintSupport" _gui)
        _lumo_links_directly(${_t} GTest::gtest _gtest)
        if(_gui)
            set(_set lumo_pch_widgets)
        elseif(_gtest)
            set(_set lumo_pch_core)
        else()
            continue()
        endif()
        if(_gtest)
            set(_set ${_set}_test)
        endif()
        target_precompile_headers(${_t} REUSE_FROM ${_set})
    endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lumo_apply_pch)
