# Frame logic: numbering, record factories, program status and first-year initialisation,
# run protocol and log files, date checks, year questions, the test doubles.
lumo_test(frame_logic_tests frame
    ${CMAKE_CURRENT_LIST_DIR}/logic_numbering_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logic_year_init_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logic_protocol_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logic_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logic_unit_test.cpp
)
target_include_directories(frame_logic_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../datastore)
target_link_libraries(frame_logic_tests PRIVATE lumo_frame lumo_test_datastore)
# Designated initializers leave the defaulted members out on purpose.
target_compile_options(frame_logic_tests PRIVATE -Wno-missing-field-initializers)
