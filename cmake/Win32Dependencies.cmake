# What the Windows build takes from the build machine's Debian packages, built with the cross
# compiler: SQLite from Debian's source package of the version the POSIX build links (made into
# the amalgamation in the build folder by scripts/win32-sqlite.sh), the JSON headers, and
# GoogleTest from its packaged sources.
enable_language(C)

set(sqlite_dir ${PROJECT_BINARY_DIR}/sqlite)
execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/win32-sqlite.sh ${sqlite_dir}
  RESULT_VARIABLE sqlite_result)
if(NOT sqlite_result EQUAL 0)
  message(FATAL_ERROR "cannot make the SQLite amalgamation (scripts/win32-sqlite.sh)")
endif()
add_library(fsx_sqlite3 STATIC ${sqlite_dir}/sqlite3.c)
# The amalgamation is SQLite's own code: built as its makers build it, not to our warnings.
set_target_properties(fsx_sqlite3 PROPERTIES COMPILE_OPTIONS "-w")
target_compile_definitions(fsx_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
target_include_directories(fsx_sqlite3 SYSTEM PUBLIC ${sqlite_dir})
add_library(SQLite::SQLite3 ALIAS fsx_sqlite3)

# Only the JSON headers, never the build machine's /usr/include as a whole.
set(json_dir ${PROJECT_BINARY_DIR}/win32-include)
file(COPY /usr/include/nlohmann DESTINATION ${json_dir})
add_library(fsx_nlohmann_json INTERFACE)
target_include_directories(fsx_nlohmann_json SYSTEM INTERFACE ${json_dir})
add_library(nlohmann_json::nlohmann_json ALIAS fsx_nlohmann_json)

set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock gmock_main)
  set_target_properties(${t} PROPERTIES COMPILE_OPTIONS "-w")  # GTest::${t} is its own alias
endforeach()
