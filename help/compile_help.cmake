# Compiles the help project with chmcmd and puts the result in place only when it is a CHM file.
#
#   cmake -DCHMCMD=<chmcmd> -DICONV=<iconv> -DPROJECT=<Help.hhp> -DWORK_DIR=<scratch folder>
#         -DOUTPUT=<Help.chm> -P compile_help.cmake
#
# The project is compiled from a copy in which the table of contents and the index, kept in UTF-8,
# are written in GB2312, the code page in which viewers read the names of a Chinese (PRC) help
# file. A name that GB2312 cannot hold stops the build.
#
# chmcmd writes the compiled file into its working folder under the name the project gives. It
# exits with 0 even when it cannot read the project, and a crash leaves an empty file behind, so
# its exit code alone proves nothing: the file must exist and begin with the CHM signature "ITSF".

foreach(name CHMCMD ICONV PROJECT WORK_DIR OUTPUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "compile_help.cmake: ${name} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(copy "${WORK_DIR}/project")
file(MAKE_DIRECTORY "${copy}")
get_filename_component(project_dir "${PROJECT}" DIRECTORY)
get_filename_component(project_name "${PROJECT}" NAME)
file(GLOB sources "${project_dir}/*.hhp" "${project_dir}/*.html" "${project_dir}/*.css")
file(COPY ${sources} DESTINATION "${copy}")
foreach(sitemap Help.hhc Help.hhk)
    execute_process(
        COMMAND "${ICONV}" -f UTF-8 -t GB2312 "${project_dir}/${sitemap}"
        OUTPUT_FILE "${copy}/${sitemap}"
        RESULT_VARIABLE converted
        ERROR_VARIABLE conversion_error)
    if(NOT converted EQUAL 0)
        message(FATAL_ERROR "${sitemap} cannot be written in GB2312: ${conversion_error}")
    endif()
endforeach()

execute_process(
    COMMAND "${CHMCMD}" "${copy}/${project_name}"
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
