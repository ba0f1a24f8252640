# Frame windows and start: the start sequence (logic, scripted dialogs), the main window and
# the frame's dialogs (offscreen), the grid model, the single instance of the program.
lumo_test(frame_ui_tests frame
    ${CMAKE_CURRENT_LIST_DIR}/ui_start_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_single_instance_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_pattern_test.cpp
)
target_include_directories(frame_ui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../datastore)
# The start runs the program's year change (yearend/), as the program hooks it.
target_link_libraries(frame_ui_tests PRIVATE lumo_frame_ui lumo_yearend Qt6::Test lumo_test_widgets_env lumo_test_datastore)
target_compile_definitions(frame_ui_tests PRIVATE LUMO_PROGRAM="$<TARGET_FILE:lumo>")
add_dependencies(frame_ui_tests lumo)
set_tests_properties(frame_ui_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The command line of the real program, as its own ctest entry: ctest -R command_line
lumo_test(frame_command_line_tests frame ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp)
target_link_libraries(frame_command_line_tests PRIVATE Qt6::Core)
target_compile_definitions(frame_command_line_tests PRIVATE LUMO_PROGRAM="$<TARGET_FILE:lumo>")
add_dependencies(frame_command_line_tests lumo)
