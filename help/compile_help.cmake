# Compiles the help project with chmcmd and puts the result in place only when it is a CHM file.
#
#   cmake -DCHMCMD=<chmcmd> -DPROJECT=<Help.hhp> -DWORK_DIR=<scratch folder> -DOUTPUT=<Help.chm>
#         -P compile_help.cmake
#
# chmcmd writes the compiled file into its working folder under the name the project gives. It
# exits with 0 even when it cannot read the project, and a crash leaves an empty file behind, so
# its exit code alone proves nothing: the file must exist and begin with the CHM signature "ITSF".

foreach(name CHMCMD PROJECT WORK_DIR OUTPUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "compile_help.cmake: ${name} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
    COMMAND "${CHMCMD}" "${PROJECT}"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE log
    ERROR_VARIABLE log)

set(compiled "${WORK_DIR}/Help.chm")
set(signature "")
if(EXISTS "${compiled}")
    file(READ "${compiled}" signature LIMIT 4 HEX)
endif()
# chmcmd reports broken links and missing files as lines that start with "Error" or "Warning".
string(REGEX MATCH "(^|\n)(Error|Warning)[^\n]*" complaint "${log}")
if(NOT result EQUAL 0 OR NOT signature STREQUAL "49545346" OR complaint)
    message(FATAL_ERROR "chmcmd did not compile the help file ${PROJECT} "
                        "(exit ${result}):\n${log}")
endif()

# Into place through a temporary name, so that an interrupted copy never leaves a broken help file.
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(COPY_FILE "${compiled}" "${OUTPUT}.tmp")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
