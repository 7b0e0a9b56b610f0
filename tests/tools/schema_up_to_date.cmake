# Runs the schema generator and fails when docs/report.xsd differs from what it prints.
execute_process(COMMAND ${GENERATOR} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fsexport-schema failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SCHEMA} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "docs/report.xsd differs from the report writer's tables; "
                      "run: fsexport-schema > docs/report.xsd (new text in ${OUT})")
endif()
