# Report engine benchmark (included from bench/CMakeLists.txt: include(printing.cmake)).
#   report_bench                      Google Benchmark: engine vs raw QPainter into QPdfWriter
#   report_bench --summary            ratio at 1000 pages and peak-memory growth 100 vs 1000 pages
add_executable(report_bench ${CMAKE_CURRENT_LIST_DIR}/report_bench.cpp)
target_link_libraries(report_bench PRIVATE lumo_printing_engine benchmark::benchmark Qt6::Gui)
