# Year change (TFWechsel): calendar-year and billing-year change.
lumo_test(frame_yearchange_tests frame
    ${CMAKE_CURRENT_LIST_DIR}/wechsel_test.cpp
)
target_include_directories(frame_yearchange_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../datastore)
target_link_libraries(frame_yearchange_tests PRIVATE lumo_frame lumo_test_datastore)
